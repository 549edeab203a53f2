/*
 * Injects touches at given points and checks which objects hear them, in what order, and what
 * inject returns. A touch goes to the topmost object hit and on to those below until a listener
 * answers true, unless a focus sends it to one object. Taps are worked out from a "began" and an
 * "ended" on the same object. Most tests finish a touch with "ended" or "cancelled" before the
 * next, since a finger left down would affect what follows. The tests also cover objects that are
 * removed while a touch is being delivered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Touch.h"

using namespace engine;
using namespace engine::display;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        log.clear();
    }
    // Logs "name:phase" for each touch the object gets and answers `answer`.
    void listen(const Ptr& o, const std::string& name, bool answer) {
        // The name and the answer are copied into the listener, which runs after this function has
        // returned. The log is reached through the fixture.
        o->addTouchListener([this, name, answer](const TouchEvent& e) {
            log.push_back(name + ":" + e.phase);
            return answer;
        });
    }
    std::vector<std::string> log;
};

TEST_F(TouchTest, PropagatesDownUntilAListenerTakesIt) {
    struct Case {
        const char* what;
        std::function<void(DisplayObject& top)> setup;
        bool topAnswer;
        std::vector<std::string> expected;
    };
    // In the first row the touch passes from the top object to its group and then to the object
    // behind the group. The rows that hide the top object expect only the bottom one.
    const std::vector<Case> cases = {
        {"false goes on below", [](DisplayObject&) {}, false, {"top:began", "group:began", "bottom:began"}},
        {"true consumes", [](DisplayObject&) {}, true, {"top:began"}},
                // the group holds nothing else, so nothing of it is hit
        {"invisible skipped", [](DisplayObject& t) { t.isVisible = false; }, true, {"bottom:began"}},
        {"alpha 0 skipped", [](DisplayObject& t) { t.alpha = 0; }, true, {"bottom:began"}},
        {"hit-testable invisible", [](DisplayObject& t) {
             t.isVisible = false;
             t.isHitTestable = true;
         }, true, {"top:began"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one test, so the runtime and the log are set up anew here. Otherwise the
        // objects of an earlier row could still be hit.
        SetUp();
        auto bottom = newRect(nullptr, 100, 100, 50, 50);
        auto group = newGroup();
        auto top = newRect(group, 100, 100, 20, 20);
        c.setup(*top);
        listen(bottom, "bottom", false);
        listen(group, "group", false);  // a group hears touches on its children
        listen(top, "top", c.topAnswer);
        touch::inject("began", 100, 100, 1);
        EXPECT_EQ(log, c.expected);
        // Lifts the finger so that the next row starts a new touch. The log has already been
        // compared, so what this adds does not matter.
        touch::inject("ended", 100, 100, 1);
    }
}

TEST_F(TouchTest, InvisibleGroupHidesItsChildrenAndContainersClip) {
    auto g = newGroup();
    auto child = newRect(g, 50, 50, 20, 20);
    listen(child, "child", true);
    g->isVisible = false;
    // The child itself is visible, but its hidden group takes it out of hit testing, so no
    // listener takes the touch.
    EXPECT_FALSE(touch::inject("began", 50, 50, 1));
    touch::inject("ended", 50, 50, 1);
    g->isVisible = true;
    EXPECT_TRUE(touch::inject("began", 50, 50, 1));
    touch::inject("ended", 50, 50, 1);

    auto box = newContainer(nullptr, 20, 20);
    box->x = 200;
    box->y = 200;
    auto wide = newRect(box, 0, 0, 100, 20);  // reaches out of the box
    listen(wide, "wide", true);
    log.clear();
    // The child is 100 wide and reaches x = 250, but the box of 20 ends at 210. At 240 the touch
    // is on the child and outside the box, so it is not a hit. At 205 it is inside both.
    EXPECT_FALSE(touch::inject("began", 240, 200, 1));
    touch::inject("ended", 240, 200, 1);
    EXPECT_TRUE(touch::inject("began", 205, 200, 1));
    EXPECT_EQ(log, std::vector<std::string>{"wide:began"});
    touch::inject("ended", 205, 200, 1);
}

TEST_F(TouchTest, FocusKeepsTheTouchOutsideTheObject) {
    auto button = newRect(nullptr, 50, 50, 20, 20);
    auto other = newRect(nullptr, 200, 200, 50, 50);
    std::vector<TouchEvent> got;
    button->addTouchListener([&](const TouchEvent& e) {
        got.push_back(e);
        // The focus is set for this finger's id while "began" is being delivered, so it already
        // holds for the first move.
        if (e.phase == "began") touch::setFocus(e.target, e.id);
        return true;
    });
    listen(other, "other", true);
    touch::inject("began", 50, 50, 1);
    // This point is far from the button and on top of the other object. Only the focus brings the
    // touch back to the button.
    touch::inject("moved", 200, 200, 1);
    touch::inject("ended", 200, 200, 1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].phase, "moved");
    EXPECT_EQ(got[2].phase, "ended");
    EXPECT_EQ(got[2].x, 200);
    // The start position stays that of "began", so a listener can tell how far the finger has
    // moved.
    EXPECT_EQ(got[2].xStart, 50);
    EXPECT_EQ(got[2].target, button.get());
    EXPECT_TRUE(log.empty());
    // The focus ended with that touch: the next one goes by position again.
    touch::inject("began", 200, 200, 1);
    EXPECT_EQ(log, std::vector<std::string>{"other:began"});
}

TEST_F(TouchTest, ReleasedOrRemovedFocusFallsBackToHitTesting) {
    auto a = newRect(nullptr, 50, 50, 20, 20);
    auto b = newRect(nullptr, 200, 200, 50, 50);
    listen(a, "a", true);
    listen(b, "b", true);
    touch::inject("began", 50, 50, 1);
    touch::setFocus(a, 1);
    // Null releases the focus of finger 1, so the next move goes by position and reaches the
    // object at (200, 200).
    touch::setFocus(nullptr, 1);
    touch::inject("moved", 200, 200, 1);
    touch::setFocus(a);  // every touch
    touch::inject("moved", 200, 200, 1);
    // Removing the focused object drops its focus too, so the end of the touch goes by position
    // again.
    a->removeSelf();
    touch::inject("ended", 200, 200, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:moved", "a:moved", "b:ended"}));
    EXPECT_EQ(touch::focus(1), nullptr);
}

TEST_F(TouchTest, TapsNeedDownAndUpOnTheSameObject) {
    auto r = newRect(nullptr, 100, 100, 60, 60);
    std::vector<int> taps;
    r->addTapListener([&](const TapEvent& e) {
        taps.push_back(e.numTaps);
        return true;
    });
    // One press and release of finger 1 with no time passing between them, so only the two
    // positions decide whether it is a tap.
    auto tap = [&](double x, double y, double x2, double y2) {
        touch::inject("began", x, y, 1);
        touch::inject("ended", x2, y2, 1);
    };
    // A drift of two units across and one down still counts as a tap.
    tap(100, 100, 102, 101);
    EXPECT_EQ(taps, std::vector<int>{1});
    runtime().advance(100);
    tap(100, 100, 100, 100);  // soon after: a double tap
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
    // The long pause ends the series, so a later tap is counted from 1 and not as a third.
    runtime().advance(1000);
    // Both points lie on the object, which spans 70 to 130, so it is the slide of 40 units that
    // rules out the tap.
    tap(80, 100, 120, 100);  // slid too far
    tap(200, 200, 100, 100);  // began elsewhere
    EXPECT_EQ(taps.size(), 2u);
    touch::inject("began", 100, 100, 1);
    runtime().advance(touch::kTapMaxMs + 50);
    touch::inject("ended", 100, 100, 1);  // held too long
    EXPECT_EQ(taps.size(), 2u);
    touch::inject("began", 100, 100, 1);
    touch::inject("cancelled", 100, 100, 1);
    EXPECT_EQ(taps.size(), 2u);
    // A good tap after the failed ones starts at 1 again, so the touches that were not taps left
    // no count behind.
    tap(100, 100, 100, 100);
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
}

TEST_F(TouchTest, OtherFingersAreIgnoredWithoutMultitouch) {
    auto left = newRect(nullptr, 50, 50, 40, 40);
    auto right = newRect(nullptr, 200, 50, 40, 40);
    left->addTouchListener([&](const TouchEvent& e) {
        log.push_back("left:" + e.phase + std::to_string(e.id));
        return true;
    });
    right->addTouchListener([&](const TouchEvent& e) {
        log.push_back("right:" + e.phase + std::to_string(e.id));
        return true;
    });
    EXPECT_FALSE(touch::isMultitouch());
    touch::inject("began", 50, 50, 1);
    // While finger 1 is down, a second finger is ignored even over another object, and its "ended"
    // is ignored as well. Neither reaches the log.
    EXPECT_FALSE(touch::inject("began", 200, 50, 2));
    EXPECT_FALSE(touch::inject("ended", 200, 50, 2));
    touch::inject("ended", 50, 50, 1);
    // Once the first finger is up, any finger may start the next touch.
    EXPECT_TRUE(touch::inject("began", 200, 50, 2));
    touch::inject("ended", 200, 50, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"left:began1", "left:ended1", "right:began2", "right:ended2"}));

    log.clear();
    touch::setMultitouch(true);
    touch::inject("began", 50, 50, 1);
    touch::inject("began", 200, 50, 2);
    // With multitouch each finger keeps its own touch, so finger 2 can move while finger 1 is down
    // and stay on after finger 1 is lifted.
    touch::inject("moved", 210, 50, 2);
    touch::inject("ended", 50, 50, 1);
    touch::inject("ended", 210, 50, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"left:began1", "right:began2", "right:moved2", "left:ended1",
                                             "right:ended2"}));
    // Every finger that went down came up again. A count that stayed above 0 would mean that a
    // touch was never closed.
    EXPECT_EQ(touch::activeFingers(), 0);
}

TEST_F(TouchTest, ListenersMayRemoveObjectsDuringDispatch) {
    auto below = newRect(nullptr, 50, 50, 40, 40);
    auto above = newRect(nullptr, 50, 50, 40, 40);
    above->addTouchListener([&](const TouchEvent&) {
        // The lower object disappears while the touch is on its way to it. The answer false lets
        // the touch go on, yet the removed object must not hear it.
        below->removeSelf();
        above->removeSelf();
        return false;
    });
    listen(below, "below", true);
    EXPECT_FALSE(touch::inject("began", 50, 50, 1));
    EXPECT_TRUE(log.empty());
}

// A touch that a listener took reaches nothing below it, also when the listener
// removed its object: a close icon that removes its popup leaves the cell under
// it untouched.
TEST_F(TouchTest, ATakenTouchNeverReachesWhatLayBelowTheTaker) {
    struct Case {
        const char* when;  // the phase at which the top object removes itself
        bool viaTap;       // the top object closes on its tap instead of its touch
    };
    // The top object removes itself in each of the three phases, and in the last row on the tap
    // that follows "ended".
    const Case cases[] = {{"began", false}, {"moved", false}, {"ended", false}, {"ended", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.when) + (c.viaTap ? " tap" : ""));
        log.clear();
        auto group = newGroup();
        auto below = newRect(group, 50, 50, 40, 40);
        auto top = newRect(group, 50, 50, 20, 20);
        // This listener answers false, so the object below would log any touch that leaked through
        // without stopping it.
        listen(below, "below", false);
        int belowTaps = 0, topTaps = 0;
        // The count is above 0 once it has been raised, so this listener counts each tap and also
        // takes it.
        below->addTapListener([&](const TapEvent&) { return ++belowTaps > 0; });
        const std::string when = c.when;
        const bool viaTap = c.viaTap;
        top->addTouchListener([&, when, viaTap](const TouchEvent& e) {
            log.push_back("top:" + e.phase);
            if (!viaTap && e.phase == when) top->removeSelf();
            return true;
        });
        top->addTapListener([&](const TapEvent&) {
            ++topTaps;
            if (viaTap) top->removeSelf();
            return true;
        });
        // All three phases must report the touch as taken, even when the top object is gone after
        // the first. The finger belongs to that touch until it is lifted.
        EXPECT_TRUE(touch::inject("began", 50, 50, 1));
        EXPECT_TRUE(touch::inject("moved", 51, 50, 1));
        EXPECT_TRUE(touch::inject("ended", 51, 50, 1));
        for (const auto& l : log) EXPECT_EQ(l.rfind("below", 0), std::string::npos) << l;
        EXPECT_EQ(belowTaps, 0);
        // An object that removes itself in its touch listener is gone before a tap could be
        // delivered, so it gets none. Only the last row, which waits for the tap, counts one.
        EXPECT_EQ(topTaps, viaTap ? 1 : 0);
        // The next touch finds the object below as usual.
        log.clear();
        touch::inject("began", 50, 50, 1);
        touch::inject("ended", 50, 50, 1);
        // The top object has been removed in every row by now, so a new touch at the same place
        // finds the lower one.
        EXPECT_EQ(log, (std::vector<std::string>{"below:began", "below:ended"}));
        EXPECT_EQ(belowTaps, 1);
        // Takes the lower object away as well, so that the next row does not stack its objects on
        // top of it.
        group->removeSelf();
    }
}
