/*
 * Fills the sound player's options from the saved sound option and a fixed table of files, then
 * ends the step.
 */
#include "Model/Loader/Adapters/AudioManager.h"

#include "Model/Settings/ConfigManager.h"

namespace Model::Loader::Adapters::AudioManager {

// The table is a function-local static, built on the first call and shared by reference
// afterwards.
const ::AudioManager::NamedFiles& soundList() {
    static const ::AudioManager::NamedFiles list = {
        {"complete", "Assets/Sounds/royal-fanfare.wav"}, {"answer", "Assets/Sounds/answer.wav"},
        {"tap", "Assets/Sounds/tap.wav"},                {"backspace", "Assets/Sounds/backspace.wav"},
        {"button", "Assets/Sounds/action-button.wav"},   {"hintIncome", "Assets/Sounds/hint.wav"},
    };
    return list;
}

void init(const LoadManager::OnEnd&, const engine::Value&) {
    ::AudioManager::InitOptions options;
    // Only 1 turns sound on. The option is read once here, so a later change has to reach the
    // sound player another way.
    options.canPlaySound = ::ConfigManager::getSound() == 1;
    options.soundList = soundList();
    ::AudioManager::init(options);
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::AudioManager
