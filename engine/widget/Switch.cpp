/*
 * Draws a switch as two stacked views, one for each state, and shows the one that matches on_.
 * build() picks sheet frames, a sliding knob, a radio circle or a tick box, and show() is the
 * single step that brings the picture in line with on_. Both setState() and a completed tap change
 * on_ first and then call show(), but only touches reach the listeners. A touch can also leave the
 * switch for an enclosing scroll view.
 */
#include "engine/widget/Switch.h"

#include <cmath>

#include "engine/display/Touch.h"
#include "engine/display/Transition.h"
#include "engine/widget/ScrollView.h"

namespace engine::widget {

using namespace engine::display;

namespace {
const Color kOnColor{0.2, 0.6, 1, 1};
const Color kOffColor{0.78, 0.78, 0.8, 1};
}  // namespace

Switch::Switch(const SwitchOptions& o) : opts_(o), on_(o.initialSwitchState) { id = o.id; }

void Switch::build() {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const auto& o = opts_;
    // A sheet with both frames overrides the style's drawing, though a "radio" style still
    // excludes its siblings. Without a given size, the off frame's logical size serves for both
    // images.
    if (o.sheet && o.frameOn > 0 && o.frameOff > 0) {
        const SheetFrame* f = o.sheet->frame(o.frameOff);
        w_ = o.width > 0 ? o.width : (f ? f->logicalWidth() : 0);
        h_ = o.height > 0 ? o.height : (f ? f->logicalHeight() : 0);
        offView_ = newImageFromSheet(self, o.sheet, o.frameOff, w_, h_);
        onView_ = newImageFromSheet(self, o.sheet, o.frameOn, w_, h_);
    } else if (o.style == "onOff") {
        w_ = o.width > 0 ? o.width : 60;
        h_ = o.height > 0 ? o.height : 30;
        auto off = newRoundedRect(self, 0, 0, w_, h_, h_ / 2);
        off->setFillColor(kOffColor);
        auto on = newRoundedRect(self, 0, 0, w_, h_, h_ / 2);
        on->setFillColor(kOnColor);
        offView_ = off;
        onView_ = on;
        auto knob = newCircle(self, 0, 0, h_ / 2 - 2);
        knob->setFillColor(1, 1, 1);
        knob_ = knob;
    } else {
        w_ = o.width > 0 ? o.width : 30;
        h_ = o.height > 0 ? o.height : 30;
        double s = std::min(w_, h_);
        if (o.style == "radio") {
            auto off = newCircle(self, 0, 0, s / 2 - 1);
            off->setFillColor(1, 1, 1);
            off->strokeWidth = 2;
            off->setStrokeColor(kOffColor.r, kOffColor.g, kOffColor.b);
            auto on = newCircle(self, 0, 0, s / 2 - 1);
            on->setFillColor(1, 1, 1);
            on->strokeWidth = 2;
            on->setStrokeColor(kOnColor.r, kOnColor.g, kOnColor.b);
            offView_ = off;
            onView_ = on;
            auto dot = newCircle(self, 0, 0, s / 4);
            dot->setFillColor(kOnColor);
            mark_ = dot;
        } else {
            auto off = newRoundedRect(self, 0, 0, s - 2, s - 2, s / 8);
            off->setFillColor(1, 1, 1);
            off->strokeWidth = 2;
            off->setStrokeColor(kOffColor.r, kOffColor.g, kOffColor.b);
            auto on = newRoundedRect(self, 0, 0, s - 2, s - 2, s / 8);
            on->setFillColor(kOnColor);
            offView_ = off;
            onView_ = on;
            auto tick = newLine(self, -s * 0.25, 0, -s * 0.07, s * 0.2);
            // With s at 30 the tick runs from (-7.5, 0) through (-2.1, 6) to (8.1, -6.6).
            tick->append(s * 0.52, -s * 0.22);  // relative to the line's first point
            tick->strokeWidth = std::max(2.0, s / 10);
            tick->setStrokeColor(1, 1, 1);
            mark_ = tick;
        }
    }
    show(false, {});
    addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

void Switch::show(bool animated, std::function<void()> onComplete) {
    onView_->isVisible = on_;
    offView_->isVisible = !on_;
    if (mark_) mark_->isVisible = on_;
    if (knob_) {
        // The knob's centre stops half a height from either end: 15 or -15 for a 60 by 30 switch.
        double kx = on_ ? w_ / 2 - h_ / 2 : -w_ / 2 + h_ / 2;
        // Ends an earlier slide first, or it would keep moving the knob away from the new state.
        transition::cancel(knob_);
        if (animated) {
            auto p = transition::params({{"x", kx}}, 200, "outQuad");
            if (onComplete) p.onComplete = [onComplete](const Ptr&) { onComplete(); };
            transition::to(knob_, p);
            return;
        }
        knob_->x = kx;
    }
    // Without a knob there is nothing to slide, so onComplete runs at once even when animation was
    // asked for.
    if (onComplete) onComplete();
}

void Switch::setState(const SetStateOptions& s) {
    on_ = s.isOn;
    if (on_ && opts_.style == "radio") excludeOthers();
    show(s.isAnimated, s.onComplete);
}

// Radio switches form a group simply by sharing a parent. Turning one off through setState() can't
// come back here, because that call excludes others only when switching on.
void Switch::excludeOthers() {
    Group* p = parent();
    if (!p) return;
    for (const auto& c : p->children())
        if (auto* other = dynamic_cast<Switch*>(c.get());
            other && other != this && other->style() == "radio" && other->isOn())
            other->setState({false, false, {}});
}

void Switch::report(const ButtonListener& fn, const TouchEvent& e) {
    if (!fn) return;
    TouchEvent ev = e;
    ev.target = this;
    fn(ev);
}

bool Switch::onTouch(const TouchEvent& e) {
    // Keeps the switch alive through the listeners, which may remove it.
    auto keep = shared_from_this();
    if (e.phase == "began") {
        tracking_ = true;
        touch::setFocus(this, e.id);
        report(opts_.onEvent, e);
        return true;
    }
    // After the finger has gone to a scroll view, the rest of the touch is swallowed without a
    // report or a toggle.
    if (!tracking_) return true;
    if (e.phase == "moved") {
        if (ScrollView* sv = enclosingScrollView(this); sv && !sv->isLocked()) {
            // Only movement along an axis the view can scroll hands the touch over, so a sideways
            // slip in a vertical list still counts as a tap. The distance is taken from the
            // touch's start, not the last move.
            bool dragX = !sv->horizontalScrollDisabled() && std::abs(e.x - e.xStart) > kDragThreshold;
            bool dragY = !sv->verticalScrollDisabled() && std::abs(e.y - e.yStart) > kDragThreshold;
            if (dragX || dragY) {
                tracking_ = false;
                sv->takeFocus(e);
                return true;
            }
        }
        report(opts_.onEvent, e);
        return true;
    }
    tracking_ = false;
    touch::setFocus(nullptr, e.id);
    // A release outside, or any phase other than "ended", leaves the state alone but is still
    // reported to onEvent below.
    if (e.phase == "ended" && isWithin(*this, e.x, e.y)) {
        if (opts_.style == "radio") {
            // Tapping a radio switch that is on keeps it on; the other styles toggle.
            on_ = true;
            excludeOthers();
        } else {
            on_ = !on_;
        }
        show(opts_.style == "onOff", {});
        // on_ is already updated here, so the listeners read the new state. Both run on release,
        // press first, then onEvent.
        report(opts_.onPress, e);
        report(opts_.onRelease, e);
    }
    report(opts_.onEvent, e);
    return true;
}

std::shared_ptr<Switch> newSwitch(const GroupPtr& parent, const SwitchOptions& options) {
    auto s = std::make_shared<Switch>(options);
    s->build();
    // Built before it is placed, since build() works out the size when the options leave it open.
    return placeAt(parent, s, options.at, s->width(), s->height());
}

}  // namespace engine::widget
