#pragma once
// Start-up step. Immersive sticky mode as the Android full-screen step sets it, again at every
// resume.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::HidderSystemUI {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.HidderSystemUI";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::HidderSystemUI
