/*
 * Exercises the prize wheel as a display object, with no overlay or presenter around it. Weights
 * become number ranges, a draw seeded by the epoch second picks a range, and the turn ends on that
 * sector before the listener hears its index. Swipes only raise a "twist" event, and it is the
 * caller that must then call twist(). A touch on the lit sector raises "pickup". Time moves
 * through the harness, so the tests can look just before and just after each moment.
 */
#include "View/WheelFortune/wheelFortune.h"

#include <gtest/gtest.h>

#include "Assets/Atlas/Wheel.h"
#include "Model/Font.h"
#include "WheelFixture.h"
#include "engine/display/Transition.h"
#include "engine/physics/Physics.h"

using View::WheelFortune::wheelFortune;
using namespace wheel;
namespace display = engine::display;
namespace transition = engine::display::transition;

namespace {

// The zone guard is declared before the harness, so the time zone is set before the runtime exists
// and restored only after it is destroyed.
struct WheelTest : ::testing::Test {
    ZoneGuard zone{"Europe/Moscow"};
    engine::testing::Harness h;
    std::vector<int> heard;  // indexes the listener got
    int twists = 0, pickups = 0;

    void SetUp() override {
        engine::runtime().setEpochBase(kNoon);
        engine::physics::start();
        // Without gravity, a physics body on the wheel is not pulled down the screen during a
        // test.
        engine::physics::setGravity(0, 0);
    }
    std::shared_ptr<wheelFortune> make(const std::vector<int64_t>& weights, bool finger = true) {
        wheelFortune::Options o;
        o.sheet = Assets::Atlas::Wheel().newImageSheet();
        o.info = &Assets::Atlas::Wheel();
        o.imageWheel = "wheel";
        o.imageWheelCenter = "wheel_center";
        o.imageWinSector = "wheel_sector_win";
        o.font = std::string(Font::BOLD);
        // The count stays at 1 even for an empty list, which lets the nothing-to-draw test build a
        // wheel with no items at all.
        o.countItems = std::max<int>(1, static_cast<int>(weights.size()));
        o.size = 280;
        o.offsetYText = 130;
        o.offsetYSubtext = 90;
        o.fingerTwist = finger;
        auto w = wheelFortune::init([this](const wheelFortune::Item& it) { heard.push_back(it.index); }, o);
        for (size_t i = 0; i < weights.size(); ++i) {
            wheelFortune::ItemParams p;
            p.weight = weights[i];
            p.value = static_cast<int64_t>(i + 1);
            w->addTextItem(std::to_string(i + 1), "подсказок", p);
        }
        // stroke() adds its offsets to these same two numbers, so the two places must change
        // together.
        w->x = 160;
        w->y = 304.5;
        display::stage().sceneLayer->insert(w);
        w->addEventListener("twist", [this](const engine::Value&) {
            ++twists;
            return true;
        });
        w->addEventListener("pickup", [this](const engine::Value&) {
            ++pickups;
            return true;
        });
        return w;
    }
    // A stroke on the wheel relative to its centre, in steps of one frame.
    void stroke(double dx0, double dy0, double dx1, double dy1, int steps = 10) {
        h.drag({160 + dx0, 304.5 + dy0}, {160 + dx1, 304.5 + dy1}, steps);
    }
};

// Each range starts one past the end of the range before it. A weight of 0 gives an end below its
// start: in 1, 0, 2 the second item gets 2 to 1, which no draw can match, and the third still
// starts at 2.
TEST_F(WheelTest, WeightsGiveGaplessRanges) {
    struct Case {
        std::vector<int64_t> weights;
        std::vector<std::pair<int64_t, int64_t>> ranges;
        int64_t sum;
    } cases[] = {
        {{1, 1, 2}, {{1, 1}, {2, 2}, {3, 4}}, 4},
        {{1, 0, 2}, {{1, 1}, {2, 1}, {2, 3}}, 3},
        {{1, 1, 1, 1, 1, 1, 1, 1}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}, 8},
    };
    for (const auto& c : cases) {
        auto w = make(c.weights);
        ASSERT_EQ(w->items.size(), c.ranges.size());
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(w->items[i].startRangeWeight, c.ranges[i].first) << i;
            EXPECT_EQ(w->items[i].endRangeWeight, c.ranges[i].second) << i;
            EXPECT_EQ(w->items[i].index, static_cast<int>(i) + 1);
        }
        EXPECT_EQ(w->sumWeight, c.sum);
        // Every possible draw must find an item, which rules out gaps, and never one with weight
        // 0. Item indexes start at 1, hence the - 1 into the weights.
        for (int64_t r = 1; r <= c.sum; ++r) {
            ASSERT_TRUE(w->itemForDraw(r));
            EXPECT_NE(c.weights[static_cast<size_t>(w->itemForDraw(r)->index - 1)], 0) << "weight 0 drawn for " << r;
        }
        // Draws run from 1 to the sum, so the numbers on either side of that belong to no item.
        EXPECT_FALSE(w->itemForDraw(0));
        EXPECT_FALSE(w->itemForDraw(c.sum + 1));
        w->removeSelf();
    }
    // The third of 1, 1, 2 wins half the draws.
    auto w = make({1, 1, 2});
    EXPECT_EQ(w->itemForDraw(3)->index, 3);
    EXPECT_EQ(w->itemForDraw(4)->index, 3);
}

