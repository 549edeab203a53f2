/*
 * Starts the game service, signs the player in once it reports a successful start, and ends the
 * step from the sign-in callback.
 */
#include "Model/Loader/Adapters/Gpgs.h"

#include "Libs/GameService/GameServiceManager.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::Gpgs {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    if (engine::system::device().isSimulator()) {
        // The service isn't started here, so no later callback would end the step.
        tryEndLoadModule();
        return;
    }
    GameServiceManager::InitOptions options;
    options.supportedPlatforms = {"android", "ios"};
    // An "init" with an error is left to the runner's time-out.
    options.listener = [](const engine::Value& event) {
        if (event.get("name").asText() != "init" || event.get("isError").truthy()) return;
        // The answer is ignored, so a failed sign-in that calls back also lets start-up go on.
        GameServiceManager::login([](const engine::Value&) { tryEndLoadModule(); });
    };
    GameServiceManager::init(options);
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::Gpgs
