#pragma once
// Turns a plain module into a start-up step: init calls one member of the module
// by name (or nothing) and ends the step at once. With no method the loading of
// the module is the whole step.
#include <optional>
#include <string>

#include "Model/Loader/LoadManager.h"

namespace Model::Loader::Adapters {

class UniversalAdapter : public LoadManager::Adapter {
public:
    static std::shared_ptr<UniversalAdapter> create(std::optional<std::string> methodName = std::nullopt,
                                                    engine::Array args = {});

    UniversalAdapter(std::optional<std::string> methodName, engine::Array args)
        : methodName_(std::move(methodName)), args_(std::move(args)) {}
    void setModule(const LoadManager::ModulePtr& module) override { module_ = module; }
    // The runner's arguments are not used.
    void init(const LoadManager::OnEnd& onEnd, const engine::Value& params) override;
    void tryEndLoadModule(const engine::Value& event = {});

private:
    std::optional<std::string> methodName_;
    engine::Array args_;
    LoadManager::ModulePtr module_;
};

}  // namespace Model::Loader::Adapters