TEST_F(WheelTest, NothingToDrawFromDoesNothing) {
    for (const auto& weights : {std::vector<int64_t>{}, std::vector<int64_t>{0, 0, 0}}) {
        auto w = make(weights);
        const size_t before = transition::activeCount();
        w->twist();
        // An unchanged count shows that no turn was started, not merely that no winner was
        // reported. The 8000 ms below outlast the longer of the two spins.
        EXPECT_EQ(transition::activeCount(), before);
        EXPECT_FALSE(w->selectedIndex);
        EXPECT_TRUE(w->isSwipeArmed()) << "the stroke still stands";
        h.advance(8000);
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(w->selectedSector);
        w->removeSelf();
    }
}

TEST_F(WheelTest, SpinStopsOnTheSectorTheSecondPredicts) {
    for (bool finger : {true, false}) {
        SCOPED_TRACE(finger ? "finger twist" : "with wind-up");
        heard.clear();
        auto w = make({1, 1, 1, 1, 1, 1, 1, 1}, finger);
        // The draw is seeded with the second in which twist() is called, so the second has to be
        // read before any time passes.
        const int64_t second = engine::runtime().epochSeconds();
        w->twist();
        const int64_t expected = predictedIndex(second);
        // The winner is settled when the spin starts; the turn only carries the wheel there.
        ASSERT_TRUE(w->selectedIndex);
        EXPECT_EQ(w->selectedIndex->index, expected);
        // The spin lasts 6200 ms by finger and 1700 ms more with the wind-up. The checks fall 50
        // ms before and 50 ms after the end.
        const double spin = finger ? 6200 : 7900;
        h.advance(spin - 50);
        EXPECT_TRUE(heard.empty()) << "still turning";
        h.advance(100);
        ASSERT_EQ(heard, std::vector<int>{static_cast<int>(expected)});
        // With eight sectors of 45 degrees, the middle of sector k is at 45 * k - 22.5, and
        // turning back by that much brings it to zero. For k = 3 that is -112.5, or 247.5 after
        // mod360, which also drops the full turns.
        EXPECT_NEAR(mod360(w->wheel->rotation), mod360(22.5 - 45.0 * static_cast<double>(expected)), 1e-6);
        ASSERT_TRUE(w->selectedSector);
        EXPECT_EQ(w->wheelImage->parent(), w.get()) << "the picture left the turning group";
        EXPECT_EQ(w->wheelImage->rotation, 0);
        h.advance(600);
        EXPECT_GT(w->selectedIndex->winTextObject->alpha, 0.9) << "the lit text has faded in";
        h.advance(750);
        EXPECT_LT(w->selectedSector->alpha, 0.75) << "the light pulses";
        w->removeSelf();
        h.advance(1000);
    }
}

TEST_F(WheelTest, TwoSpinsInOneSecondDrawAlike) {
    // The weights are unequal so that the same second has to give the same item through the ranges
    // too. No time may pass between the two calls.
    auto a = make({1, 2, 3, 4, 5, 6, 7, 8});
    auto b = make({1, 2, 3, 4, 5, 6, 7, 8});
    a->twist();
    b->twist();
    ASSERT_TRUE(a->selectedIndex && b->selectedIndex);
    EXPECT_EQ(a->selectedIndex->index, b->selectedIndex->index);
}

