/*
 * Builds the tour's bottom bar of three buttons and reports a finished press to the listener by
 * its type name. A registry in the runtime holds each bar strongly from creation until its group
 * is removed, while the button handlers hold it weakly. Removing the group, by destroy or
 * otherwise, fires the finalize handler, which drops the listener and the registry entry. Showing
 * and hiding changes only alpha, and isShown reads it back.
 */
#include "View/Tutorial/Views/NavigatorBottomButtons.h"

#include <set>

#include "Assets/Atlas/Tutorial.h"
#include "Model/Font.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"

namespace d = engine::display;
namespace w = engine::widget;

namespace View::Tutorial::Views {

namespace {

constexpr double kW = 96, kH = 50, kGap = 8, kBottom = 10;

// Bars on the display stay alive whoever holds their handle.
struct Live {
    std::set<std::shared_ptr<NavigatorBottomButtons>> bars;
};

}  // namespace

std::shared_ptr<NavigatorBottomButtons> NavigatorBottomButtons::create() {
    auto nav = std::make_shared<NavigatorBottomButtons>();
    nav->group = d::newGroup();
    auto sheet = Assets::Atlas::Tutorial().newImageSheet();
    const auto& m = d::screen();
    // The buttons' vertical centre: on a screen 480 high with origin 0 and no bottom inset it is
    // 480 - 10 - 25 = 445.
    double y = m.screenOriginY() + m.actualContentHeight() - kBottom - kH / 2 - m.safeBottom;
    double cx = m.contentCenterX();
    std::weak_ptr<NavigatorBottomButtons> weak = nav;
    auto make = [&](const char* frame, const char* label, d::Color color, const char* type, double x) {
        // An unknown frame name becomes index 0; if the sheet has no frame there, the fixed sizes
        // below stand in.
        int f = Assets::Atlas::Tutorial().getFrameIndex(frame).value_or(0);
        const auto* fr = sheet->frame(f);
        w::ButtonOptions o;
        o.sheet = sheet;
        o.defaultFrame = o.overFrame = f;
        o.width = fr ? fr->width : 308;
        o.height = fr ? fr->height : 138;
        o.label = label;
        o.font = std::string(Font::BOLD);
        o.fontSize = 40;
        o.labelColor = w::StateColors::same(color);
        std::string t = type;
        // Acts only when the touch ends, so one press reports once, but claims every phase.
        o.onEvent = [weak, t](const d::TouchEvent& e) {
            if (e.phase == "ended")
                if (auto s = weak.lock()) {
                    auto fn = s->listener_;  // the call may remove the bar
                    if (fn) fn(t);
                }
            return true;
        };
        auto b = w::newButton(nav->group, o);
        // Built at the frame's size and shrunk, so the label shrinks with it.
        b->xScale = kW / o.width;
        // Each axis has its own factor: a frame of 308 by 138 shrinks by about 0.31 across and
        // 0.36 down to fill 96 by 50.
        b->yScale = kH / o.height;
        b->x = x;
        b->y = y;
        return b;
    };
    nav->buttonclose = make("button-close", "ЗАВЕРШИТЬ\nОБУЧЕНИЕ", {0.07, 0.45, 0.72, 1}, "close", cx);
    // Neighbouring centres lie one width and one gap apart, 96 + 8 = 104 from the middle button.
    nav->buttonnext = make("button-next", "ДАЛЕЕ", {1, 0.988, 0.914, 1}, "next", cx + kGap + kW);
    nav->buttonprevious = make("button-prev", "НАЗАД", {0.07, 0.45, 0.72, 1}, "previous", cx - kGap - kW);
    nav->arrowPrevious = d::newImageFromSheet(nav->group, sheet, Assets::Atlas::Tutorial().getFrameIndex("back").value_or(0), 9, 14);
    nav->arrowPrevious->x = nav->buttonprevious->x - 35;
    nav->arrowPrevious->y = y;
    // Without this entry the bar would be freed once the caller let go of it, and the weak
    // handlers would find nothing.
    engine::runtime().service<Live>().bars.insert(nav);
    nav->group->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto s = weak.lock()) {
            // Clearing the listener releases whatever it captured, such as the tour that owns it.
            // The local s keeps the bar alive while its registry entry goes.
            s->listener_ = {};
            engine::runtime().service<Live>().bars.erase(s);
        }
        return false;
    });
    return nav;
}

// The arrow is a separate image, so it has to follow the "previous" button. A type other than the
// three changes nothing.
void NavigatorBottomButtons::setShown(const std::string& type, bool on) {
    double a = on ? 1 : 0;
    if (type == "close" && buttonclose) buttonclose->alpha = a;
    if (type == "next" && buttonnext) buttonnext->alpha = a;
    if (type == "previous" && buttonprevious) {
        buttonprevious->alpha = a;
        if (arrowPrevious) arrowPrevious->alpha = a;
    }
}

void NavigatorBottomButtons::hideButton(const std::string& type) { setShown(type, false); }
void NavigatorBottomButtons::showButton(const std::string& type) { setShown(type, true); }

bool NavigatorBottomButtons::isShown(const std::string& type) const {
    // Any type other than "close" and "next" is answered for the "previous" button.
    const w::Button* b = type == "close" ? buttonclose.get() : type == "next" ? buttonnext.get() : buttonprevious.get();
    return b && b->alpha > 0;
}

void NavigatorBottomButtons::destroy() {
    // The finalize handler does the rest of the clean-up, so removal by other means ends the same
    // way.
    if (group) group->removeSelf();
}

}  // namespace View::Tutorial::Views
