#pragma once
// Start-up step: draws the black bars above and below the safe area and hides
// them unless the player switched them on.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::Borders {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.Borders";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::Borders
