/*
 * Draws one tutorial step at a time. Creation stacks a faint full-screen rectangle that claims
 * touches, a black masked one and the pointer in a single group. Selecting a step moves the mask,
 * drops the old captions and sends the pointer to its computed place, at once for the first step
 * and gliding for later ones. The captions are laid out from the pointer's own position, so they
 * are made only after it has arrived.
 */
#include "View/Tutorial/Views/Selector.h"

#include <set>

#include "Assets/Atlas/Tutorial.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Transition.h"

namespace d = engine::display;
namespace tr = engine::display::transition;

namespace View::Tutorial::Views {

namespace {
// Holds strong references, so a selector outlives its caller's pointer until the group's finalize
// handler erases it.
struct Live {
    std::set<std::shared_ptr<Selector>> selectors;
};
}  // namespace

// Strict comparison: a box centred exactly on the middle counts as left here, and as upper in
// inLowerHalf.
bool inRightHalf(const Coordinates& c) { return c.x > d::screen().contentCenterX(); }
bool inLowerHalf(const Coordinates& c) { return c.y > d::screen().contentCenterY(); }

// Coordinates x and y are the box's centre. Without a side arrow the pointer goes under an upper
// box and over a lower one: for height 40, a box at y 50 gives y 70, and one at y 400 gives 400 -
// 20 - 100 = 280. In the lower case y, anchorY and yScale belong together and must change
// together.
PointerPlacement pointerPlacement(const TutorialItem& it) {
    const Coordinates& c = it.coordinates;
    bool lower = inLowerHalf(c);
    double s = (it.textPosition == "left" || (it.textPosition.empty() && inRightHalf(c))) ? -1 : 1;
    PointerPlacement p;
    if (it.arrowPosition == "right" || it.arrowPosition == "left") {
        bool right = it.arrowPosition == "right";
        // 50 is half of kPointerSize, so the centred pointer just meets the box's side: x 100 and
        // width 80 give 190 on the right, 10 on the left.
        p.x = right ? c.x + c.width / 2 + 50 : c.x - c.width / 2 - 50;
        p.y = c.y;
        p.anchorX = p.anchorY = 0.5;
        p.rotation = lower ? 270 : 90;
        p.xScale = 1;
        // Mirrored for right in the upper half and left in the lower half; the other two pairs
        // stay at 1.
        p.yScale = (right != lower) ? -1 : 1;
        return p;
    }
    p.x = c.x;
    p.anchorX = 0.5;
    p.xScale = s;
    if (lower) {
        p.y = c.y - c.height / 2 - Selector::kPointerSize;
        p.anchorY = 1;
        p.yScale = -1;
    } else {
        p.y = c.y + c.height / 2;
        p.anchorY = 0;
        p.yScale = 1;
    }
    return p;
}

std::shared_ptr<Selector> Selector::create(const Options& o) {
    auto sel = std::make_shared<Selector>();
    sel->group = d::newGroup(o.parent);
    const auto& m = d::screen();
    double cx = m.screenOriginX() + m.actualContentWidth() / 2, cy = m.screenOriginY() + m.actualContentHeight() / 2;
    auto dim = d::newRect(sel->group, cx, cy, m.actualContentWidth(), m.actualContentHeight());
    dim->setFillColor(0, 0, 0, 0.1);
    dim->addTouchListener([](const d::TouchEvent&) { return true; });
    dim->addTapListener([](const d::TapEvent&) { return true; });
    sel->dim = dim;
    auto spot = d::newRect(sel->group, cx, cy, m.actualContentWidth(), m.actualContentHeight());
    spot->setFillColor(0, 0, 0, 1);
    d::setMask(*spot, o.selectMast);
    sel->spot = spot;
    auto sheet = Assets::Atlas::Tutorial().newImageSheet();
    sel->pointer = d::newImageFromSheet(sel->group, sheet, Assets::Atlas::Tutorial().getFrameIndex("cursor").value_or(0),
                                        kPointerSize, kPointerSize);
    sel->pointer->anchorX = sel->pointer->anchorY = 0;
    // Alive while on the display; its finalize stops the pointer's glide.
    auto& live = engine::runtime().service<Live>().selectors;
    live.insert(sel);
    // The handler sits on a group the selector owns, so a strong capture would make a cycle.
    std::weak_ptr<Selector> weak = sel;
    sel->group->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto s = weak.lock()) {
            if (s->pointer) tr::cancel(s->pointer);
            // The set may hold the last other reference; the local s keeps the selector alive
            // until the handler is done.
            engine::runtime().service<Live>().selectors.erase(s);
        }
        return false;
    });
    return sel;
}

