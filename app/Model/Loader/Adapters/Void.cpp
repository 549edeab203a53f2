/*
 * Ends its step from within init, so the runner goes straight to its gap.
 */
#include "Model/Loader/Adapters/Void.h"

namespace Model::Loader::Adapters::Void {

void init(const LoadManager::OnEnd&, const engine::Value&) { tryEndLoadModule(); }

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::Void
