/*
 * Wires the crash log to its sender and its journal source, then ends the step.
 */
#include "Model/Loader/Adapters/CrashLogs.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Model/AppwriteLogSender.h"

namespace Model::Loader::Adapters::CrashLogs {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    // Both are passed as functions, not results, so the journal isn't read at this point.
    CrashLog::init({AppwriteLogSender::push, SessionLog::getJsonLogs});
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::CrashLogs
