#pragma once
// Start-up step. Runs a full sync for a signed-in player; on the splash screen
// it gives up after half the sync's time and tells the player. Once a sync has
// started the step never ends with an error, so it never stops the start.
// Registered with the step runner but not listed among the start-up steps.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::Synchronizer {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.Synchronizer";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::Synchronizer
