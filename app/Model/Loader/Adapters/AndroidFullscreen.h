#pragma once
// Start-up step. Android above API level 28: immersive sticky mode (the system bars come
// back only for a swipe).
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::AndroidFullscreen {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.AndroidFullscreen";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::AndroidFullscreen
