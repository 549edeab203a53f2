/*
 * Calls the chosen member of the module handed over by setModule, which must come before init, and
 * then ends the step through that same module.
 */
#include "Model/Loader/Adapters/UniversalAdapter.h"

#include "engine/core/Error.h"

namespace Model::Loader::Adapters {

std::shared_ptr<UniversalAdapter> UniversalAdapter::create(std::optional<std::string> methodName,
                                                           engine::Array args) {
    return std::make_shared<UniversalAdapter>(std::move(methodName), std::move(args));
}

void UniversalAdapter::init(const LoadManager::OnEnd&, const engine::Value&) {
    if (methodName_) {
        if (!module_) throw engine::Error("UniversalAdapter: no module");
        auto it = module_->members.find(*methodName_);
        // A member registered with an empty function counts as missing. Either throw skips the end
        // below, so under the runner the step lasts until its time-out.
        if (it == module_->members.end() || !it->second)
            throw engine::Error("attempt to call a nil value (field '" + *methodName_ + "')");
        it->second(args_);
    }
    tryEndLoadModule();
}

void UniversalAdapter::tryEndLoadModule(const engine::Value& event) {
    if (module_) module_->tryEndLoadModule(event);
}

}  // namespace Model::Loader::Adapters
