#pragma once
// Start-up step. Loads "config.json", keeps the screen awake unless the player lets it switch
// off, and sets the global `user`.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::ConfigManager {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.ConfigManager";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::ConfigManager
