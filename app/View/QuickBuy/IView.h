#pragma once
// What the hints-ended dialog's presenter calls on its scene, as a table of
// operations (bind) checked against contract().
#include <cstdint>
#include <memory>

#include "engine/core/Value.h"

namespace View::QuickBuy {

class IView {
public:
    virtual ~IView() = default;
    // Switches the row to its countdown look.
    virtual void startVideoCountdown() = 0;
    virtual void onTimerInit(int64_t seconds) = 0;
    virtual void showVideoAlert() = 0;
    virtual void showMessageVideoShownNotAllowed() = 0;
    virtual void showMessageVideoNotAvailable() = 0;
    // Not part of the contract the presenter checks, but called by it.
    virtual void gotoParentScene() = 0;

    static engine::Value contract();
    static engine::Value bind(const std::shared_ptr<IView>& view);
};

}  // namespace View::QuickBuy