void Selector::selectItem(const TutorialItem& item) {
    if (!group || group->isRemoved()) return;
    const auto& m = d::screen();
    const Coordinates& c = item.coordinates;
    double glide = selected_ ? kGlideMs : 0;
    selected_ = true;
    // The mask offset counts from the rectangle's centre, hence half the screen is subtracted: x
    // 100 on a width of 320 gives -60. The scale is relative to kMaskSize, so a box 75 wide gives
    // 0.5.
    spot->maskX = c.x - m.actualContentWidth() / 2;
    spot->maskY = c.y - m.actualContentHeight() / 2;
    spot->maskScaleX = c.width / kMaskSize;
    spot->maskScaleY = c.height / kMaskSize;
    if (caption) caption->removeSelf();
    if (captionAdditional) captionAdditional->removeSelf();
    caption.reset();
    captionAdditional.reset();
    PointerPlacement p = pointerPlacement(item);
    std::map<std::string, double> to = {{"x", p.x + m.screenOriginX()}, {"y", p.y + m.screenOriginY()},
                                        {"anchorX", p.anchorX}, {"anchorY", p.anchorY},
                                        {"xScale", p.xScale},   {"yScale", p.yScale},
                                        {"rotation", p.rotation}};
    // An earlier glide may still be running; two transitions must not drive the pointer together.
    tr::cancel(pointer);
    std::weak_ptr<Selector> weak = weak_from_this();
    if (glide <= 0) {
        for (const auto& [k, v] : to) pointer->setProperty(k, v);
        showCaptions(item);
        return;
    }
    auto prm = tr::params(to, glide);
    // The captions follow the pointer; the selector may be gone by then.
    prm.onComplete = [weak, item](const d::Ptr&) {
        auto self = weak.lock();
        if (!self || !self->group || self->group->isRemoved()) return;
        self->showCaptions(item);
    };
    tr::to(pointer, prm);
}

void Selector::showCaptions(const TutorialItem& it) {
    const Coordinates& c = it.coordinates;
    bool lower = inLowerHalf(c);
    double px = pointer->x, py = pointer->y;
    double dx = it.xOffsetText, dy = it.yOffsetText;
    auto make = [&](const std::string& s, double size) {
        d::TextOptions to;
        to.text = s;
        to.width = it.textWidth;
        to.fontSize = size;
        auto t = d::newText(group, to);
        t->setFillColor(1, 1, 1, 1);
        return t;
    };
    caption = make(it.textGeneral, 14);
    if (it.textAdditional) captionAdditional = make(*it.textAdditional, 10);
    auto place = [](const std::shared_ptr<d::TextObject>& t, double ax, double x, double ay, double y) {
        t->anchorX = ax;
        t->anchorY = ay;
        t->x = x;
        t->y = y;
    };
    // With no position the captions stand to one side of the pointer with their near edge
    // kCaptionGap away: pointer x 200 and side left put the right edge at 150. With a position
    // they are centred instead.
    if (it.position.empty()) {
        bool left = it.textPosition == "left" || (it.textPosition.empty() && inRightHalf(c));
        double h = left ? -kCaptionGap : kCaptionGap, ax = left ? 1 : 0, x = px + h + dx;
        std::string align = left ? "right" : "left";
        caption->setAlign(align);
        if (captionAdditional) captionAdditional->setAlign(align);
        if (lower && captionAdditional) {
            // Stacked upwards from the bottom, so the additional text goes first and its height
            // lifts the main one: pointer y 300, no offset and height 20 give bottom edges at 400
            // and 380.
            place(captionAdditional, ax, x, 1, py + 100 + dy);
            place(caption, ax, x, 1, py + 100 + dy - captionAdditional->height());
        } else if (lower) {
            place(caption, ax, x, 1, py + 50 + dx);
        } else {
            place(caption, ax, x, 0, py + 50 + dx);
            if (captionAdditional) place(captionAdditional, ax, x, 0, py + 50 + dx + caption->height());
        }
        return;
    }
    double x = px + (it.position == "right" ? 50 : -50) + dx;
    caption->setAlign("center");
    if (captionAdditional) captionAdditional->setAlign("center");
    if (lower) {
        if (captionAdditional) {
            place(captionAdditional, 0.5, x, 1, py - 50 + dx);
            place(caption, 0.5, x, 1, py - 50 + dx - captionAdditional->height());
        } else {
            place(caption, 0.5, x, 1, py - 50 + dx);
        }
    } else {
        place(caption, 0.5, x, 0, py + 50 + dx);
        if (captionAdditional) place(captionAdditional, 0.5, x, 0, py + 50 + dx + caption->height());
    }
}

// The group handle is not reset, so the isRemoved test in selectItem is what turns later calls
// into no-ops.
void Selector::destroy() {
    if (pointer) tr::cancel(pointer);
    if (group) group->removeSelf();
}

}  // namespace View::Tutorial::Views
