/*
 * Connects the ad manager to the engine's AdMob service: adapter packs the functions into the
 * record the manager calls, while init and show copy chosen options into a fresh object under the
 * names the service takes.
 */
#include "Libs/Ads/Adapters/AdapterAdmob.h"

#include "engine/core/Error.h"
#include "engine/sdk/Ads.h"

namespace AdapterAdmob {

void init(const Value& options) {
    if (!options.get("appId").truthy()) throw engine::Error("options.appId is required");
    Value net = Value::object();
    for (const char* k : {"appId", "testMode", "videoAdVolume"})
        if (!options.get(k).isNull()) net[k] = options.get(k);
    Value listener = options.get("adListener");
    // The listener is captured by value because events can arrive after init has returned and
    // options is gone.
    engine::sdk::admob().init([listener](const Value& e) { listener.call({e}); }, net);
}

void load(const std::string& adType, const Value& options) { engine::sdk::admob().load(adType, options); }
bool isLoaded(const std::string& adType) { return engine::sdk::admob().isLoaded(adType); }

void show(const std::string& adType, const Value& options) {
    Value o = options.isNull() ? Value::object({{"yAlign", "bottom"}}) : options;
    Value net = Value::object();
    // The default covers only null options as a whole: {bgColor} alone sends no y.
    if (!o.get("yAlign").isNull()) net["y"] = o.get("yAlign");
    if (!o.get("bgColor").isNull()) net["bgColor"] = o.get("bgColor");
    engine::sdk::admob().show(adType, net);
}

void hide() { engine::sdk::admob().hide(); }

AdManager::Adapter adapter() {
    // The ad type is dropped for hide, since the service call takes none.
    return {name, init, [](const std::string& t, const Value& o) { load(t, o); }, isLoaded,
            [](const std::string& t, const Value& o) { show(t, o); }, [](const std::string&) { hide(); }};
}

}  // namespace AdapterAdmob
