// The coach-mark tour: pointer placement, stepping, the ends and closing.
#include <gtest/gtest.h>

#include "View/Tutorial/AdapterTutorialCoordinates.h"
#include "View/Tutorial/TutorialManager.h"
#include "app/Libs/KitFixture.h"
#include "engine/display/Screen.h"

namespace {

namespace d = engine::display;
using namespace View::Tutorial;

// Checks where the pointer picture lands for a tutorial box, from the half of the screen the box
// is in and its two optional position words. A box is given by its centre, so the first case
// expects y = 100 + 40 / 2 = 120, the lower edge of the box.
TEST(TutorialPointer, PlacementTable) {
    engine::testing::Harness h;
    // Boxes: upper-left, lower-left, upper-right (content centre is 160, 284.5).
    const Coordinates up{100, 100, 60, 40}, low{100, 400, 60, 40}, upRight{250, 100, 60, 40};
    struct Case {
        const char* name;
        Coordinates c;
        std::string arrow, text;
        // Filled in the order x, y, anchorX, anchorY, xScale, yScale, rotation, so a negative
        // fifth number is a left-right mirror and a negative sixth an upside-down picture.
        Views::PointerPlacement want;
    };
    // An empty arrow word leaves the choice of above or below to the box's half of the screen. The
    // sideways cases sit 80 from the box centre, 100 + 80 = 180 or 100 - 80 = 20, which is half
    // the box width of 30 plus 50. The upper-right box is mirrored because its 250 lies past the
    // centre at 160.
    const Case cases[] = {
        {"below an upper box", up, "", "", {100, 120, 0.5, 0, 1, 1, 0}},
        {"above a lower box, upside down", low, "", "", {100, 280, 0.5, 1, 1, -1, 0}},
        {"mirrored in the right half", upRight, "", "", {250, 120, 0.5, 0, -1, 1, 0}},
        {"mirrored by textPosition left", up, "", "left", {100, 120, 0.5, 0, -1, 1, 0}},
        {"textPosition right wins in the right half", upRight, "", "right", {250, 120, 0.5, 0, 1, 1, 0}},
        {"right of an upper box", up, "right", "", {180, 100, 0.5, 0.5, 1, -1, 90}},
        {"right of a lower box", low, "right", "", {180, 400, 0.5, 0.5, 1, 1, 270}},
        {"left of an upper box", up, "left", "", {20, 100, 0.5, 0.5, 1, 1, 90}},
        {"left of a lower box", low, "left", "", {20, 400, 0.5, 0.5, 1, -1, 270}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialItem it;
        it.coordinates = c.c;
        it.arrowPosition = c.arrow;
        it.textPosition = c.text;
        auto p = Views::pointerPlacement(it);
        EXPECT_DOUBLE_EQ(p.x, c.want.x);
        EXPECT_DOUBLE_EQ(p.y, c.want.y);
        EXPECT_DOUBLE_EQ(p.anchorX, c.want.anchorX);
        EXPECT_DOUBLE_EQ(p.anchorY, c.want.anchorY);
        EXPECT_DOUBLE_EQ(p.xScale, c.want.xScale);
        EXPECT_DOUBLE_EQ(p.yScale, c.want.yScale);
        EXPECT_DOUBLE_EQ(p.rotation, c.want.rotation);
    }
}

// Builds a tour of any length on a fresh parent group and records what its listener is told. The
// shared members stay reachable, so tests can press real buttons and read the pointer and caption
// directly.
class TourTest : public ::testing::Test {
protected:
    std::shared_ptr<TutorialManager> start(int steps) {
        parent = d::newGroup();
        selector = Views::Selector::create({parent, "Assets/Mask/Circle.png"});
        navigator = Views::NavigatorBottomButtons::create();
        // Held weakly so that the fixture does not itself keep the group alive while a test checks
        // that it goes away.
        navGroup = navigator->group;
        std::vector<TutorialItem> items;
        for (int i = 0; i < steps; ++i) {
            TutorialItem it;
            // Step i is centred at x = 60 + 50 * i, so the first two steps are at 60 and 110; the
            // glide test measures between these two.
            it.coordinates = {60.0 + i * 50, 120.0 + i * 60, 46, 46};
            it.textGeneral = "Шаг " + std::to_string(i + 1);
            items.push_back(it);
        }
        return TutorialManager::create({items, navigator, selector, [this](const std::string& t) {
                                            heard.push_back(t);
                                            // The state is sampled inside the callback, since a
                                            // check made after the tap could not tell whether the
                                            // removal came before or after the call.
                                            if (t == "close")
                                                goneWhenHeard = parent->numChildren() == 0 && navGroupRemoved();
                                        }});
    }
    void press(const std::shared_ptr<engine::widget::Button>& b) { h.tap(b); }
    engine::testing::Harness h;
    d::GroupPtr parent;
    std::shared_ptr<Views::Selector> selector;
    std::shared_ptr<Views::NavigatorBottomButtons> navigator;
    std::vector<std::string> heard;
    bool goneWhenHeard = false;
    std::weak_ptr<d::DisplayObject> navGroup;
    bool navGroupRemoved() {
        auto g = navGroup.lock();
        // A group that has been destroyed counts as removed, as does one that is still held
        // somewhere but taken off the display.
        return !g || g->isRemoved();
    }
};

TEST_F(TourTest, FirstStepAtOnceLaterStepsGlide) {
    auto tour = start(3);
    EXPECT_DOUBLE_EQ(selector->pointer->x, 60 + d::screen().screenOriginX());
    ASSERT_TRUE(selector->caption);
    EXPECT_EQ(selector->caption->text(), "Шаг 1");
    EXPECT_FALSE(navigator->isShown("previous"));
    EXPECT_TRUE(navigator->isShown("next"));
    press(navigator->buttonnext);
    EXPECT_FALSE(selector->caption) << "the old captions go at once";
    // 250 ms is in the middle of the glide, so the pointer must be strictly between 60 and 110.
    // After 300 ms more the glide has to be over and the new caption in place.
    h.advance(250);
    EXPECT_GT(selector->pointer->x, 60 + d::screen().screenOriginX());
    EXPECT_LT(selector->pointer->x, 110 + d::screen().screenOriginX());
    h.advance(300);
    ASSERT_TRUE(selector->caption);
    EXPECT_EQ(selector->caption->text(), "Шаг 2");
    EXPECT_TRUE(navigator->isShown("previous"));
    EXPECT_TRUE(navigator->isShown("next"));
    press(navigator->buttonnext);
    h.advance(600);
    EXPECT_FALSE(navigator->isShown("next"));
    EXPECT_EQ(tour->currentStep(), 3);
    // Only presses are reported: showing step 1 adds nothing to the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"next", "next"}));
}

TEST_F(TourTest, HiddenButtonsTakeNoTouchesAndTheEndsHold) {
    auto tour = start(3);
    press(navigator->buttonprevious);  // hidden at step 1
    EXPECT_EQ(tour->currentStep(), 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TourTest, OneStepTourShowsOnlyClose) {
    // The single step is both the first and the last, so neither direction has anywhere to go.
    auto tour = start(1);
    EXPECT_FALSE(navigator->isShown("previous"));
    EXPECT_FALSE(navigator->isShown("next"));
    EXPECT_TRUE(navigator->isShown("close"));
    EXPECT_EQ(tour->currentStep(), 1);
}

TEST_F(TourTest, CloseRemovesEverythingBeforeTheListenerHears) {
    auto tour = start(3);
    // These copies keep the close button and both groups reachable after the fixture's own
    // pointers are reset.
    auto nav = navigator;
    auto sel = selector;
    navigator.reset();  // the display keeps them
    selector.reset();
    bool under = false;
    auto behind = d::newRect(nullptr, 20, 20, 20, 20);
    behind->addTouchListener([&](const d::TouchEvent&) { return under = true; });
    // The rectangle is made after the tour and would otherwise lie on top of it, so it has to go
    // to the back for the dimming to cover it.
    behind->toBack();
    h.touch("began", 20, 20);
    EXPECT_FALSE(under) << "the tour's dimming swallows touches";
    h.touch("ended", 20, 20);
    h.tap(nav->buttonclose);
    EXPECT_EQ(heard, std::vector<std::string>{"close"});
    EXPECT_TRUE(goneWhenHeard);
    EXPECT_TRUE(nav->group->isRemoved());
    EXPECT_TRUE(sel->group->isRemoved());
    // The same point is touched again to show that nothing invisible is left over the screen.
    h.touch("began", 20, 20);
    EXPECT_TRUE(under);
}

TEST(TutorialCoordinates, CentreOfTheBoxBelowTheInset) {
    engine::testing::HarnessOptions o;
    o.safeArea = engine::system::SafeAreaInsets{30, 0, 0, 0};
    engine::testing::Harness h(o);
    auto r = d::newRect(nullptr, 10, 20, 40, 60);
    // With both anchors at 0 the position is the upper-left corner, so the centre is 10 + 40 / 2 =
    // 30 across and 20 + 60 / 2 = 50 down. The inset of 30 then makes y 80 and leaves x alone.
    r->anchorX = r->anchorY = 0;
    auto c = AdapterTutorialCoordinates::create(*r);
    EXPECT_DOUBLE_EQ(c.x, 30);
    EXPECT_DOUBLE_EQ(c.y, 80);
    EXPECT_DOUBLE_EQ(c.width, 40);
    EXPECT_DOUBLE_EQ(c.height, 60);
}

}  // namespace
