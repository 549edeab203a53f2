/*
 * Starts the ad library with the platform's key and a consent flag, and ends the step from the
 * library's callback.
 */
#include "Model/Loader/Adapters/AdManager.h"

#include "Libs/Ads/AdManager.h"
#include "const.h"
#include "engine/sdk/Push.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::AdManager {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    const auto& dev = engine::system::device();
    if (dev.isSimulator()) {
        // The library isn't started here, so no callback would end the step.
        tryEndLoadModule();
        return;
    }
    // On iOS anything but "authorized" counts as no consent; elsewhere it is true. The status is
    // read once, so a later answer isn't passed on.
    bool consent = dev.isIos() ? engine::sdk::tracking().status() == "authorized" : true;
    engine::Value options = engine::Value::object({
        {"plugin", "appodeal"},
        {"appKey", dev.isAndroid() ? Const::APPODEAL_KEY_ANDROID : Const::APPODEAL_KEY_IOS},
        {"testMode", Const::TEST_MODE},
        {"hasUserConsent", consent},
    });
    ::AdManager::init([] { tryEndLoadModule(); }, options);
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::AdManager
