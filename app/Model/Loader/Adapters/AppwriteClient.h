#pragma once
// Start-up step. Sets up the hosted backend's client with its project and endpoint settings.
#include <string_view>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::AppwriteClient {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.AppwriteClient";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::AppwriteClient
