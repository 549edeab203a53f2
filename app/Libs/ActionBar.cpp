/*
 * Builds the bar as one display group and adds buttons and texts to it in the group's own
 * coordinates, where 0, 0 is the panel's top left corner. create() places the group under the safe
 * area, so the later calls need only an x within the bar. clean() empties the group but keeps it
 * for new content, while destroy() gives it up, after which the add calls return null.
 */
#include "Libs/ActionBar.h"

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Transition.h"
#include "engine/native/Native.h"

namespace d = engine::display;
namespace tr = engine::display::transition;

namespace {

// The safe-area insets, read once per run.
struct Insets {
    bool read = false;
    double top = 0, left = 0;
};

// The insets live in a runtime service and are read from the screen at the first call only, so a
// later change of the safe area is not picked up.
const Insets& insets() {
    auto& s = engine::runtime().service<Insets>();
    if (!s.read) {
        s.read = true;
        s.top = d::screen().safeTop;
        s.left = d::screen().safeLeft;
    }
    return s;
}

double visibleWidth() { return d::screen().actualContentWidth(); }

}  // namespace

std::shared_ptr<ActionBar> ActionBar::create(const Options& o) {
    auto bar = std::make_shared<ActionBar>();
    bar->group = d::newGroup();
    const double w = visibleWidth();
    if (!o.backGroundImg.empty()) {
        auto img = d::newImageRect(bar->group, o.backGroundImg, d::BaseDir::Resource, w, kHeight);
        bar->panel = img;
    } else {
        auto rect = d::newRect(bar->group, 0, 0, w, kHeight);
        rect->setFillColor(o.color.value_or(d::Color{1, 1, 1, 1}));
        bar->panel = rect;
    }
    // The zero anchors make the panel grow right and down from the group's origin, which the slot
    // positions of buttons and texts rely on.
    bar->panel->anchorX = bar->panel->anchorY = 0;
    bar->panel->x = bar->panel->y = 0;
    // A touch on the bar that no button takes ends here.
    bar->group->addTouchListener([](const d::TouchEvent&) { return true; });
    // The shadow needs both the sheet and the frame number; with one of them missing, the bar is
    // built without it and shadow stays null.
    if (o.spriteSheet && o.frameShadow) {
        auto sh = d::newImageFromSheet(bar->group, o.spriteSheet, *o.frameShadow, w, 4);
        sh->anchorY = 0;
        // The strip starts at the panel's lower edge, y 46, and is 4 high. Its x takes the group's
        // own offset away from the content centre: with centre 160, origin -20 and left inset 0 it
        // is 180, which lands on 160 once the group stands at -20.
        sh->y = kHeight;
        // Centred on the content centre, in the bar's own coordinates.
        sh->x = d::screen().contentCenterX() - (d::screen().screenOriginX() + insets().left);
        bar->shadow = sh;
    }
    bar->group->x = d::screen().screenOriginX() + insets().left;
    bar->group->y = d::screen().screenOriginY() + insets().top;
    return bar;
}

// Returns a widget button when enabled and a plain rectangle when disabled, so callers must not
// count on the concrete type. The disabled form drops onEvent.
d::Ptr ActionBar::addButton(double x, const Images& images, bool isDisabled, engine::widget::ButtonListener onEvent) {
    if (!group) return nullptr;
    if (!isDisabled) {
        engine::widget::ButtonOptions bo;
        bo.id = "actionbar:" + images.defaultFile;
        bo.at.left = x;
        bo.at.top = 0;
        bo.width = kButtonSize;
        bo.height = kButtonSize;
        bo.defaultFile = images.defaultFile;
        bo.overFile = images.overFile;
        bo.onEvent = std::move(onEvent);
        auto button = engine::widget::newButton(group, bo);
        // The button has a separate view for each state, and both are tinted so that the colour
        // does not jump when it is pressed.
        if (images.tint) {
            for (const auto& view : {button->defaultView(), button->overView()})
                if (view) view->setFillColor(*images.tint);
        }
        return button;
    }
    // Rectangles are placed by their centre, unlike the button above, which takes its left and
    // top. For x = 100 the centre is 123 and the slot runs from 100 to 146.
    auto rect = d::newRect(group, x + kHalfButton, kHalfButton, kButtonSize, kButtonSize);
    rect->fill = d::imagePaint(images.defaultFile, d::BaseDir::Resource);
    if (images.tint) rect->fill.color = *images.tint;
    rect->effect = d::Effect{"filter.grayscale", {}};
    rect->addTapListener([](const d::TapEvent&) {
        engine::native::showAlert(ActionBarTexts::kDisabledTitle, ActionBarTexts::kDisabledMessage,
                                  {ActionBarTexts::kDisabledButton});
        return true;
    });
    return rect;
}

