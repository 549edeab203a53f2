/*
 * Sets up zooming for a grid group in two steps: activateZoom scales and centres the group, then
 * setZoomBorder gives the zoom its pan margins. The margins are computed from the group's scale
 * and position at the time of the call, so they have to be set again after either changes.
 */
#include "View/Scanword/Grid/ZoomGridBordersController.h"

#include <algorithm>

#include "engine/display/Screen.h"
#include "engine/native/Native.h"

namespace View::Scanword::Grid::ZoomGridBordersController {

namespace d = engine::display;

namespace {
// The status bar's height while it shows; the app hides it at start.
constexpr double kStatusBarHeight = 20;
double statusBarHeight() { return engine::native::statusBarHidden() ? 0 : kStatusBarHeight; }
}  // namespace

double fitScale(const d::Group& group, const Bounds& bounds) {
    const d::Rect b = group.anchorRect();
    const double w = b.width(), h = b.height();
    if (w <= bounds.width && h <= bounds.height) return 1;
    if (w <= 0 || h <= 0 || bounds.width <= 0 || bounds.height <= 0) return 1;
    // A group of 1200 by 900 in bounds of 600 by 600 overflows 2 and 1.5 times, so the width
    // decides and the scale is 0.5.
    return w / bounds.width > h / bounds.height ? bounds.width / w : bounds.height / h;
}

void activateZoom(const d::GroupPtr& group, Zoom::Listener listener, const Bounds& bounds) {
    const double scale = fitScale(*group, bounds);
    group->xScale = group->yScale = scale;
    Zoom::Options o;
    // The fitted scale is also the lower zoom limit.
    o.minZoom = scale;
    o.isZoomMode = true;
    Zoom::activateZoom(group, std::move(listener), o);
    const auto& scr = d::screen();
    group->x = scr.contentCenterX();
    group->y = scr.contentCenterY();
}

Zoom::Margins computeMargins(const d::Group& group, const Borders& m) {
    const auto& scr = d::screen();
    const double W = scr.actualContentWidth(), H = scr.actualContentHeight();
    double t = m.top.value_or(0), b = m.bottom.value_or(0) + scr.safeBottom;
    const double l = m.left.value_or(0), r = m.right.value_or(0);
    const double oy = H / 2 - group.y + scr.screenOriginY();
    const double ox = W / 2 - group.x + scr.screenOriginX();
    const d::Rect bounds = group.anchorRect();
    const double ch = bounds.height() * group.yScale, cw = bounds.width() * group.xScale;
    // The grid alone fits the height but not together with both borders. The full excess comes off
    // each border, so one may turn negative: H 960, ch 900, t 60 and b 100 give e 100, t -40 and b
    // 0.
    if (ch < H && t + b + ch > H) {
        const double e = t + b + ch - H;
        t -= e;
        b -= e;
    }
    Zoom::Margins out;
    out.marginTop = std::max(0.0, H - ch + oy - t);
    out.marginBottom = std::max(0.0, H - ch + oy - b);
    // For a grid taller than the free screen the borders change sides: the top one goes into
    // marginBottom and the bottom one into marginTop. The width below follows the same pattern.
    if (H - statusBarHeight() < ch) {
        out.marginBottom = oy + t;
        out.marginTop = oy + b;
    }
    out.marginLeft = std::max(0.0, W - cw + ox - l);
    out.marginRight = std::max(0.0, W - cw + ox - r);
    if (W < cw) {
        out.marginLeft = ox + r;
        out.marginRight = ox + l;
    }
    return out;
}

void setZoomBorder(const d::GroupPtr& group, const std::optional<Borders>& margins) {
    Zoom::setEnableZoom(group, true);
    Zoom::setZoomMode(group, true);
    Zoom::setOptionGroup(group, computeMargins(*group, margins.value_or(Borders{})));
}

}  // namespace View::Scanword::Grid::ZoomGridBordersController
