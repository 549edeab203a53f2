#pragma once
// What the settings presenters need of their scene: one operation that draws
// the prepared list. Scenes hand the presenter a table of their operations
// (bind), which the presenter checks against contract() with checkImplement.
#include <memory>

#include "engine/core/Value.h"

namespace View::Settings {

class IView {
public:
    virtual ~IView() = default;
    // The list as the presenter prepared it: groups with rows carrying `isOn`.
    virtual void createScreen(const engine::Value& list) = 0;

    // The contract as a table of operation names (each an empty operation).
    static engine::Value contract();
    // A table of the view's operations, holding the view weakly: once the view
    // is gone the operations do nothing.
    static engine::Value bind(const std::shared_ptr<IView>& view);
};

}  // namespace View::Settings
