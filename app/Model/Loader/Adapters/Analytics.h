#pragma once
// Start-up step. The analytics step: the measurement adapter joins the analytics facade, which
// then reports every screen but the wait overlay.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::Analytics {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.Analytics";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::Analytics
