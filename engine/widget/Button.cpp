/*
 * Builds a button from two overlapping views and a label, and runs its press as a small state
 * machine. Both views stay in the group and showOver switches which one is visible. A press sets
 * tracking_ and finger_ and takes the touch focus; it ends by release, by cancellation, by
 * disabling the button or by handing the finger to an enclosing scroll view. The build step must
 * run before any other method, since the views and the label are null until then.
 */
#include "engine/widget/Button.h"

#include <cmath>

#include "engine/display/Touch.h"
#include "engine/widget/ScrollView.h"

namespace engine::widget {

using namespace engine::display;

Button::Button(const ButtonOptions& o) : opts_(o), enabled_(o.isEnabled) { id = o.id; }

void Button::build() {
    // shared_from_this needs a shared_ptr that already owns the button, so this work cannot be
    // done in the constructor.
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const auto& o = opts_;
    if (!o.defaultFile.empty()) {
        std::shared_ptr<ImageObject> d = o.width > 0 && o.height > 0
                                             ? newImageRect(self, o.defaultFile, o.baseDir, o.width, o.height)
                                             : newImage(self, o.defaultFile, o.baseDir);
        const std::string& overFile = o.overFile.empty() ? o.defaultFile : o.overFile;
        // The pressed image is forced to the resting image's size, so the button does not change
        // size when pressed.
        auto v = newImageRect(self, overFile, o.baseDir, d->width(), d->height());
        default_ = d;
        overView_ = v;
    } else if (o.sheet && o.defaultFrame > 0) {
        auto d = o.width > 0 && o.height > 0 ? newImageFromSheet(self, o.sheet, o.defaultFrame, o.width, o.height)
                                             : newImageFromSheet(self, o.sheet, o.defaultFrame);
        int of = o.overFrame > 0 ? o.overFrame : o.defaultFrame;
        default_ = d;
        overView_ = newImageFromSheet(self, o.sheet, of, d->width(), d->height());
    } else {
        // A rounded rectangle without a radius gets 10; any other shape ignores cornerRadius and
        // is drawn with square corners.
        double r = o.shape == "roundedRect" ? (o.cornerRadius > 0 ? o.cornerRadius : 10) : 0;
        // The first pass makes the resting look and the second the pressed one.
        for (int look = 0; look < 2; ++look) {
            auto shape = r > 0 ? newRoundedRect(self, 0, 0, o.width, o.height, r) : newRect(self, 0, 0, o.width, o.height);
            const Color& f = look ? o.fillColor.over : o.fillColor.normal;
            const Color& s = look ? o.strokeColor.over : o.strokeColor.normal;
            shape->setFillColor(f);
            shape->strokeWidth = o.strokeWidth;
            shape->setStrokeColor(s.r, s.g, s.b, s.a);
            (look ? overView_ : default_) = shape;
        }
    }
    default_->x = default_->y = overView_->x = overView_->y = 0;
    // The size is read back from the resting view, so a button given no width or height takes the
    // image's or frame's own.
    w_ = default_->width();
    h_ = default_->height();
    TextOptions t;
    t.text = o.label;
    t.font = o.font;
    t.fontSize = o.fontSize;
    t.align = o.labelAlign;
    label_ = newText(self, t);
    placeLabel();
    showOver(false);
    addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

// Positions count from the button's centre: on a button 100 wide, a left-aligned label with offset
// 8 has its left edge at -42. The anchor keeps that edge fixed when the text changes length.
void Button::placeLabel() {
    const auto& o = opts_;
    if (o.labelAlign == "left") {
        label_->anchorX = 0;
        label_->x = -w_ / 2 + o.labelXOffset;
    } else if (o.labelAlign == "right") {
        label_->anchorX = 1;
        label_->x = w_ / 2 + o.labelXOffset;
    } else {
        label_->anchorX = 0.5;
        label_->x = o.labelXOffset;
    }
    label_->y = o.labelYOffset;
}

void Button::showOver(bool on) {
    over_ = on;
    default_->isVisible = !on;
    overView_->isVisible = on;
    label_->setFillColor(on ? opts_.labelColor.over : opts_.labelColor.normal);
}

void Button::setLabel(const std::string& text) {
    label_->setText(text);
    placeLabel();
}

std::string Button::getLabel() const { return label_->text(); }

void Button::setEnabled(bool on) {
    enabled_ = on;
    // Disabling during a press drops it without calling a listener. The focus is released only if
    // this button still holds it, so another object's claim on the finger survives.
    if (!on && tracking_) {
        tracking_ = false;
        showOver(false);
        if (touch::focus(finger_) == this) touch::setFocus(nullptr, finger_);
    }
}

void Button::report(const ButtonListener& fn, const TouchEvent& e) {
    if (!fn) return;
    // The event is const and shared, so the target is set on a copy. The listener's return value
    // is ignored; onTouch alone decides whether the touch is taken.
    TouchEvent ev = e;
    ev.target = this;
    fn(ev);
}

bool Button::onTouch(const TouchEvent& e) {
    if (!enabled_) return true;
    if (e.phase == "began") {
        tracking_ = true;
        finger_ = e.id;
        touch::setFocus(this, e.id);
        showOver(true);
        report(opts_.onPress, e);
        report(opts_.onEvent, e);
        return true;
    }
    // After a press was dropped or handed over, the finger's remaining phases are swallowed
    // without a report.
    if (!tracking_) return true;
    if (e.phase == "moved") {
        bool within = isWithin(*this, e.x, e.y);
        // Inside a scroll view a drag belongs to the list, not to the button.
        if (ScrollView* sv = enclosingScrollView(this)) {
            // Only a direction the view can scroll in counts, and the move must exceed the
            // threshold: from x 100, reaching 110 is still a press and 111 is a drag.
            bool dragX = !sv->horizontalScrollDisabled() && std::abs(e.x - e.xStart) > kDragThreshold;
            bool dragY = !sv->verticalScrollDisabled() && std::abs(e.y - e.yStart) > kDragThreshold;
            if ((dragX || dragY || !within) && !sv->isLocked()) {
                tracking_ = false;
                showOver(false);
                sv->takeFocus(e);
                return true;
            }
        }
        showOver(within);
        report(opts_.onEvent, e);
        return true;
    }
    // "ended" or "cancelled"
    tracking_ = false;
    // A cancelled touch never counts as a release, even when it ends on the button.
    bool within = e.phase == "ended" && isWithin(*this, e.x, e.y);
    showOver(false);
    // The press state and the focus are cleared before the listeners run, so a listener that
    // disables the button finds no press left to undo.
    touch::setFocus(nullptr, e.id);
    if (within) report(opts_.onRelease, e);
    report(opts_.onEvent, e);
    return true;
}

std::shared_ptr<Button> newButton(const GroupPtr& parent, const ButtonOptions& options) {
    auto b = std::make_shared<Button>(options);
    b->build();
    // Placement needs the built size: with left 20 and a width of 100 the centre goes to x = 70.
    return placeAt(parent, b, options.at, b->width(), b->height());
}

}  // namespace engine::widget
