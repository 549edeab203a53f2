#pragma once
// Start-up step. Starts the crash log: reports go to the backend, with the run journal.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::CrashLogs {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.CrashLogs";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::CrashLogs
