/*
 * Fits the content area into the device's pixels.
 */
#include "engine/display/Screen.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine::display {

double ScreenMetrics::scale() const {
    // The smaller ratio lets both axes fit: 720 / 320 = 2.25 and 1280 / 569 = 2.2496 give 2.2496,
    // so 320.06 units span the width and screenOriginX() is -0.03.
    return std::min(pixelWidth / contentWidth, pixelHeight / contentHeight);
}

double ScreenMetrics::actualContentWidth() const { return pixelWidth / scale(); }
double ScreenMetrics::actualContentHeight() const { return pixelHeight / scale(); }
double ScreenMetrics::screenOriginX() const { return (contentWidth - actualContentWidth()) / 2; }
double ScreenMetrics::screenOriginY() const { return (contentHeight - actualContentHeight()) / 2; }

ScreenMetrics& screen() { return Runtime::get().service<ScreenMetrics>(); }

}  // namespace engine::display
