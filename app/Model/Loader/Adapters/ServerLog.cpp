/*
 * Starts the server log, gives it a way to read the current hints and sends one record with app
 * version, platform and score, all inside init.
 */
#include "Model/Loader/Adapters/ServerLog.h"

#include "Libs/ServerLog.h"
#include "Model/Settings/ConfigManager.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::ServerLog {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    ::ServerLog::init();
    ::ServerLog::setHintGetter([] { return engine::Value(::ConfigManager::getHints()); });
    const auto& dev = engine::system::device();
    ::ServerLog::logHints("app_start", {},
                          engine::Value::object({{"ver", dev.appVersionString},
                                                 {"platform", dev.platform},
                                                 {"score", ::ConfigManager::getScore()}}));
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::ServerLog
