#pragma once
// Start-up step. Switches the server hint log on and sends its "app_start" record.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::ServerLog {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.ServerLog";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::ServerLog
