/*
 * Turns touches on a display group into changes of its scale and anchor. activateZoom creates or
 * reuses the group's record and registers a touch listener; that listener and sendEventTouch both
 * lead to handle, which tracks the fingers down, sends two-finger moves to pinchRule and clamps
 * one-finger moves through calcAnchor. The records sit in one map keyed by object address, and the
 * groups share the time of the last touch. activateZoom has to come first, since the setters do
 * nothing for a group without a record.
 */
#include "Libs/Zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "Libs/DpiLib.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"

namespace Zoom {

namespace d = engine::display;

namespace {

// Ties a record to its object without owning it. The raw pointer zoom->group is usable because
// entryOf checks the weak reference before handing the record out.
struct Entry {
    std::weak_ptr<d::DisplayObject> object;
    std::unique_ptr<ZoomGroup> zoom;
    std::set<int> focusedFingers;  // fingers whose touches the group took over
};

struct Module {
    std::map<const d::DisplayObject*, Entry> groups;
    // Shared by every zoomable group, as one player has one pair of hands.
    double previousTouchTime = 0;
    bool hookInstalled = false;
};

// Installs the removal hook on the first call. The hook erases a removed object's record, so a
// ZoomGroup reference must not be used after code that may remove the group, such as the owner's
// listener.
Module& module() {
    static Module m;
    if (!m.hookInstalled) {
        m.hookInstalled = true;
        d::DisplayObject::addRemovalHook([](d::DisplayObject* obj) { module().groups.erase(obj); });
    }
    return m;
}

Entry* entryOf(const d::DisplayObject* obj) {
    auto& groups = module().groups;
    auto it = groups.find(obj);
    if (it == groups.end()) return nullptr;
    // An address reused by a new object after the old one went without removal.
    auto live = it->second.object.lock();
    if (!live || live.get() != obj) {
        groups.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Compares the axes separately: with a threshold of 11, a shift of 10 on both is no movement,
// though the finger has gone about 14.
bool movedBeyond(const d::TouchEvent& e) {
    const double t = threshold();
    return std::abs(e.x - e.xStart) > t || std::abs(e.y - e.yStart) > t;
}

void focusFinger(Entry& en, int fingerId) {
    d::touch::setFocus(en.zoom->group, fingerId);
    en.focusedFingers.insert(fingerId);
}

// Claims the fingers already recorded as well. The new id is passed separately because handle
// records its event after this call.
void focusGroup(Entry& en, int fingerId) {
    ZoomGroup& z = *en.zoom;
    z.isFocus = true;
    focusFinger(en, fingerId);
    if (z.previousTouches)
        for (const auto& [id, ev] : *z.previousTouches) focusFinger(en, id);
}

void releaseFocus(Entry& en) {
    // Only the fingers this group holds: a key or a list may hold others.
    for (int id : en.focusedFingers)
        if (d::touch::focus(id) == en.zoom->group) d::touch::setFocus(nullptr, id);
    en.focusedFingers.clear();
    en.zoom->isFocus = false;
}

// Forgets the fingers and the pinch's starting values. Scale, anchor and _isZoomMode stay, so a
// zoomed group remains zoomed between gestures.
void clearPinch(Entry& en) {
    ZoomGroup& z = *en.zoom;
    z.distancePichZoom.reset();
    z.xScaleOriginal.reset();
    z.yScaleOriginal.reset();
    z.previousTouches.reset();
    z.numPreviousTouches = 0;
    releaseFocus(en);
}

struct Bounds {
    double xMin, yMin, w, h;  // unscaled
};
Bounds boundsOf(const d::Group& g) {
    d::Rect b = g.anchorRect();
    return {b.xMin, b.yMin, b.width(), b.height()};
}

// Both bounds of the anchor on one axis, for a group drawn `drawn` long on a
// screen `screen` long with the margins towards the low and the high end.
std::pair<double, double> anchorRange(double screen, double drawn, double marginLow, double marginHigh) {
    // Assumes the group's position is the screen centre. Screen 400, drawn 800 and no margins give
    // 0.25 and 0.75, where one drawn edge meets the screen's edge. Drawn 320 gives 0.625 and
    // 0.375, which is why clampBoth sorts the bounds before std::clamp.
    return {(screen / 2 - marginLow) / drawn, 1 - (screen / 2 - marginHigh) / drawn};
}

double clampBoth(double v, std::pair<double, double> range) {
    const double lo = std::min(range.first, range.second), hi = std::max(range.first, range.second);
    return std::clamp(v, lo, hi);
}

const d::TouchEvent* otherFinger(const ZoomGroup& z, int id) {
    if (!z.previousTouches) return nullptr;
    for (const auto& [fid, ev] : *z.previousTouches)
        if (fid != id) return &ev;
    return nullptr;
}

// The grid point under a content point, in the group's own space.
std::pair<double, double> pointUnder(const d::Group& g, double cx, double cy) { return g.contentToLocal(cx, cy); }

// The pinch rule with the vector between the fingers and their midpoint.
void pinchRule(ZoomGroup& z, double vx, double vy, std::optional<std::pair<double, double>> midpoint) {
    if (!z.distancePichZoom || !z.xScaleOriginal || *z.distancePichZoom <= 0) return;
    d::Group& g = *z.group;
    const double startScale = *z.xScaleOriginal;
    // Scale follows the ratio of the distances: begun at scale 1 with fingers 100 apart, 200 apart
    // asks for 2. With minScale 1 and minZoom 1.5 the snap point is 1.25, so 120 apart falls back
    // to 1. A candidate at or above maxScale leaves the current scale.
    const double candidate = startScale * std::hypot(vx, vy) / *z.distancePichZoom;
    const double snap = (z.minScale + z.minZoom) / 2;
    double scale = g.xScale;
    if (candidate < z.minScale || candidate < snap)
        scale = z.minScale;
    else if (candidate > z.minScale && candidate < z.maxScale)
        scale = candidate;
    g.xScale = scale;
    g.yScale = scale;

    const Bounds b = boundsOf(g);
    if (scale <= z.minScale) {
        g.anchorX = 0.5;
        g.anchorY = 0.5;
        return;
    }
    if (!midpoint || b.w <= 0 || b.h <= 0) {
        // No midpoint to hold: towards the centre in proportion, as the zoom shrinks.
        if (scale < startScale && startScale > z.minScale) {
            // t runs from 0 at the starting scale to 1 at minScale: from 3 with a minimum of 1,
            // scale 2 gives 0.5, and an anchor begun at 0.2 moves to 0.35.
            const double t = (startScale - scale) / (startScale - z.minScale);
            g.anchorX = z.anchorOriginalX + t * (0.5 - z.anchorOriginalX);
            g.anchorY = z.anchorOriginalY + t * (0.5 - z.anchorOriginalY);
        }
        return;
    }
    // Keep the grid point that lay under the fingers' midpoint under it.
    double mx = midpoint->first, my = midpoint->second;
    if (auto* parent = g.parent()) std::tie(mx, my) = parent->contentToLocal(mx, my);
    // A grid point p is drawn at g.x + (p - xMin - anchor * w) * scale; this solves for the
    // anchor. With xMin 0, w 400, scale 2, g.x 200, pinch point 100 and mx 160 it gives (100 + 20)
    // / 400 = 0.3.
    double ax = (z.pinchPointX - b.xMin - (mx - g.x) / scale) / b.w;
    double ay = (z.pinchPointY - b.yMin - (my - g.y) / scale) / b.h;
    const auto& scr = d::screen();
    ax = clampBoth(ax, anchorRange(scr.actualContentWidth(), b.w * scale, z.marginRight, z.marginLeft));
    ay = clampBoth(ay, anchorRange(scr.actualContentHeight(), b.h * scale, z.marginBottom, z.marginTop));
    g.anchorX = ax;
    g.anchorY = ay;
}

void deliver(ZoomGroup& z, const d::TouchEvent& e, std::optional<bool> isZooming) {
    if (!z.listenerOut) return;
    ZoomTouchEvent out{e, z._isZoomMode, isZooming};
    auto listener = z.listenerOut;  // the listener may end the zoom
    listener(out);
}

// Updates the record and the group first, then tells the owner. The shared pointer keeps the
// object alive meanwhile. False means the object has no record; the listener's own answer is
// dropped.
bool handle(const std::shared_ptr<d::DisplayObject>& keep, d::TouchEvent e) {
    auto& m = module();
    const double now = engine::runtime().getTimer();
    // A clock that went back belongs to a new runtime: as long a pause as any.
    const double gap = now < m.previousTouchTime ? std::numeric_limits<double>::infinity() : now - m.previousTouchTime;
    m.previousTouchTime = now;
    Entry* en = entryOf(keep.get());
    if (!en) return false;
    ZoomGroup& z = *en->zoom;
    d::Group& g = *z.group;
    // A finger held still for over 300 ms is forgotten too: its next move finds previousTouches
    // absent and starts over like a new touch.
    if (gap > kResetGapMs) clearPinch(*en);

    const bool ending = e.phase == "ended" || e.phase == "cancelled";
    std::optional<bool> isZooming;
    const bool recorded = z.previousTouches && z.previousTouches->count(e.id) > 0;
    const int n = z.numPreviousTouches + (recorded ? 0 : 1);
    auto record = [&] {
        if (!z.previousTouches) z.previousTouches.emplace();
        if (!z.previousTouches->count(e.id)) ++z.numPreviousTouches;
        (*z.previousTouches)[e.id] = e;
    };
    auto forget = [&] {
        if (z.previousTouches && z.previousTouches->erase(e.id)) --z.numPreviousTouches;
    };

    if (z._isEnableZoom) {
        if (ending) {
            // A lifted finger is never recorded: an end that comes twice, or
            // after the pause reset, leaves no finger behind.
            forget();
            if (z.numPreviousTouches > 0) {
                z.distancePichZoom.reset();
                isZooming = false;
            } else {
                // The exact comparison works because pinchRule assigns minScale itself when it
                // snaps back. The listener is told before the mode is cleared, and the entry is
                // looked up again because the listener may have removed the group.
                if (g.xScale == z.minScale && g.yScale == z.minScale) {
                    deliver(z, e, isZooming);
                    if (!entryOf(keep.get())) return true;
                    z._isZoomMode = false;
                }
                clearPinch(*en);
                if (!z._isZoomMode) return true;
            }
            z.isStartedMoveSingleTouchZoomMode = false;
        } else if (e.phase == "began" || !z.previousTouches) {
            if (n <= 1) {
                z.previousTouches.emplace();
                z.numPreviousTouches = 0;
                z.prevPosX = e.x;
                z.prevPosY = e.y;
            } else if (!z.distancePichZoom) {
                if (const d::TouchEvent* other = otherFinger(z, e.id)) {
                    const double dist = std::hypot(e.x - other->x, e.y - other->y);
                    if (dist > 0) {
                        z.distancePichZoom = dist;
                        z.xScaleOriginal = g.xScale;
                        z.yScaleOriginal = g.yScale;
                        z.anchorOriginalX = g.anchorX;
                        z.anchorOriginalY = g.anchorY;
                        std::tie(z.pinchPointX, z.pinchPointY) =
                            pointUnder(g, (e.x + other->x) / 2, (e.y + other->y) / 2);
                    }
                }
                z._isZoomMode = true;
                focusGroup(*en, e.id);
            }
            record();
        } else {  // moved
            // A move within 5 ms of the previous touch leaves the group alone but is still
            // recorded, so the next step takes its distance in.
            if (z._isZoomMode && gap > kMoveGapMs) {
                if (n >= 2) {
                    if (const d::TouchEvent* other = otherFinger(z, e.id))
                        pinchRule(z, e.x - other->x, e.y - other->y,
                                  std::make_pair((e.x + other->x) / 2, (e.y + other->y) / 2));
                } else {
                    const bool moved = movedBeyond(e);
                    if (!moved) {
                        e.x = e.xStart;
                        e.y = e.yStart;
                    }
                    // After a pinch isFocus is still set, so the finger left down does not pan. A
                    // pan sets isFocus too, and isStartedMoveSingleTouchZoomMode lets it go on.
                    if ((!z.isFocus || z.isStartedMoveSingleTouchZoomMode) && !z.disableSingleTouchZoomMode &&
                        z.numPreviousTouches == 1 && moved) {
                        z.isStartedMoveSingleTouchZoomMode = true;
                        focusGroup(*en, e.id);
                        const Bounds b = boundsOf(g);
                        if (b.w > 0 && b.h > 0) {
                            // Finger travel as a fraction of the drawn size, sign reversed, since
                            // a smaller anchor shifts the group right or down. Moving 80 right on
                            // a group drawn 800 wide gives -0.1.
                            const double dx = (z.prevPosX - e.x) / (b.w * g.xScale);
                            const double dy = (z.prevPosY - e.y) / (b.h * g.yScale);
                            const Anchor a = calcAnchor(std::static_pointer_cast<d::Group>(keep), dx, dy);
                            g.anchorX = z.anchorOriginalX = a.x;
                            g.anchorY = z.anchorOriginalY = a.y;
                        }
                        z.prevPosX = e.x;
                        z.prevPosY = e.y;
                    }
                }
            }
            record();
        }
    } else {
        if (ending) {
            forget();
            if (z.numPreviousTouches <= 1) {
                z._isZoomMode = false;
                clearPinch(*en);
            }
        } else {
            if (movedBeyond(e)) focusGroup(*en, e.id);
            record();
        }
    }

    if (e.phase == "moved" && !movedBeyond(e) && !z._isZoomMode && !z.isFocus) {
        e.x = e.xStart;
        e.y = e.yStart;
    }
    // Comes last because the listener may remove the group and its record; z must not be read
    // afterwards.
    if (!(e.phase == "moved" && e.x == e.xStart)) deliver(z, e, isZooming);
    return true;
}

}  // namespace

double threshold() { return DpiLib::dpi(kThresholdDp); }

ZoomGroup* state(const d::DisplayObject* group) {
    Entry* en = entryOf(group);
    return en ? en->zoom.get() : nullptr;
}

void activateZoom(const d::GroupPtr& group, Listener listener, const Options& options) {
    if (!group) return;
    auto& m = module();
    Entry* en = entryOf(group.get());
    if (!en) {
        Entry fresh;
        fresh.object = group;
        fresh.zoom = std::make_unique<ZoomGroup>();
        en = &(m.groups[group.get()] = std::move(fresh));
    }
    ZoomGroup& z = *en->zoom;
    if (z.listenerId) group->removeListener(z.listenerId);
    z.group = group.get();
    z._isEnableZoom = true;
    group->anchorChildren = true;
    z.disableSingleTouchZoomMode = options.disableSingleTouchZoomMode;
    // Set first because the other defaults derive from it: a group at 0.5 gets 0.5, then 2 and
    // 0.75.
    z.minScale = options.minScale.value_or(group->xScale);
    z.maxScale = options.maxScale.value_or(z.minScale * 4);
    z.minZoom = options.minZoom.value_or(z.minScale * 1.5);
    z.marginLeft = options.marginLeft;
    z.marginRight = options.marginRight;
    z.marginTop = options.marginTop;
    z.marginBottom = options.marginBottom;
    z._isZoomMode = options.isZoomMode;
    z.listenerOut = std::move(listener);
    // The group holds this listener, so a strong pointer captured here would keep the group alive
    // through itself.
    std::weak_ptr<d::DisplayObject> weak = group;
    z.listenerId = group->addTouchListener([weak](const d::TouchEvent& e) {
        auto g = weak.lock();
        return g ? handle(g, e) : false;
    });
}

void setEnableZoom(const d::GroupPtr& group, bool flag) {
    if (auto* z = state(group.get())) z->_isEnableZoom = flag;
}

void setZoomMode(const d::GroupPtr& group, bool flag) {
    if (auto* z = state(group.get())) z->_isZoomMode = flag;
}

void setOptionGroup(const d::GroupPtr& group, const Margins& margins) {
    if (auto* z = state(group.get())) {
        z->marginLeft = margins.marginLeft;
        z->marginRight = margins.marginRight;
        z->marginTop = margins.marginTop;
        z->marginBottom = margins.marginBottom;
    }
}

void setAnchor(const d::GroupPtr& group, std::optional<double> x, std::optional<double> y) {
    auto* z = state(group.get());
    if (!z || !z->_isZoomMode) return;
    // calcAnchor takes a shift, not a target. An absent coordinate counts as 0: from 0.5 with
    // bounds 0.25 and 0.75, the anchor goes to 0.25.
    const Anchor a = calcAnchor(group, x.value_or(0) - group->anchorX, y.value_or(0) - group->anchorY);
    group->anchorX = a.x;
    group->anchorY = a.y;
}

bool sendEventTouch(const d::TouchEvent& event) {
    for (d::DisplayObject* o = event.target; o; o = o->parent()) {
        if (Entry* en = entryOf(o)) {
            d::TouchEvent e = event;
            e.target = o;
            return handle(en->object.lock(), e);
        }
    }
    return false;
}

// Keeps the record, so state still answers it and a later activateZoom reuses it. Scale and anchor
// stay as they are.
void removeZoom(const d::GroupPtr& group) {
    Entry* en = entryOf(group.get());
    if (!en) return;
    ZoomGroup& z = *en->zoom;
    clearPinch(*en);
    z.isStartedMoveSingleTouchZoomMode = false;
    z._isZoomMode = false;
    z._isEnableZoom = false;
    if (z.listenerId) group->removeListener(z.listenerId);
    z.listenerId = 0;
}

// From 0.3, a shift of -0.1 with a low bound of 0.25 gives 0.25. A shift of 0 is held to the high
// bound. Without a record or a drawn size the plain sum comes back.
Anchor calcAnchor(const d::GroupPtr& group, double dx, double dy) {
    Anchor out{group->anchorX + dx, group->anchorY + dy};
    auto* z = state(group.get());
    const Bounds b = boundsOf(*group);
    const double w = b.w * group->xScale, h = b.h * group->yScale;
    if (!z || w <= 0 || h <= 0) return out;
    const auto& scr = d::screen();
    const auto [loX, hiX] = anchorRange(scr.actualContentWidth(), w, z->marginRight, z->marginLeft);
    const auto [loY, hiY] = anchorRange(scr.actualContentHeight(), h, z->marginBottom, z->marginTop);
    out.x = dx < 0 ? std::max(out.x, loX) : std::min(out.x, hiX);
    out.y = dy < 0 ? std::max(out.y, loY) : std::min(out.y, hiY);
    return out;
}

void setScale(const d::GroupPtr& group, double value) {
    // Two equal sides make the distance about 1.41 times value: 100 against a starting 100 asks
    // for 1.41 times the starting scale.
    if (auto* z = state(group.get())) pinchRule(*z, value, value, std::nullopt);
}

}  // namespace Zoom
