#pragma once
// Start-up step. Journals the configuration at start, without the player's id and login secrets.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::SessionLog {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.SessionLog";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::SessionLog
