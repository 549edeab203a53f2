/*
 * Connects the ad manager to the engine's Appodeal service: adapter packs the functions into the
 * record the manager calls, and unlike load, isLoaded and hide, which pass the ad type straight
 * on, init and show first filter their options.
 */
#include "Libs/Ads/Adapters/AdapterAppodeal.h"

#include "engine/core/Error.h"
#include "engine/sdk/Ads.h"

namespace AdapterAppodeal {

void init(const Value& options) {
    if (options.get("appKey").isNull()) throw engine::Error("options.appKey is required");
    Value net = Value::object();
    // Only these names are copied and null ones stay out, so adListener and unknown options do not
    // reach the network's settings.
    for (const char* k : {"appKey", "testMode", "childDirectedTreatment", "customRules", "supportedAdTypes",
                          "disableWriteExternalPermissionCheck", "disableNetworks", "disableAutoCacheForAdTypes",
                          "hasUserConsent"})
        if (!options.get(k).isNull()) net[k] = options.get(k);
    Value listener = options.get("adListener");
    engine::sdk::appodeal().init([listener](const Value& e) { listener.call({e}); }, net);
}

void load(const std::string& adType) { engine::sdk::appodeal().load(adType); }
bool isLoaded(const std::string& adType) { return engine::sdk::appodeal().isLoaded(adType); }

void show(const std::string& adType, const Value& options) {
    // A caller's options replace the default as a whole: {placement} alone goes out without
    // yAlign.
    Value o = options.isNull() ? Value::object({{"yAlign", "bottom"}}) : options;
    Value net = Value::object();
    if (!o.get("yAlign").isNull()) net["yAlign"] = o.get("yAlign");
    if (!o.get("placement").isNull()) net["placement"] = o.get("placement");
    engine::sdk::appodeal().show(adType, net);
}

void hide(const std::string& adType) { engine::sdk::appodeal().hide(adType); }

AdManager::Adapter adapter() {
    // The manager's load also hands over options, which are ignored here.
    return {name, init, [](const std::string& t, const Value&) { load(t); }, isLoaded,
            [](const std::string& t, const Value& o) { show(t, o); }, hide};
}

}  // namespace AdapterAppodeal
