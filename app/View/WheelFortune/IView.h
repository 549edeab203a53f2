#pragma once
// What the prize wheel's presenter calls on its overlay, in this order:
// setHintsCount, wheelStop, wheelTwist, onWheelStopped, showFinalScreen,
// closeWindow. The presenter does not check its view against it.
#include <cstdint>

namespace View::WheelFortune {

class IView {
public:
    virtual ~IView() = default;
    virtual void setHintsCount(int64_t count) = 0;
    virtual void wheelStop() = 0;
    virtual void wheelTwist() = 0;
    virtual void onWheelStopped() = 0;
    virtual void showFinalScreen(int64_t count) = 0;
    virtual void closeWindow(bool isSmooth) = 0;
};

}  // namespace View::WheelFortune
