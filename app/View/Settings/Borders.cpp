/*
 * Draws two black bars into one group kept in a per-run service, so create, setVisible and group
 * all work on the same state. Whichever of them runs first makes the group and captures the screen
 * metrics; later calls reuse both.
 */
#include "View/Settings/Borders.h"

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"

namespace View::Settings::Borders {

namespace display = engine::display;

namespace {

// The insets are those of the moment the module is first used, as the bars
// never move afterwards.
struct State {
    display::ScreenMetrics metrics = display::screen();
    display::GroupPtr group = display::newGroup(display::stage().topLayer);
};

State& state() { return engine::runtime().service<State>(); }

display::Ptr bar(const display::GroupPtr& parent, double left, double top, double w, double h) {
    auto r = display::newRect(parent, 0, 0, w, h);
    // With both anchors at 0, x and y mean the bar's top left corner.
    r->anchorX = 0;
    r->anchorY = 0;
    r->x = left;
    r->y = top;
    r->setFillColor(0, 0, 0);
    return r;
}

}  // namespace

void create() {
    auto& s = state();
    const auto& m = s.metrics;
    s.group->removeAll();
    s.group->toFront();
    bar(s.group, m.screenOriginX(), m.screenOriginY(), m.actualContentWidth(), m.safeTop)->name = "borders:top";
    // Starts where the safe area ends and is a whole screen tall, so it covers the bottom inset
    // whatever its size.
    bar(s.group, m.screenOriginX(), m.screenOriginY() + m.safeTop + m.safeActualContentHeight(),
        m.actualContentWidth(), m.actualContentHeight())
        ->name = "borders:bottom";
}

void setVisible(bool shown) { state().group->isVisible = shown; }

const display::GroupPtr& group() { return state().group; }

}  // namespace View::Settings::Borders
