/*
 * Scrolls a content group inside a clipped window by moving the group's x and y. A touch runs
 * through beginDrag(), moveDrag() and endDrag(), which derives a release speed from recent samples
 * and starts a frame callback. stepMomentum() then coasts, reports a limit once and calls settle()
 * to bring the content back into range. Scrolling from code uses a transition on the same group,
 * so stopMotion() comes first whenever a new drag or scroll begins. The callback unregisters
 * itself once there is no coast, transition or drag.
 */
#include "engine/widget/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/display/Touch.h"
#include "engine/display/Transition.h"

namespace engine::widget {

using namespace engine::display;

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kVelocityWindowMs = 100;  // moves older than this at release give no momentum
constexpr double kStopSpeed = 0.01;        // content units per ms
constexpr double kSettleMs = 300;
constexpr double kOverDamping = 0.75;      // velocity kept per frame past a limit
}  // namespace

ScrollView::ScrollView(const ScrollViewOptions& o) : Container(o.width, o.height), opts_(o) { id = o.id; }

ScrollView::~ScrollView() = default;

// The order sets the layers: background, then content, then the scroll bar on top. It runs after
// construction because shared_from_this() needs an owner.
void ScrollView::build() {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    auto bg = newRect(self, 0, 0, width(), height());
    bg->setFillColor(opts_.backgroundColor);
    if (opts_.hideBackground) {
        bg->isVisible = false;
        // A hidden background still has to catch touches, so that a drag can begin between the
        // children.
        bg->isHitTestable = true;
    }
    background_ = bg;
    content_ = newGroup(self);
    auto bar = newRoundedRect(self, width() / 2 - 3, 0, 4, 10, 2);
    bar->setFillColor(0, 0, 0, 0.5);
    bar->alpha = 0;
    bar->isVisible = !opts_.hideScrollBar;
    scrollBar_ = bar;
    // Moves the content's origin from the view's centre to its top-left corner: (-150, -100) for a
    // 300 by 200 view.
    setPosition(0, 0);
    // Calls the virtual onTouch(), so a subclass's override receives the touches.
    addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

void ScrollView::onRemoved() {
    runtime().removeEnterFrame(this);
    Container::onRemoved();
}

void ScrollView::insert(const Ptr& child) {
    content_->insert(child);
    updateScrollBar();
}

void ScrollView::insert(int index, const Ptr& child) {
    content_->insert(index, child);
    updateScrollBar();
}

std::pair<double, double> ScrollView::getContentPosition() const {
    return {content_->x + width() / 2, content_->y + height() / 2};
}

// The one place that converts a scroll position to group coordinates; getContentPosition() is its
// inverse. The transitions repeat the same offset in their x and y targets.
void ScrollView::setPosition(double cx, double cy) {
    content_->x = -width() / 2 + cx;
    content_->y = -height() / 2 + cy;
    updateScrollBar();
}

// A size set by the options wins. Otherwise the children's right edge counts, but never less than
// the view, so small content gives no scroll range.
double ScrollView::getScrollWidth() const {
    if (opts_.scrollWidth > 0) return opts_.scrollWidth;
    Rect b = content_->childrenBounds();
    return std::max(width(), content_->numChildren() ? b.xMax : 0.0);
}

double ScrollView::getScrollHeight() const {
    if (opts_.scrollHeight > 0) return opts_.scrollHeight;
    Rect b = content_->childrenBounds();
    return std::max(height(), content_->numChildren() ? b.yMax : 0.0);
}

void ScrollView::setScrollWidth(double w) {
    opts_.scrollWidth = w;
    updateScrollBar();
}

void ScrollView::setScrollHeight(double h) {
    opts_.scrollHeight = h;
    updateScrollBar();
}

// The lowest allowed position, with 0 as the highest: a 300 wide view over 800 of content runs
// from -500 to 0.
double ScrollView::minX() const { return std::min(0.0, width() - getScrollWidth()); }
double ScrollView::minY() const { return std::min(0.0, height() - getScrollHeight()); }

bool ScrollView::isMoving() const { return coasting_ || settling_; }

void ScrollView::updateScrollBar() {
    if (!scrollBar_) return;
    double sh = getScrollHeight(), h = height();
    if (opts_.hideScrollBar || opts_.verticalScrollDisabled || sh <= h) {
        scrollBar_->isVisible = false;
        return;
    }
    scrollBar_->isVisible = true;
    // A 200 high view over 800 of content gets a bar of 50. At position -300 frac is 0.5 and the
    // bar sits at y 0. The early return above keeps sh - h positive, and the clamp holds the bar
    // on its track while the content is pulled past an end.
    double barH = std::max(12.0, h * h / sh);
    scrollBar_->setHeight(barH);
    double cy = getContentPosition().second;
    double frac = std::clamp(-cy / (sh - h), 0.0, 1.0);
    scrollBar_->y = -h / 2 + barH / 2 + frac * (h - barH);
}

void ScrollView::showScrollBar() {
    if (!scrollBar_->isVisible) return;
    // Stops a fade left from the last scroll, which would otherwise go on hiding the bar during
    // the new one.
    transition::cancel(scrollBar_);
    scrollBar_->alpha = 1;
}

bool ScrollView::dispatch(ScrollEvent e) {
    e.target = this;
    if (!opts_.listener) return false;
    return opts_.listener(e);
}

// Leaves the frame callback registered; stepMomentum() removes it on a later frame if nothing else
// has started by then.
void ScrollView::stopMotion() {
    transition::cancel(content_);
    coasting_ = settling_ = false;
    vx_ = vy_ = 0;
}

bool ScrollView::onTouch(const TouchEvent& e) {
    // Holds the view alive until the handler returns, even if the listener removes it.
    auto keep = shared_from_this();
    ScrollEvent ev;
    static_cast<TouchEvent&>(ev) = e;
    if (e.phase == "began") {
        // A locked view starts no drag but still reports its touches to the listener.
        if (!opts_.isLocked) beginDrag(e);
        dispatch(ev);
        return true;
    }
    if (e.phase == "moved") {
        if (!dragging_) {
            dispatch(ev);
            return true;
        }
        double oldX = getContentPosition().first, oldY = getContentPosition().second;
        bool wasAtX = atLimitX_, wasAtY = atLimitY_;
        moveDrag(e);
        auto [nx, ny] = getContentPosition();
        double dx = nx - oldX, dy = ny - oldY;
        if (std::abs(dx) > std::abs(dy)) ev.direction = dx < 0 ? "left" : "right";
        else if (dy != 0) ev.direction = dy < 0 ? "up" : "down";
        // Only the move that arrives at a limit counts; further moves while held there are plain
        // ones. If both axes arrive together, the vertical direction is reported.
        ev.limitReached = (atLimitY_ && !wasAtY) || (atLimitX_ && !wasAtX);
        if (ev.limitReached && atLimitY_ && !wasAtY) ev.direction = ny >= 0 ? "down" : "up";
        else if (ev.limitReached) ev.direction = nx >= 0 ? "right" : "left";
        dispatch(ev);
        return true;
    }
    if (dragging_) endDrag(e);
    dispatch(ev);
    return true;
}

void ScrollView::beginDrag(const TouchEvent& e) {
    // Must come before the position is read below, so that moving content is caught where it is
    // and stays under the finger.
    stopMotion();
    dragging_ = true;
    finger_ = e.id;
    touch::setFocus(this, e.id);
    touchX_ = lastX_ = e.x;
    touchY_ = lastY_ = e.y;
    std::tie(startCX_, startCY_) = getContentPosition();
    samples_.clear();
    // This first sample also guarantees that endDrag() finds samples_ non-empty.
    samples_.push_back({e.time, startCX_, startCY_});
    lastTouch_ = e;
    showScrollBar();
}

void ScrollView::moveDrag(const TouchEvent& e) {
    // Works from the start of the drag, not the last move, so the halved overshoot doesn't build
    // up. With a limit of -500, a start of -480 and a delta of -60, the target -540 becomes -520
    // with bounce and -500 without.
    auto follow = [&](double start, double delta, double lo) {
        double t = start + delta;
        if (opts_.isBounceEnabled) {
            if (t > 0) return t * 0.5;
            if (t < lo) return lo + (t - lo) * 0.5;
            return t;
        }
        return std::clamp(t, lo, 0.0);
    };
    auto [cx, cy] = getContentPosition();
    if (!opts_.horizontalScrollDisabled) cx = follow(startCX_, e.x - touchX_, minX());
    if (!opts_.verticalScrollDisabled) cy = follow(startCY_, e.y - touchY_, minY());
    setPosition(cx, cy);
    // An axis with no scroll range never counts as at its limit, although its position is then 0.
    atLimitX_ = !opts_.horizontalScrollDisabled && minX() < 0 && (cx >= 0 || cx <= minX());
    atLimitY_ = !opts_.verticalScrollDisabled && minY() < 0 && (cy >= 0 || cy <= minY());
    lastX_ = e.x;
    lastY_ = e.y;
    samples_.push_back({e.time, cx, cy});
    lastTouch_ = e;
}

void ScrollView::endDrag(const TouchEvent& e) {
    dragging_ = false;
    // Released only if the view still holds this finger, so a focus that has passed to another
    // object is left alone.
    if (touch::focus(e.id) == this) touch::setFocus(nullptr, e.id);
    vx_ = vy_ = 0;
    double now = e.time;
    // The speed of the last stretch of the drag, if the finger was still moving.
    const Sample* first = nullptr;
    for (auto& s : samples_)
        if (now - s.t <= kVelocityWindowMs) {
            first = &s;
            break;
        }
    const Sample& last = samples_.back();
    // Takes the average speed from the oldest recent sample to the last. For a release at 140 ms,
    // samples at 50 ms (-10) and 120 ms (-80) give -1 unit per ms. A finger that rested over 100
    // ms gives none, and equal times are excluded to avoid dividing by zero.
    if (first && &last != first && last.t > first->t && now - last.t <= kVelocityWindowMs) {
        vx_ = (last.cx - first->cx) / (last.t - first->t);
        vy_ = (last.cy - first->cy) / (last.t - first->t);
    }
    if (opts_.horizontalScrollDisabled) vx_ = 0;
    if (opts_.verticalScrollDisabled) vy_ = 0;
    startMomentum();
}

void ScrollView::startMomentum() {
    auto [cx, cy] = getContentPosition();
    bool outside = cx > 0 || cx < minX() || cy > 0 || cy < minY();
    coasting_ = !outside && (std::abs(vx_) > kStopSpeed || std::abs(vy_) > kStopSpeed);
    // Content let go past a limit springs back at once and does not coast, whatever its speed.
    if (outside) settle();
    lastFrame_ = runtime().getTimer();
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // Registered even when nothing moves, because stepMomentum() also fades the scroll bar out.
    // The weak pointer keeps the callback from prolonging the view's life.
    runtime().addEnterFrame(this, [weak](double now) {
        if (auto p = weak.lock()) static_cast<ScrollView*>(p.get())->stepMomentum(now);
    });
}

void ScrollView::stepMomentum(double now) {
    auto keep = shared_from_this();
    double dt = now - lastFrame_;
    lastFrame_ = now;
    if (coasting_ && dt > 0) {
        auto [cx, cy] = getContentPosition();
        // Scales the per-frame friction to the real time step, so a 33.3 ms frame applies 0.972
        // twice, about 0.945.
        double keepV = std::pow(opts_.friction, dt / kFrameMs);
        bool hitLimit = false;
        std::string dir;
        // Advances one axis. With bounce the content runs on past the limit under heavier damping
        // until it is slow enough to stop; without bounce it is clamped and stops there. The at
        // flag suppresses a second report when the drag had already reached the limit.
        auto axis = [&](double& c, double& v, double lo, bool& at, const char* low, const char* high) {
            if (v == 0) return;
            bool wasInside = c <= 0 && c >= lo;
            c += v * dt;
            bool past = c > 0 || c < lo;
            if (past && wasInside && !at) {
                hitLimit = true;
                dir = c > 0 ? high : low;
            }
            at = past;
            if (past) {
                if (opts_.isBounceEnabled) {
                    v *= std::pow(kOverDamping, dt / kFrameMs);
                } else {
                    c = std::clamp(c, lo, 0.0);
                    v = 0;
                }
            } else {
                v *= keepV;
            }
            if (std::abs(v) < kStopSpeed) v = 0;
        };
        axis(cx, vx_, minX(), atLimitX_, "left", "right");
        axis(cy, vy_, minY(), atLimitY_, "up", "down");
        setPosition(cx, cy);
        if (hitLimit) {
            ScrollEvent ev;
            // A coast has no touch of its own, so the event borrows the coordinates and id of the
            // drag's last one.
            static_cast<TouchEvent&>(ev) = lastTouch_;
            ev.phase = "moved";
            ev.limitReached = true;
            ev.direction = dir;
            dispatch(ev);
        }
        // Waits until both axes have stopped, since settle() animates x and y in a single
        // transition.
        if (vx_ == 0 && vy_ == 0) {
            coasting_ = false;
            settle();
        }
    }
    // The transition moves content_ directly, without setPosition(), so the bar has to be
    // refreshed here.
    if (settling_) updateScrollBar();
    if (!coasting_ && !settling_ && !dragging_) {
        runtime().removeEnterFrame(this);
        if (scrollBar_->isVisible) {
            auto p = transition::params({{"alpha", 0}}, 300);
            p.delay = 400;
            transition::to(scrollBar_, p);
        }
    }
}

void ScrollView::settle() {
    auto [cx, cy] = getContentPosition();
    double tx = std::clamp(cx, minX(), 0.0), ty = std::clamp(cy, minY(), 0.0);
    // Content already in range needs no transition, and settling_ stays false so the frame
    // callback can finish.
    if (tx == cx && ty == cy) return;
    settling_ = true;
    auto p = transition::params({{"x", -width() / 2 + tx}, {"y", -height() / 2 + ty}}, kSettleMs, "outQuad");
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    p.onComplete = [weak](const Ptr&) {
        if (auto s = weak.lock()) {
            auto* sv = static_cast<ScrollView*>(s.get());
            sv->settling_ = false;
            sv->atLimitX_ = sv->atLimitY_ = false;
            sv->updateScrollBar();
        }
    };
    transition::to(content_, p);
}

void ScrollView::scrollToPosition(const ScrollToOptions& o) {
    auto keep = shared_from_this();
    stopMotion();
    auto [cx, cy] = getContentPosition();
    double tx = std::clamp(o.x.value_or(cx), minX(), 0.0);
    double ty = std::clamp(o.y.value_or(cy), minY(), 0.0);
    if (o.time <= 0) {
        setPosition(tx, ty);
        if (o.onComplete) o.onComplete();
        return;
    }
    settling_ = true;
    showScrollBar();
    auto p = transition::params({{"x", -width() / 2 + tx}, {"y", -height() / 2 + ty}}, o.time, "outQuad");
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // Copied because o is a reference that may be gone when the transition ends.
    auto done = o.onComplete;
    p.onComplete = [weak, done](const Ptr&) {
        if (auto s = weak.lock()) {
            static_cast<ScrollView*>(s.get())->settling_ = false;
            static_cast<ScrollView*>(s.get())->updateScrollBar();
        }
        if (done) done();
    };
    // An interrupted scroll clears the flag but does not call onComplete.
    p.onCancel = [weak](const Ptr&) {
        if (auto s = weak.lock()) static_cast<ScrollView*>(s.get())->settling_ = false;
    };
    transition::to(content_, p);
    lastFrame_ = runtime().getTimer();
    runtime().addEnterFrame(this, [weak](double now) {
        if (auto p = weak.lock()) static_cast<ScrollView*>(p.get())->stepMomentum(now);
    });
}

void ScrollView::scrollTo(const std::string& where, double time, std::function<void()> onComplete) {
    ScrollToOptions o;
    o.time = time;
    o.onComplete = std::move(onComplete);
    if (where == "top") o.y = 0;
    else if (where == "bottom") o.y = minY();
    else if (where == "left") o.x = 0;
    else if (where == "right") o.x = minX();
    else return;
    scrollToPosition(o);
}

void ScrollView::takeFocus(const TouchEvent& e) {
    auto keep = shared_from_this();
    if (opts_.isLocked) return;
    // Drags from the finger's present place, so the distance it covered on the child causes no
    // jump.
    beginDrag(e);
    // Reported as a move: the touch began on the child, and a listener that
    // measures from the touch's start sees at once that it became a drag.
    ScrollEvent ev;
    static_cast<TouchEvent&>(ev) = e;
    ev.phase = "moved";
    dispatch(ev);
}

std::shared_ptr<ScrollView> newScrollView(const GroupPtr& parent, const ScrollViewOptions& options) {
    auto sv = std::make_shared<ScrollView>(options);
    sv->build();
    return placeAt(parent, sv, options.at, options.width, options.height);
}

}  // namespace engine::widget
