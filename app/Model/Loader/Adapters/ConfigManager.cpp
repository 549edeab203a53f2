/*
 * Loads the saved config, then applies the parts that other code relies on: the idle timer and the
 * global user.
 */
#include "Model/Loader/Adapters/ConfigManager.h"

#include "Model/Settings/ConfigManager.h"
#include "engine/native/Native.h"

namespace Model::Loader::Adapters::ConfigManager {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    ::ConfigManager::load();
    // Must come after load(), which supplies the option; any value but 0 leaves the idle timer
    // untouched.
    if (::ConfigManager::getAutoOffDisplay() == 0) engine::native::setIdleTimer(false);
    user() = ::ConfigManager::getUser();
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::ConfigManager
