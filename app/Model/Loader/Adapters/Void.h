#pragma once
// Start-up step. A step that does nothing and ends at once.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::Void {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.Void";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::Void
