#pragma once
// Start-up step. Gives the rate-the-app dialog the store page of each platform.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::FeedbackDialog {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.FeedbackDialog";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::FeedbackDialog