TEST_F(WheelTest, StopDuringTheSpinLeavesNoListenerCallAndNoLight) {
    // All three moments lie within the 6200 ms spin: near its start, about halfway and shortly
    // before the stop.
    for (double at : {100.0, 3000.0, 6000.0}) {
        auto w = make({1, 1, 1, 1, 1, 1, 1, 1});
        w->twist();
        h.advance(at);
        const double where = w->wheel->rotation;
        w->stop();
        h.advance(8000);
        EXPECT_TRUE(heard.empty()) << at;
        EXPECT_FALSE(w->selectedSector);
        EXPECT_DOUBLE_EQ(w->wheel->rotation, where) << "it stays where it is";
        for (const auto& it : w->items) EXPECT_DOUBLE_EQ(it.winTextObject->alpha, 0);
        w->removeSelf();
    }
}

// To ask for a spin, a stroke must start right of the line, go down and cover more than a quarter.
// For a wheel of 280 a quarter is 70: the first case travels 120, while the fourth goes from -60
// to 8, only 68.
TEST_F(WheelTest, SwipesThatAskAndThatDoNot) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int steps;
        bool asks;
    } cases[] = {
        {"down on the right, past a quarter", 50, -100, 50, 20, 10, true},
        {"upwards", 50, 60, 50, -100, 10, false},
        {"left of the line", -60, -100, -60, 60, 10, false},
        {"a quarter or less", 50, -60, 50, 8, 10, false},
        {"a slow stroke crossing the quarter", 50, -100, 50, 60, 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        twists = 0;
        auto w = make({1, 1, 1, 1, 1, 1, 1, 1});
        // The test line: half the turning group's width, in content x.
        const double line = w->wheel->contentWidth() / 2;
        const double x0 = 160 + c.x0;
        if (c.asks) {
            ASSERT_GT(x0, line);
        }
        stroke(c.x0, c.y0, c.x1, c.y1, c.steps);
        EXPECT_EQ(twists, c.asks ? 1 : 0);
        // Asking uses up the swipe, which is why even the slow stroke of 120 steps is counted
        // once.
        EXPECT_EQ(w->isSwipeArmed(), !c.asks);
        if (c.asks) {
            ASSERT_TRUE(w->body);
            EXPECT_TRUE(w->body->isFixedRotation());
            EXPECT_TRUE(heard.empty()) << "a swipe alone does not spin";
        }
        w->removeSelf();
    }
    // After a spin by twist() alone, a stroke asks for nothing.
    twists = 0;
    auto w = make({1, 1, 1, 1, 1, 1, 1, 1});
    w->twist();
    // This stroke would ask on a fresh wheel, so the zero comes from the earlier twist().
    stroke(50, -100, 50, 60);
    EXPECT_EQ(twists, 0);
}

TEST_F(WheelTest, TheLightGivesOnePickup) {
    auto w = make({1, 1, 1, 1, 1, 1, 1, 1});
    w->twist();
    // This is 100 ms after the stop: the light exists but is still fading in.
    h.advance(6300);
    ASSERT_TRUE(w->selectedSector);
    auto light = w->selectedSector;
    const auto b = light->contentBounds();
    // The point is kept as plain numbers because the light itself is gone by the last touches.
    const double lx = (b.xMin + b.xMax) / 2, ly = (b.yMin + b.yMax) / 2;
    h.touch("began", lx, ly);
    h.touch("ended", lx, ly);
    EXPECT_EQ(pickups, 0) << "the light takes no touch while it fades in";
    h.advance(600);
    h.touch("began", lx, ly);
    h.touch("cancelled", lx, ly);
    EXPECT_EQ(pickups, 0) << "a cancelled touch gives nothing";
    h.touch("began", lx, ly);
    h.touch("ended", lx, ly);
    EXPECT_EQ(pickups, 1);
    EXPECT_TRUE(light->isRemoved());
    h.touch("began", lx, ly);
    h.touch("ended", lx, ly);
    EXPECT_EQ(pickups, 1);
}

}  // namespace
