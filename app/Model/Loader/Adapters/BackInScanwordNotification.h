#pragma once
// Start-up step. The come-back reminder: a local notification 8 days ahead, renewed at every
// resume, worth 5 hints when it opens the app.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::BackInScanwordNotification {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.BackInScanwordNotification";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::BackInScanwordNotification
