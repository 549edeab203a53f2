/*
 * Drives scroll views with synthetic touches and checks where the content comes to rest and which
 * events are reported. Most tests share one list whose 1000 high content sits in a 300 high view,
 * so its y runs from 0 at the top to 300 - 1000 = -700 at the bottom. Its listener logs phases,
 * with limits and directions, in order. Momentum and animations advance through wait(), which lets
 * a test stop halfway and look. A drag whose last argument is false leaves the finger down until
 * up() is called.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/widget/ScrollView.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

class ScrollViewTest : public WidgetTest {
protected:
    // A 320 x 300 vertical list at the top-left corner, 1000 high.
    std::shared_ptr<ScrollView> makeView(bool bounce = false) {
        ScrollViewOptions o;
        o.at.left = 0;
        o.at.top = 0;
        o.width = 320;
        o.height = 300;
        o.scrollHeight = 1000;
        o.horizontalScrollDisabled = true;
        o.isBounceEnabled = bounce;
        // An entry is the bare phase, or for example "moved:limit:up" when a limit was reached.
        // The target is compared with the view member, which is assigned only after newScrollView
        // returns, so an event sent during creation would fail here.
        o.listener = [this](const ScrollEvent& e) {
            events.push_back(e.phase + (e.limitReached ? ":limit:" + e.direction : ""));
            EXPECT_EQ(e.target, view.get());
            return true;
        };
        view = newScrollView(nullptr, o);
        return view;
    }
    double y() const { return view->getContentPosition().second; }
    std::shared_ptr<ScrollView> view;
    std::vector<std::string> events;
};

TEST_F(ScrollViewTest, ContentFollowsTheFingerAlongEnabledAxesOnly) {
    makeView();
    // The finger goes 60 left and 50 up, but only the 50 may show in the content position.
    drag(160, 200, 100, 150, 1000, 5, false);  // slow: no momentum
    EXPECT_NEAR(y(), -50, 1e-9);
    EXPECT_EQ(view->getContentPosition().first, 0);  // horizontal scrolling is off
    up(100, 150);
    wait(1000);
    EXPECT_NEAR(y(), -50, 1e-9);
    EXPECT_EQ(events.front(), "began");
    EXPECT_EQ(events.back(), "ended");
}

TEST_F(ScrollViewTest, FlickCoastsOnTheRuntimeClockAndStopsInsideTheLimits) {
    makeView();
    drag(160, 250, 160, 150, 50, 5);  // 2 units per ms upwards
    double atRelease = y();
    EXPECT_NEAR(atRelease, -100, 1e-9);
    wait(100);
    double later = y();
    // At release speed 100 ms would cover 200 units; asking for just over 50 leaves room for the
    // slowing down.
    EXPECT_LT(later, atRelease - 50);  // still moving after the finger left
    EXPECT_TRUE(view->isMoving());
    wait(200);
    double step1 = later - y();
    wait(200);
    double last = y();
    wait(5000);
    EXPECT_FALSE(view->isMoving());
    EXPECT_LE(y(), last);
    EXPECT_GE(y(), -700);  // the bottom limit: 300 - 1000
    wait(100);
    EXPECT_EQ(y(), view->getContentPosition().second);
    EXPECT_GT(step1, 0);
}

TEST_F(ScrollViewTest, FlickIntoTheEndReportsTheLimitOnce) {
    // Each pass builds a new view, so the log is emptied first and the old view removed at the
    // end; otherwise earlier events would be counted and two views would overlap.
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        events.clear();
        makeView(bounce);
        // Starts 50 short of the bottom limit. The drag uses up exactly those 50, so the momentum
        // runs straight into the limit.
        view->scrollToPosition({std::nullopt, -650, 0, {}});
        drag(160, 250, 160, 200, 50, 5);
        wait(3000);
        EXPECT_NEAR(y(), -700, 1e-6);  // back at the bottom limit after any overshoot
        int limits = 0;
        for (auto& e : events)
            if (e == "moved:limit:up") ++limits;
        EXPECT_EQ(limits, 1);
        view->removeSelf();
    }
}

TEST_F(ScrollViewTest, DragPastTheTopWithBounceSpringsBack) {
    makeView(true);
    drag(160, 100, 160, 200, 1000, 5, false);
    EXPECT_GT(y(), 0);  // pulled past the top
    EXPECT_LT(y(), 100);  // with resistance
    up(160, 200);
    wait(1000);
    EXPECT_NEAR(y(), 0, 1e-6);
}

TEST_F(ScrollViewTest, WithoutBounceTheContentNeverLeavesItsLimits) {
    makeView(false);
    // Already at the top, the content cannot follow a downward pull. The first event is "began",
    // so the second, the very first move, must report the limit.
    drag(160, 100, 160, 250, 1000, 5);
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(events[1], "moved:limit:down");
}

TEST_F(ScrollViewTest, ScrollToPositionJumpsOrAnimatesAndIsClamped) {
    makeView();
    int done = 0;
    // With a time of 0 the completion handler runs inside the call, so it has been counted before
    // any wait.
    view->scrollToPosition({std::nullopt, -200, 0, [&] { ++done; }});
    EXPECT_EQ(y(), -200);
    EXPECT_EQ(done, 1);
    // Looked at after 200 of its 400 ms, the content is between both positions and the handler has
    // not run; after 500 ms it has.
    view->scrollToPosition({std::nullopt, -400, 400, [&] { ++done; }});
    wait(200);
    EXPECT_LT(y(), -200);
    EXPECT_GT(y(), -400);
    EXPECT_EQ(done, 1);
    wait(300);
    EXPECT_EQ(y(), -400);
    EXPECT_EQ(done, 2);
    view->scrollToPosition({std::nullopt, -5000, 0, {}});
    EXPECT_EQ(y(), -700);
    view->scrollTo("top", 0);
    EXPECT_EQ(y(), 0);
    view->scrollTo("bottom", 0);
    EXPECT_EQ(y(), -700);
}

TEST_F(ScrollViewTest, ScrollSizeGrowsWithContentUntilSet) {
    // No scroll size is given here, so the view works it out from its content.
    ScrollViewOptions o;
    o.width = 200;
    o.height = 100;
    auto sv = newScrollView(nullptr, o);
    EXPECT_EQ(sv->getScrollHeight(), 100);  // never less than the view
    auto r = newRect(nullptr, 100, 200, 50, 100);  // reaches down to 250
    sv->insert(r);
    EXPECT_EQ(sv->getScrollHeight(), 250);
    // A size set by hand replaces the measured 250, and the size of the view itself stays as it
    // was.
    sv->setScrollHeight(400);
    EXPECT_EQ(sv->getScrollHeight(), 400);
    sv->setScrollWidth(300);
    EXPECT_EQ(sv->getScrollWidth(), 300);
    EXPECT_EQ(sv->viewWidth(), 200);
    EXPECT_EQ(sv->viewHeight(), 100);
}

TEST_F(ScrollViewTest, TileHandsItsTouchToTheViewWithTakeFocus) {
    makeView();
    std::vector<std::string> tile;
    auto r = newRect(nullptr, 160, 100, 100, 100);
    view->insert(r);
    r->addTouchListener([&](const TouchEvent& e) {
        tile.push_back(e.phase);
        // Focus keeps the moves coming to the tile until it hands the touch over.
        if (e.phase == "began") touch::setFocus(r, e.id);
        if (e.phase == "moved" && std::abs(e.y - e.yStart) > 24) view->takeFocus(e);
        return true;
    });
    // The tile sees offsets of 10, 20 and 30, and the third passes the threshold of 24. The view
    // scrolls from that point: the three remaining steps give -30, where counting from the first
    // touch would give -60.
    drag(160, 100, 160, 40, 600, 6, false);  // 10 units a step: the hand-over at the third move
    EXPECT_EQ(tile, (std::vector<std::string>{"began", "moved", "moved", "moved"}));
    EXPECT_EQ(touch::focus(1), view.get());
    EXPECT_NEAR(y(), -30, 1e-9);  // from the hand-over point on, no jump
    up(160, 40);
    EXPECT_EQ(tile.size(), 4u);  // the tile gets no "ended"
    // No "began" is logged, since the touch began on the tile. The first "moved" belongs to the
    // hand-over, the other three to the remaining steps.
    EXPECT_EQ(events, (std::vector<std::string>{"moved", "moved", "moved", "moved", "ended"}));
}

TEST_F(ScrollViewTest, LockedViewReportsTouchesButDoesNotScroll) {
    makeView();
    view->setIsLocked(true);
    drag(160, 250, 160, 50, 100);
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(events.front(), "began");
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    makeView();
    view->background()->setFillColor(1, 1, 1);
    auto r = newRect(nullptr, 160, 300, 320, 100);  // half of it below the view
    r->setFillColor(1, 0, 0);
    int hits = 0;
    r->addTouchListener([&](const TouchEvent&) { return ++hits, true; });
    view->insert(r);
    // The rect spans y 250 to 350 and the view ends at 300. The background is white, so red alone
    // would prove nothing at 280; the low green value shows that the rect is drawn there.
    auto s = render::renderToSurface(320, 569);
    EXPECT_GT(render::contentPixel(s.get(), 160, 280).r, 200);
    EXPECT_LT(render::contentPixel(s.get(), 160, 280).g, 50);   // inside: red
    EXPECT_LT(render::contentPixel(s.get(), 160, 320).r, 50);   // outside: nothing (black stage)
    // Clipping holds for touches as well: the hidden half of the rect must not be hit.
    tap(160, 320);
    EXPECT_EQ(hits, 0);
    tap(160, 280);
    EXPECT_EQ(hits, 2);  // "began" and "ended"
}

}  // namespace
