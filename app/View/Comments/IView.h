#pragma once
// What the comments viewer's presenter calls on its scene, as a table of
// operations (bind) checked against contract().
#include <memory>

#include "engine/core/Value.h"

namespace View::Comments {

class IView {
public:
    virtual ~IView() = default;
    // Draws the window and one bubble per comment {user_name, comment}.
    virtual void createGread(const engine::Value& comments) = 0;
    // Not part of the contract the presenter checks, but called by it.
    virtual void startActivityIndicator() = 0;
    virtual void stopActivityIndicator() = 0;

    static engine::Value contract();
    static engine::Value bind(const std::shared_ptr<IView>& view);
};

}  // namespace View::Comments
