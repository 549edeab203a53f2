#pragma once
// Start-up step: registers the app's six sounds with the sound player, on when
// the player's sound option is 1.
#include <string_view>

#include "Libs/AudioManager.h"
#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters::AudioManager {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.AudioManager";

void init(const LoadManager::OnEnd& onEnd = {}, const engine::Value& params = {});
void tryEndLoadModule(const engine::Value& event = {});

// Sound name and file, in the order they are registered.
const ::AudioManager::NamedFiles& soundList();

}  // namespace Model::Loader::Adapters::AudioManager
