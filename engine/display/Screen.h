#pragma once
// Content metrics: the app lays out in a 320 x 569 content area, letterbox-scaled
// to the device's pixels. Safe-area insets come from the device settings.
namespace engine::display {

struct ScreenMetrics {
    double contentWidth = 320, contentHeight = 569;
    int pixelWidth = 720, pixelHeight = 1280;  // the device's screen in pixels
    double safeTop = 0, safeLeft = 0, safeBottom = 0, safeRight = 0;  // insets in content units

    double scale() const;                // pixels per content unit
    double actualContentWidth() const;   // content units across the whole screen
    double actualContentHeight() const;
    double screenOriginX() const;        // content x of the screen's left edge
    double screenOriginY() const;
    double contentCenterX() const { return contentWidth / 2; }
    double contentCenterY() const { return contentHeight / 2; }
    double safeActualContentWidth() const { return actualContentWidth() - safeLeft - safeRight; }
    double safeActualContentHeight() const { return actualContentHeight() - safeTop - safeBottom; }
    double safeScreenOriginX() const { return screenOriginX() + safeLeft; }
    double safeScreenOriginY() const { return screenOriginY() + safeTop; }
    double pixelsPerContentUnit() const { return scale(); }
};

// The metrics of the current runtime (tests and the run settings change them).
ScreenMetrics& screen();

}  // namespace engine::display
