/*
 * Requests tracking consent and holds the start-up step open until an answer arrives, repeating
 * the request at most once.
 */
#include "Model/Loader/Adapters/AppTransportSecurity.h"

#include "engine/core/Runtime.h"
#include "engine/sdk/Push.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::AppTransportSecurity {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    const auto& dev = engine::system::device();
    if (!dev.isIos() || dev.isSimulator()) {
        tryEndLoadModule();
        return;
    }
    engine::sdk::tracking().requestAuthorization([](const engine::Value& answer) {
        // Any decided status ends the step, a refusal as much as a consent.
        if (answer.get("status").asText() != "notDetermined") {
            tryEndLoadModule();
            return;
        }
        engine::runtime().performWithDelay(1500, [](const engine::TimerEvent&) {
            // The second answer isn't examined, so the step ends even if it is still
            // "notDetermined".
            engine::sdk::tracking().requestAuthorization([](const engine::Value&) { tryEndLoadModule(); });
        });
    });
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::AppTransportSecurity