std::shared_ptr<d::ImageObject> ActionBar::addFrameButton(double x, const d::SheetPtr& sheet, int frame,
                                                          d::TouchListener listener) {
    if (!group) return nullptr;
    auto img = d::newImageFromSheet(group, sheet, frame, kButtonSize, kButtonSize);
    img->x = x + kHalfButton;
    img->y = kHalfButton;
    if (listener) img->addTouchListener(std::move(listener));
    return img;
}

std::shared_ptr<d::TextObject> ActionBar::addStaticText(const std::string& text, double x,
                                                        const StaticTextOptions& o) {
    if (!group) return nullptr;
    d::TextOptions to;
    to.text = text;
    to.font = o.font;
    to.fontSize = o.fontSize;
    auto t = d::newText(group, to);
    // anchorX chooses which point of the text lies at x: 0 is its left edge, 0.5 its middle and 1
    // its right edge.
    t->anchorX = o.anchorX;
    t->anchorY = 0.5;
    t->x = x;
    t->y = kHalfButton;
    t->setFillColor(o.color);
    return t;
}

std::shared_ptr<d::TextObject> ActionBar::addDynamicText(const std::string& text, double x,
                                                         const DynamicTextOptions& o) {
    if (!group) return nullptr;
    d::TextOptions to;
    to.text = text;
    to.font = o.font;
    to.fontSize = o.fontSize;
    to.width = o.width;
    to.height = o.height;
    to.align = o.align;
    auto t = d::newText(group, to);
    // Here x is the left edge of the text box. With the default width 34, height 10 and font size
    // 8, the centre is at x + 17 and y = 23 + 5 - 4 = 24. The top of the box is then 19, half a
    // font size above the bar's middle, and stays there for a greater height.
    t->x = x + o.width / 2;
    t->y = kHalfButton + o.height / 2 - o.fontSize / 2;
    t->setFillColor(o.color);
    return t;
}

void ActionBar::blink(const d::Ptr& target) {
    if (!target) return;
    // The timer holds only a weak pointer, so a pending blink does not keep the object alive.
    // isRemoved() covers an object that has left the display but is still held elsewhere.
    d::WeakPtr weak = target;
    engine::runtime().performWithDelay(
        300,
        [weak](const engine::TimerEvent&) {
            auto obj = weak.lock();
            if (!obj || obj->isRemoved()) return;
            // The third and last tick comes at 900 ms; its fade out ends at 1200 and the fade in
            // that follows at 1500.
            auto p = tr::params({{"alpha", 0}}, 300);
            p.onComplete = [](const d::Ptr& o) { tr::to(o, tr::params({{"alpha", 1}}, 300)); };
            tr::to(obj, p);
        },
        3, target.get());
}

// Children are numbered from 1, so child(numChildren()) is the last one, and the loop takes them
// off from the end. The group keeps its place and its touch listener.
void ActionBar::clean() {
    if (!group) return;
    while (group->numChildren() > 0) group->child(group->numChildren())->removeSelf();
    panel.reset();
    shadow.reset();
}

// Calling it twice is harmless, since the second call finds no group and only resets empty
// pointers.
void ActionBar::destroy() {
    if (group) group->removeSelf();
    group.reset();
    panel.reset();
    shadow.reset();
}
