#pragma once
// Start-up step. Starts the ad network on a device; ends when the network reports it is ready
// (at once in the simulator).
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::AdManager {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.AdManager";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::AdManager
