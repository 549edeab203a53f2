// The action bar: panel, buttons, the disabled button's alert, blink and clean.
#include <gtest/gtest.h>

#include "Assets/Atlas/ActionBar.h"
#include "KitFixture.h"
#include "Libs/ActionBar.h"
#include "Model/Font.h"
#include "app/const.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"

namespace {

namespace d = engine::display;

class ActionBarTest : public ::testing::Test {
protected:
    // A lambda called on the spot builds the options, because the harness takes them in its
    // constructor and a member initializer is a single expression. The inset of 24 is the number
    // the position checks add to screenOriginY().
    engine::testing::Harness h{[] {
        engine::testing::HarnessOptions o;
        o.safeArea = engine::system::SafeAreaInsets{24, 0, 0, 0};
        return o;
    }()};
};

TEST_F(ActionBarTest, DefaultBarIsWhiteWithoutShadowUnderTheSafeArea) {
    auto bar = ActionBar::create();
    ASSERT_TRUE(bar->panel);
    EXPECT_EQ(bar->panel->fill.color, (d::Color{1, 1, 1, 1}));
    EXPECT_FALSE(bar->shadow);
    EXPECT_DOUBLE_EQ(bar->group->y, d::screen().screenOriginY() + 24);
    EXPECT_DOUBLE_EQ(bar->panel->width(), d::screen().actualContentWidth());
    EXPECT_DOUBLE_EQ(ActionBar::getDefaultHeight(), 46);
    EXPECT_DOUBLE_EQ(ActionBar::getButtonSize(), 46);
    // A sheet alone is not enough for a shadow; the frame is left unset here and the bar must
    // still be created.
    ActionBar::Options half;
    half.spriteSheet = Assets::Atlas::ActionBar().newImageSheet();
    EXPECT_FALSE(ActionBar::create(half)->shadow) << "a sheet without a frame gives no shadow";
}

TEST_F(ActionBarTest, TouchesOnTheBarStopThere) {
    bool under = false;
    auto behind = d::newRect(nullptr, 160, 40, 320, 80);
    behind->addTouchListener([&](const d::TouchEvent&) { return under = true; });
    auto bar = ActionBar::create();
    auto icon = bar->addFrameButton(0, Assets::Atlas::ActionBar().newImageSheet(),
                                    *Assets::Atlas::ActionBar().getFrameIndex("hint"));
    h.tap(icon);
    // 23 is half the bar height of 46, so the tap lands mid-bar, and x = 200 is away from the
    // button at 0. With an origin of 0 this is y = 47, within the 0 to 80 of the rectangle behind,
    // so a touch that got through would set under.
    h.tap(200, d::screen().screenOriginY() + 24 + 23);
    EXPECT_FALSE(under);
}

TEST_F(ActionBarTest, DisabledButtonAlertsEveryTap) {
    auto bar = ActionBar::create();
    int calls = 0;
    auto b = bar->addButton(0, {"Images/back-default.png", "Images/back-over.png"}, true,
                            [&](const d::TouchEvent&) { return ++calls > 0; });
    // Two rounds show that the alert is not a one-time notice. Each round answers its alert before
    // the next tap, and the ASSERT keeps the title check from dereferencing a missing alert.
    for (int i = 0; i < 2; ++i) {
        h.tap(b);
        ASSERT_TRUE(engine::native::topAlert());
        EXPECT_EQ(engine::native::topAlert()->title, "Внимание!");
        engine::native::answerAlert(0);
        h.advance(10);
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionBarTest, BlinkFadesThreeTimesAndEndsVisible) {
    auto bar = ActionBar::create();
    auto t = bar->addStaticText("Настройки", 64);
    bar->blink(t);
    h.advance(299);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    h.advance(151);
    EXPECT_LT(t->alpha, 1);
    double lowest = 1;
    // ms follows the clock: 299 + 151 = 450 at the start, then 104 steps of 10 up to 1490. Keeping
    // the minimum spares the test from knowing the exact moment of a trough.
    for (int ms = 450; ms < 1490; ms += 10) {
        h.advance(10);
        lowest = std::min(lowest, t->alpha);
    }
    EXPECT_LT(lowest, 0.2);
    // The clock is now at 1510, where the text must be fully opaque again; the further 1000 shows
    // that no late fade follows.
    h.advance(20);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(t->alpha, 1);
}

TEST_F(ActionBarTest, CleanEmptiesTheGroupPanelIncluded) {
    auto bar = ActionBar::create();
    bar->addStaticText("Заголовок", 64);
    bar->clean();
    // clean() takes the children out but leaves the group alive, while destroy() also lets go of
    // the group.
    EXPECT_EQ(bar->group->numChildren(), 0);
    EXPECT_FALSE(bar->group->isRemoved());
    bar->destroy();
    EXPECT_FALSE(bar->group);
}

TEST_F(ActionBarTest, ScreenshotWithBackAndTitle) {
    auto bg = d::newRect(nullptr, 160, 284, 320, 569);
    bg->setFillColor(0.86, 0.86, 0.86);
    ActionBar::Options o;
    o.color = d::Color{Const::ACTIONBAR_COLOR.r, Const::ACTIONBAR_COLOR.g, Const::ACTIONBAR_COLOR.b, 1};
    auto bar = ActionBar::create(o);
    auto sheet = Assets::Atlas::ActionBar().newImageSheet();
    bar->addFrameButton(0, sheet, *Assets::Atlas::ActionBar().getFrameIndex("back"));
    ActionBar::StaticTextOptions to;
    to.anchorX = 0;
    to.font = std::string(Font::BOLD);
    to.fontSize = 18;
    bar->addStaticText("Настройки", 64, to);
    // Subtracting 46, the button size, leaves room for one button at the right edge.
    bar->addFrameButton(d::screen().actualContentWidth() - 46, sheet, *Assets::Atlas::ActionBar().getFrameIndex("settings"));
    EXPECT_TRUE(h.screenshot(kitShot("actionbar.png")));
}

}  // namespace
