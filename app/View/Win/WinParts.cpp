/*
 * Makes the pieces that the win screens are put together from, each added to the parent group the
 * caller passes. Drawing order follows the order of the calls, so the shading has to come first,
 * then the window, then what lies on it. The window call also returns its measured edges, and the
 * callers place everything else from those. The two cup functions share one helper that tints,
 * places and starts the rays.
 */
#include "View/Win/WinParts.h"

#include "Libs/Rays/rays.h"
#include "Model/Font.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"

namespace View::Win::parts {

namespace display = engine::display;

void shading(const display::GroupPtr& parent) {
    const auto& m = display::screen();
    // Uses the actual screen size, so the strips outside the content area are shaded too.
    auto r = display::newRect(parent, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                              m.actualContentHeight());
    const auto& c = Const::WINDOW_SHADING_COLOR;
    r->setFillColor(c.r, c.g, c.b, c.a);
    // Hit testing is switched on by itself, and both listeners return true to stop touches and
    // taps from going further down.
    r->isHitTestable = true;
    r->addTouchListener([](const display::TouchEvent&) { return true; });
    r->addTapListener([](const display::TapEvent&) { return true; });
}

Window window(const display::GroupPtr& parent) {
    const auto& m = display::screen();
    // Content of 320 x 480 centred at (160, 240) gives a window of 288 x 432 with its top at 24,
    // bottom at 456 and left at 16.
    Window w{m.contentCenterX(), m.contentCenterY(), 0.9 * m.contentWidth, 0.9 * m.contentHeight, 0, 0, 0, nullptr};
    w.top = w.cy - w.h / 2;
    w.bottom = w.cy + w.h / 2;
    w.left = w.cx - w.w / 2;
    auto r = display::newRoundedRect(parent, w.cx, w.cy, w.w, w.h, 10);
    r->fill = display::imagePaint("Images/background-win.png");
    w.rect = r;
    return w;
}

namespace {

// The rays in the win screens' light blue, placed and turning.
void showRaysAt(const display::GroupPtr& parent, rays::Backdrop& backdrop, double x, double y) {
    parent->insert(backdrop.group);
    backdrop.group->x = x;
    backdrop.group->y = y;
    // An image the backdrop does not have is skipped. The tint is about 0.55 red, 0.98 green and
    // full blue.
    for (const auto& img : {backdrop.rays1, backdrop.rays2, backdrop.hotspot})
        if (img) img->setFillColor(140 / 255.0, 251 / 255.0, 1, 1);
    backdrop.show();
}

}  // namespace

void cupWithRays(const display::GroupPtr& parent, double x, double y, double h) {
    // The rays group is drawn scaled down: the cup is made larger by as much.
    auto backdrop = rays::init();
    // With a group scale of 0.5 and h = 100 the cup is made 200 high and appears 100 high. A scale
    // of zero or less counts as 1, which keeps the division valid.
    const double k = backdrop->group->xScale > 0 ? backdrop->group->xScale : 1;
    auto cup = display::newImageRect(nullptr, "Images/win-cup.png", display::BaseDir::Resource, h / k * 482 / 448, h / k);
    backdrop->group->insert(backdrop->group->numChildren(), cup);
    cup->x = cup->y = 0;
    // The cup is handed over as the item before showRaysAt starts the backdrop.
    backdrop->item = cup;
    showRaysAt(parent, *backdrop, x, y);
}

// Here the cup is a child of the parent and not of the rays group, so it needs no correction for
// the group's scale. It is added after the rays and therefore covers them.
void stillCupOverRays(const display::GroupPtr& parent, double x, double y, double h) {
    auto backdrop = rays::init();
    showRaysAt(parent, *backdrop, x, y);
    auto cup = display::newImageRect(parent, "Images/win-cup.png", display::BaseDir::Resource, h * 482 / 448, h);
    cup->x = x;
    cup->y = y;
}

std::shared_ptr<display::TextObject> text(const display::GroupPtr& parent, const std::string& s, bool bold,
                                          double size, double width, const std::string& align) {
    display::TextOptions o;
    o.text = s;
    o.font = std::string(bold ? Font::BOLD : Font::REGULAR);
    o.fontSize = size;
    o.width = width;
    o.align = align;
    return display::newText(parent, o);
}

void shadowUnder(const std::shared_ptr<display::TextObject>& t) {
    auto* parent = t->parent();
    // A text outside any group has no place to put a copy.
    if (!parent) return;
    display::TextOptions o;
    o.text = t->text();
    o.font = t->font();
    o.fontSize = t->fontSize();
    // The same wrap width and alignment make the copy break its lines where the text does.
    o.width = t->wrapWidth();
    o.align = t->align();
    auto s = std::make_shared<display::TextObject>(o);
    // The copy takes the text's own index, so it is drawn before the text. It is a snapshot:
    // changing or moving the text later leaves the copy as it was.
    parent->insert(t->indexInParent(), s);
    s->anchorX = t->anchorX;
    s->anchorY = t->anchorY;
    s->x = t->x + 1;
    s->y = t->y + 1;
    s->rotation = t->rotation;
    s->setFillColor(0.25, 0.3, 0.35, 0.8);
}

std::shared_ptr<engine::widget::Button> button(const display::GroupPtr& parent, const std::string& id,
                                               const std::string& label, double x, double y, double labelSize,
                                               display::Color labelColor, engine::widget::ButtonListener fn,
                                               const std::string& file, const std::string& overFile) {
    engine::widget::ButtonOptions o;
    o.id = id;
    o.defaultFile = file;
    // Without a second picture the pressed button looks the same as the idle one; the label colour
    // is the same in both states too.
    o.overFile = overFile.empty() ? file : overFile;
    o.width = 128;
    o.height = 32;
    o.at.x = x;
    o.at.y = y;
    o.label = label;
    o.font = std::string(Font::BOLD);
    o.fontSize = labelSize;
    o.labelColor = engine::widget::StateColors{labelColor, labelColor};
    o.onEvent = std::move(fn);
    return engine::widget::newButton(parent, o);
}

}  // namespace View::Win::parts
