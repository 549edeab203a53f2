#pragma once
// Start-up step. Starts the platform game service on a device and signs the player in; ends
// with the sign-in's answer (at once in the simulator).
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::Gpgs {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.Gpgs";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::Gpgs
