#pragma once
// Two-finger zoom and one-finger pan of a display group. The group stays where
// its owner placed it; only its scale (both axes alike) and its anchor change,
// the anchor clamped so that the group's edges stay within margins of the
// screen. Every touch the group takes is passed on to the owner's listener.
#include <functional>
#include <map>
#include <optional>

#include "engine/display/DisplayObject.h"

namespace Zoom {

// A touch as the owner's listener hears it.
struct ZoomTouchEvent {
    engine::display::TouchEvent touch;
    bool isZoomMode = false;
    std::optional<bool> isZooming;  // false when a pinch ended with this touch
};
using Listener = std::function<bool(const ZoomTouchEvent&)>;

struct Options {
    std::optional<double> minScale;  // default: the group's scale at activation
    std::optional<double> maxScale;  // default: 4 x minScale
    std::optional<double> minZoom;   // default: 1.5 x minScale
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    bool disableSingleTouchZoomMode = false;
    bool isZoomMode = false;  // whether the group starts in zoom mode
};

struct Margins {
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
};

struct Anchor {
    double x = 0.5, y = 0.5;
};

// What the library keeps for one zoomable group.
struct ZoomGroup {
    engine::display::Group* group = nullptr;
    double minScale = 1, maxScale = 4, minZoom = 1.5;
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    bool disableSingleTouchZoomMode = false;
    bool _isZoomMode = false;
    bool _isEnableZoom = false;
    Listener listenerOut;
    // Fingers down: id to its latest event; absent between touches.
    std::optional<std::map<int, engine::display::TouchEvent>> previousTouches;
    int numPreviousTouches = 0;
    double prevPosX = 0, prevPosY = 0;
    std::optional<double> distancePichZoom;
    std::optional<double> xScaleOriginal, yScaleOriginal;
    double anchorOriginalX = 0.5, anchorOriginalY = 0.5;
    // Pinch: the grid point (in the group's own space) under the fingers' midpoint.
    double pinchPointX = 0, pinchPointY = 0;
    bool isFocus = false;
    bool isStartedMoveSingleTouchZoomMode = false;
    int listenerId = 0;
};

inline constexpr double kResetGapMs = 300;
inline constexpr double kMoveGapMs = 5;
inline constexpr double kThresholdDp = 11;

void activateZoom(const engine::display::GroupPtr& group, Listener listener, const Options& options = {});
void setEnableZoom(const engine::display::GroupPtr& group, bool flag);
// The zoom mark the owner sets so that panning works at the smallest scale too.
void setZoomMode(const engine::display::GroupPtr& group, bool flag);
void setOptionGroup(const engine::display::GroupPtr& group, const Margins& margins);
void setAnchor(const engine::display::GroupPtr& group, std::optional<double> x, std::optional<double> y);
// Runs the touch handling on an event received elsewhere; its target is the
// zoomable group or an object inside it. Answers whether it was handled.
bool sendEventTouch(const engine::display::TouchEvent& event);
void removeZoom(const engine::display::GroupPtr& group);
// The anchor the group's anchor plus the shift gives, clamped on the side of
// the move by the margins; changes nothing.
Anchor calcAnchor(const engine::display::GroupPtr& group, double dx, double dy);
// The pinch rule as if the fingers were `value` apart on each axis; only while
// a pinch is under way.
void setScale(const engine::display::GroupPtr& group, double value);

// The library's record of a group; nullptr when the group was never activated.
ZoomGroup* state(const engine::display::DisplayObject* group);
// The one-finger movement threshold in content units.
double threshold();

}  // namespace Zoom
