/*
 * Tests switches, tab bars and progress views, driven by touches on the virtual clock and by calls
 * from code. A recurring question is which changes run listeners: a touch does, while setState on
 * a switch does not, and a tab bar does so on request. For animated controls the value changes at
 * once and the drawing follows as the clock advances, so these tests check both before and after a
 * wait. The sheet tests draw from generated PNGs cut into frames and check the pieces through the
 * control's children.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/widget/ProgressView.h"
#include "engine/widget/Switch.h"
#include "engine/widget/TabBar.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

using ControlsTest = WidgetTest;

TEST_F(ControlsTest, RadiosOfOneGroupExcludeEachOther) {
    // The parent group is what binds radios together, so the lone radio in the other group must
    // never be affected.
    auto group = newGroup();
    auto other = newGroup();
    std::vector<std::string> pressed;
    std::vector<std::shared_ptr<Switch>> radios;
    for (int i = 0; i < 3; ++i) {
        SwitchOptions o;
        o.id = "r" + std::to_string(i + 1);
        o.style = "radio";
        // Centres fall at x 50, 110 and 170, the places tapped below.
        o.at.x = 50 + 60 * i;
        o.at.y = 100;
        o.initialSwitchState = i == 0;
        o.onPress = [&](const TouchEvent& e) {
            // Relies on the event's target being the switch itself and not one of the pieces it is
            // drawn from.
            auto* s = static_cast<Switch*>(e.target);
            pressed.push_back(s->id + (s->isOn() ? ":on" : ":off"));
            return true;
        };
        radios.push_back(newSwitch(group, o));
    }
    SwitchOptions lone;
    lone.style = "radio";
    lone.at.x = 50;
    lone.at.y = 300;
    lone.initialSwitchState = true;
    auto outside = newSwitch(other, lone);

    tap(110, 100);
    EXPECT_EQ(pressed, (std::vector<std::string>{"r2:on"}));  // the handler sees the new state
    EXPECT_FALSE(radios[0]->isOn());
    EXPECT_TRUE(radios[1]->isOn());
    EXPECT_FALSE(radios[2]->isOn());
    EXPECT_TRUE(outside->isOn());  // another group is left alone
    tap(110, 100);                 // an on radio stays on
    EXPECT_TRUE(radios[1]->isOn());
    tap(170, 100);
    EXPECT_FALSE(radios[1]->isOn());
    EXPECT_TRUE(radios[2]->isOn());

    // Set from code the same: on excludes the others, no listener runs.
    pressed.clear();
    // The fields are the new state, whether to animate, and a callback for the end; here there is
    // no slide and no callback.
    radios[0]->setState({true, false, {}});
    EXPECT_TRUE(radios[0]->isOn());
    EXPECT_FALSE(radios[2]->isOn());
    EXPECT_TRUE(outside->isOn());
    // From code a group may end up with no radio on, which a tap on the selected one cannot bring
    // about.
    radios[0]->setState({false, false, {}});  // off leaves the others as they are
    EXPECT_FALSE(radios[0]->isOn());
    EXPECT_FALSE(radios[1]->isOn());
    EXPECT_TRUE(pressed.empty());
}

TEST_F(ControlsTest, CheckboxAndOnOffToggleOnRelease) {
    for (std::string style : {"checkbox", "onOff"}) {
        SCOPED_TRACE(style);
        SwitchOptions o;
        o.style = style;
        o.at.x = 160;
        o.at.y = 200;
        std::vector<std::string> ev;
        // push_back returns nothing, so the comma operator supplies the true for handled.
        o.onEvent = [&](const TouchEvent& e) { return ev.push_back(e.phase), true; };
        o.onRelease = [&](const TouchEvent& e) { return ev.push_back("release"), true; };
        auto s = newSwitch(nullptr, o);
        down(160, 200);
        EXPECT_FALSE(s->isOn());  // nothing changes until the finger lifts
        up(160, 200);
        EXPECT_TRUE(s->isOn());
        EXPECT_EQ(ev, (std::vector<std::string>{"began", "release", "ended"}));
        down(160, 200);
        up(10, 10);  // lifted elsewhere
        // Still on from the first tap; a toggle here would have turned it off.
        EXPECT_TRUE(s->isOn());
        // The listeners hold references to this round's ev, and the next switch takes the same
        // place, so this one must leave before the round ends.
        s->removeSelf();
    }
}

TEST_F(ControlsTest, SetStateRunsNoListenerAndCompletesAfterTheSlide) {
    SwitchOptions o;
    o.style = "onOff";
    int presses = 0;
    o.onPress = [&](const TouchEvent&) { return ++presses, true; };
    auto s = newSwitch(nullptr, o);
    int done = 0;
    s->setState({true, true, [&] { ++done; }});
    EXPECT_TRUE(s->isOn());
    // The state has already flipped, but the callback waits for the slide, and the clock has not
    // moved yet.
    EXPECT_EQ(done, 0);
    wait(500);
    EXPECT_EQ(done, 1);
    s->setState({false, false, [&] { ++done; }});
    // Without animation the callback runs inside the call, so no wait is needed.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(presses, 0);
}

TEST_F(ControlsTest, SwitchDrawsFromSheetFrames) {
    std::string file = solidPng("switch.png", 80, 20, {0, 0, 0, 255});
    // The 80 x 20 picture is cut into two frames of 40 x 20, numbered from 1.
    auto sheet = newImageSheet(file, BaseDir::Temporary, SheetOptions::fromValue(Value::object(
                                                             {{"width", 40}, {"height", 20}, {"numFrames", 2}})));
    SwitchOptions o;
    o.style = "checkbox";
    o.sheet = sheet;
    o.frameOff = 1;
    o.frameOn = 2;
    // Differs from the frame size on purpose: the options decide the drawn size, so the width
    // below is 39 and not 40.
    o.width = 39;
    o.height = 23;
    auto s = newSwitch(nullptr, o);
    EXPECT_EQ(s->width(), 39);
    // Both looks exist from the start, off first and on second, and a change of state merely swaps
    // which one is visible.
    ASSERT_EQ(s->numChildren(), 2);
    auto* off = dynamic_cast<ImageObject*>(s->child(1).get());
    auto* on = dynamic_cast<ImageObject*>(s->child(2).get());
    ASSERT_TRUE(off && on);
    EXPECT_EQ(off->frame(), 1);
    EXPECT_EQ(on->frame(), 2);
    EXPECT_TRUE(off->isVisible);
    EXPECT_FALSE(on->isVisible);
    s->setState({true, false, {}});
    EXPECT_FALSE(off->isVisible);
    EXPECT_TRUE(on->isVisible);
}

TEST_F(ControlsTest, TabBarSelectsByTouchAndFromCode) {
    std::vector<std::string> log;
    TabBarOptions o;
    o.at.left = 0;
    o.at.top = 100;
    o.width = 320;
    o.height = 23;
    o.tabSelectedFrameWidth = 2;
    for (int i = 1; i <= 2; ++i) {
        TabButtonOptions b;
        b.id = std::to_string(i);
        b.label = i == 1 ? "НЕРЕШЁННЫЕ" : "РЕШЁННЫЕ";
        b.selected = i == 1;
        b.onPress = [&](const TabBarEvent& e) { log.push_back(e.id + "@" + std::to_string(e.index)); };
        o.buttons.push_back(b);
    }
    auto bar = newTabBar(nullptr, o);
    EXPECT_EQ(bar->getSelected(), 1);
    // Two tabs share 320, so the second covers x 160 to 320 and 240 is its middle; y 111 lies
    // within 100 to 123.
    tap(240, 111);
    EXPECT_EQ(bar->getSelected(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"2@2"}));
    bar->setSelected(1);
    EXPECT_EQ(bar->getSelected(), 1);
    // Selecting from code is silent by default, so the log still holds the one entry from the tap.
    EXPECT_EQ(log.size(), 1u);
    // With true the listener runs, even though tab 1 is already selected.
    bar->setSelected(1, true);
    EXPECT_EQ(log.back(), "1@1");
    bar->setSelected(7, true);  // no such tab
    EXPECT_EQ(bar->getSelected(), 1);
    // An index out of range changes nothing and runs no listener, despite the true.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ControlsTest, TabIconsSwapWithTheSelection) {
    TabBarOptions o;
    o.width = 200;
    o.height = 40;
    o.baseDir = BaseDir::Temporary;
    for (int i = 1; i <= 2; ++i) {
        TabButtonOptions b;
        b.defaultFile = solidPng("icon-default.png", 4, 4, {128, 128, 128, 255});
        b.overFile = solidPng("icon-over.png", 4, 4, {0, 0, 255, 255});
        // Starts on the second tab, so selecting the first has to swap the icons of both.
        b.selected = i == 2;
        o.buttons.push_back(b);
    }
    auto bar = newTabBar(nullptr, o);
    // Relies on the order of a tab's children, where the third is the icon for the selected look.
    auto iconOver = [&](int tab) { return bar->tab(tab)->child(3)->isVisible; };
    EXPECT_FALSE(iconOver(1));
    EXPECT_TRUE(iconOver(2));
    bar->setSelected(1);
    EXPECT_TRUE(iconOver(1));
    EXPECT_FALSE(iconOver(2));
}

TEST_F(ControlsTest, ProgressFillSlidesToItsValue) {
    ProgressViewOptions o;
    o.width = 200;
    o.isAnimated = true;
    auto p = newProgressView(nullptr, o);
    EXPECT_EQ(p->fillLength(), 0);
    p->setProgress(0.5);
    EXPECT_EQ(p->getProgress(), 0.5);  // the value at once, the fill over time
    // No time has passed yet, so the fill has not left its old value.
    EXPECT_EQ(p->shownProgress(), 0);
    wait(50);
    EXPECT_GT(p->shownProgress(), 0);
    EXPECT_LT(p->shownProgress(), 0.5);
    wait(500);
    // Compared exactly: the slide must end on the value itself, not on a rounding close to it.
    EXPECT_EQ(p->shownProgress(), 0.5);
    EXPECT_NEAR(p->fillLength(), 100, 1e-9);
}

TEST_F(ControlsTest, ProgressValuesAreClamped) {
    ProgressViewOptions o;
    o.width = 200;
    auto p = newProgressView(nullptr, o);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own care, since comparisons with it are false and an ordinary clamp would let
    // it through; it has to count as 0. The other pairs cover a value above the range, one below
    // and one inside.
    for (auto [in, out] : std::vector<std::pair<double, double>>{{1.5, 1}, {-0.2, 0}, {nan, 0}, {0.25, 0.25}}) {
        p->setProgress(in);
        EXPECT_EQ(p->getProgress(), out);
        EXPECT_NEAR(p->fillLength(), 200 * out, 1e-9);
    }
}

TEST_F(ControlsTest, ProgressFromSheetWithZeroWideEnds) {
    std::string file = solidPng("line.png", 60, 64, {0, 0, 0, 255});
    auto sheet = newImageSheet(file, BaseDir::Temporary, SheetOptions::fromValue(Value::object(
                                                             {{"width", 10}, {"height", 64}, {"numFrames", 6}})));
    ProgressViewOptions o;
    o.width = 320;
    o.sheet = sheet;
    o.fillOuterLeftFrame = 1, o.fillOuterMiddleFrame = 2, o.fillOuterRightFrame = 3;
    o.fillInnerLeftFrame = 4, o.fillInnerMiddleFrame = 5, o.fillInnerRightFrame = 6;
    // With ends of zero width the middle piece has to cover the whole length.
    o.fillOuterWidth = 0, o.fillOuterHeight = 10;
    o.fillWidth = 0, o.fillHeight = 10;
    auto p = newProgressView(nullptr, o);
    // The height comes from fillOuterHeight, not from the 64 of the sheet's frames.
    EXPECT_EQ(p->height(), 10);
    for (auto [done, total] : std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}) {
        // The cast avoids integer division, which would turn 1/2 into 0. The three rounds expect
        // 0, 160 and 320.
        p->setProgress(static_cast<double>(done) / total);
        EXPECT_NEAR(p->fillLength(), 320.0 * done / total, 1e-9);
    }
}

TEST_F(ControlsTest, ProgressFromSheetFillsInProportionAndShrinksItsEndsWhenShort) {
    // A bar 243 wide whose fill ends are 80 wide each (the issue window's).
    std::string file = solidPng("bar.png", 60, 47, {0, 0, 0, 255});
    auto sheet = newImageSheet(file, BaseDir::Temporary, SheetOptions::fromValue(Value::object(
                                                             {{"width", 10}, {"height", 47}, {"numFrames", 6}})));
    ProgressViewOptions o;
    o.width = 243;
    o.sheet = sheet;
    o.fillOuterLeftFrame = 1, o.fillOuterMiddleFrame = 2, o.fillOuterRightFrame = 3;
    o.fillInnerLeftFrame = 4, o.fillInnerMiddleFrame = 5, o.fillInnerRightFrame = 6;
    o.fillOuterWidth = 80, o.fillOuterHeight = 24;
    o.fillWidth = 80, o.fillHeight = 24;
    auto p = newProgressView(nullptr, o);
    ASSERT_EQ(p->numChildren(), 4);  // the track's three pieces and the fill
    // The fill is a group of its own whose children are the left end, the middle and the right
    // end, in that order.
    auto fill = std::dynamic_pointer_cast<Group>(p->child(4));
    ASSERT_TRUE(fill);
    // The values lie on both sides of 160, where two full ends just fit. At 0.5 the fill is 121.5,
    // so each end shrinks to 60.75 and the middle to 0; at 0.66 it is 160.38, with ends of 80 and
    // a middle of 0.38; at 1.0 the middle takes 83.
    for (double v : {0.01, 0.1, 0.5, 0.66, 1.0}) {
        SCOPED_TRACE(v);
        p->setProgress(v);
        EXPECT_NEAR(p->fillLength(), 243 * v, 1e-9);
        // What is drawn: the fill's pieces from the bar's left edge, end to end.
        const auto b = fill->contentBounds();
        // Both bounds are in content coordinates, so this holds wherever the bar is placed.
        EXPECT_NEAR(b.xMin, p->contentBounds().xMin, 1e-6);
        EXPECT_NEAR(b.width(), 243 * v, 1e-6);
        const double ends = fill->child(1)->width() + fill->child(3)->width();
        // The three widths must add up to the fill, so no piece overlaps another or leaves a gap.
        EXPECT_NEAR(ends + fill->child(2)->width(), 243 * v, 1e-6);
        EXPECT_NEAR(fill->child(1)->width(), std::min(80.0, 243 * v / 2), 1e-6) << "an end is never wider than half the fill";
    }
    p->setProgress(0);
    // At zero the whole group is hidden, rather than kept visible with pieces of no width.
    EXPECT_FALSE(fill->isVisible);
}

}  // namespace
