#pragma once
// What the hints screen's presenter calls on its scene. The scene hands the
// presenter a table of its operations (bind), checked against contract().
#include <cstdint>
#include <memory>

#include "engine/core/Value.h"

namespace View::Shop {

class IView {
public:
    virtual ~IView() = default;
    virtual void setCountHints(int64_t count) = 0;
    // Asks whether to watch a video, or tells that there is no network.
    virtual void showVideoInfo() = 0;
    virtual void showMessageVideoNotAvailable() = 0;
    virtual void startVideoCountdown(int64_t seconds) = 0;
    // Not part of the contract the presenter checks, but called by it.
    virtual void blinkRewardedVideo() = 0;

    static engine::Value contract();
    // The view's operations, holding the view weakly: once it is gone they do nothing.
    static engine::Value bind(const std::shared_ptr<IView>& view);
};

}  // namespace View::Shop
