#pragma once
// Start-up step. Asks for tracking consent on an iOS device, a second time 1500 ms later while
// the answer is still "notDetermined"; ends at once elsewhere.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::AppTransportSecurity {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.AppTransportSecurity";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::AppTransportSecurity
