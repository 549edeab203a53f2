/*
 * Plays transitions on the runtime's own clock and checks properties, handles and callbacks at
 * chosen moments. Every test starts from a reset Runtime and one fresh 10 by 10 rectangle, then
 * starts tweens with tr::to or tr::from. Values written over time change when the test calls
 * advance or runFrame, so the milliseconds passed to those calls decide what each expectation may
 * assume. Handles, tags and objects are the three ways the tests address a running transition
 * later.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Transition.h"

using namespace engine;
using namespace engine::display;
namespace tr = engine::display::transition;

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before newRect so that the rectangle is made under the new runtime and
        // not the one being dropped.
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        obj = newRect(nullptr, 0, 0, 10, 10);
    }
    std::shared_ptr<RectObject> obj;
};

TEST_F(TransitionTest, MidpointFollowsTheEasing) {
    struct Case {
        const char* easing;
        // For a power curve this is 0.5 raised to the power: inQuad 0.5 * 0.5 = 0.25, inQuint
        // 1/32. The out variants mirror it, so outCubic gives 1 - 0.125 = 0.875.
        double atHalf;  // fraction of the way at half time
    };
    const Case cases[] = {{"linear", 0.5},     {"inQuad", 0.25},       {"outQuad", 0.75},
                          {"inOutCubic", 0.5}, {"outCubic", 0.875},    {"inQuint", 1.0 / 32},
                          {"outExpo", 1 - 1.0 / 32}, {"continuousLoop", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.easing);
        // A second SetUp inside the test gives each case x = 0, alpha = 1 and an empty transition
        // list again.
        SetUp();
        tr::Params p;
        p.props = {{"x", 100}, {"alpha", 0}};
        p.time = 600;
        p.transition = c.easing;
        tr::to(obj, p);
        runtime().advance(300);
        EXPECT_NEAR(obj->x, 100 * c.atHalf, 1e-6);
        // Alpha runs down from 1 to 0, so the fraction covered is subtracted: outCubic leaves
        // 0.125.
        EXPECT_NEAR(obj->alpha, 1 - c.atHalf, 1e-6);
        // 300 + 320 = 620 ms, past the 600 ms run, so the end value has been written and the
        // transition dropped.
        runtime().advance(320);
        // continuousLoop comes back to where it started
        EXPECT_NEAR(obj->x, std::string(c.easing) == "continuousLoop" ? 0 : 100, 1e-9);
        EXPECT_EQ(tr::activeCount(), 0u);
    }
}

TEST_F(TransitionTest, EasingCurvesAreContinuousAtTheirEnds) {
    for (const char* name : {"inOutQuad", "outInCubic", "inOutBack", "outBack", "inOutExpo", "inSine", "outCirc"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(*tr::ease(name, 0), 0, 1e-9);
        EXPECT_NEAR(*tr::ease(name, 1), 1, 1e-9);
    }
    // Back overshoots past the target before it settles.
    EXPECT_GT(*tr::ease("outBack", 0.7), 1.0);
    // An unknown name gives an empty optional, which is why the calls above may be dereferenced
    // only for known easings.
    EXPECT_FALSE(tr::ease("wobble", 0.5).has_value());
}

TEST_F(TransitionTest, IterationsRestartAndCompleteOnce) {
    int completes = 0, repeats = 0;
    tr::Params p;
    p.props = {{"y", 10}};
    p.time = 100;
    p.iterations = 3;
    p.onRepeat = [&](const Ptr&) { repeats++; };
    p.onComplete = [&](const Ptr& o) {
        completes++;
        EXPECT_EQ(o.get(), obj.get());
    };
    tr::to(obj, p);
    // 100 ms use up the first run and 50 ms remain for the second, which starts from 0 again.
    runtime().advance(150);
    EXPECT_NEAR(obj->y, 5, 0.5);  // halfway through the second run
    runtime().advance(200);
    EXPECT_DOUBLE_EQ(obj->y, 10);
    EXPECT_EQ(completes, 1);
    // Three runs have two boundaries between them; the end of the last run counts as completion
    // and not as a repeat.
    EXPECT_EQ(repeats, 2);
}

TEST_F(TransitionTest, EndlessRunsUntilCancelled) {
    int cancels = 0;
    tr::Params p;
    p.props = {{"rotation", 360}};
    p.time = 100;
    // Zero iterations stands for no end, so only a cancel stops this one.
    p.iterations = 0;
    p.onCancel = [&](const Ptr&) { cancels++; };
    auto h = tr::to(obj, p);
    // Ten full turns and 50 ms of the eleventh: 360 * 0.5 = 180 degrees.
    runtime().advance(1050);
    EXPECT_TRUE(tr::isActive(h));
    EXPECT_NEAR(obj->rotation, 180, 20);
    // The result is the number of transitions cancelled, hence 1 and then 0.
    EXPECT_EQ(tr::cancel(h), 1);
    EXPECT_EQ(tr::cancel(h), 0);  // a second cancel is harmless
    EXPECT_EQ(cancels, 1);
}

TEST_F(TransitionTest, ZeroTimeCompletesOnTheNextFrame) {
    bool done = false;
    tr::Params p;
    p.props = {{"x", 50}};
    p.time = 0;
    p.onComplete = [&](const Ptr&) { done = true; };
    tr::to(obj, p);
    // Even with no time to run, the value and the callback wait for a frame; neither happens
    // inside tr::to.
    EXPECT_EQ(obj->x, 0);
    EXPECT_FALSE(done);
    runtime().runFrame();
    EXPECT_EQ(obj->x, 50);
    EXPECT_TRUE(done);
}

TEST_F(TransitionTest, RemovingTheObjectCancelsItsTransitions) {
    bool called = false;
    tr::Params p;
    p.props = {{"x", 100}};
    p.time = 200;
    // One flag serves both callbacks, so the test fails if removal reports either; an explicit
    // tr::cancel does call onCancel.
    p.onComplete = p.onCancel = [&](const Ptr&) { called = true; };
    tr::to(obj, p);
    auto other = newRect(nullptr, 0, 0, 5, 5);
    tr::to(other, tr::params({{"x", 100}}, 200));
    runtime().advance(100);
    obj->removeSelf();
    EXPECT_EQ(tr::activeCount(), 1u);
    runtime().advance(200);
    EXPECT_FALSE(called);
    EXPECT_DOUBLE_EQ(other->x, 100);
}

TEST_F(TransitionTest, ObjectsAreHeldWeakly) {
    std::weak_ptr<RectObject> weak = obj;
    tr::to(obj, tr::params({{"x", 100}}, 200));
    obj->removeSelf();
    obj.reset();
    // A strong reference kept by the transition would hold the object alive here.
    EXPECT_TRUE(weak.expired());
    runtime().advance(300);
    EXPECT_EQ(tr::activeCount(), 0u);
}

TEST_F(TransitionTest, FromShowsTheGivenValuesAtOnceAfterTheDelay) {
    obj->alpha = 0.8;
    bool started = false;
    tr::Params p;
    p.props = {{"alpha", 0}};
    p.delay = 100;
    p.time = 100;
    p.onStart = [&](const Ptr&) { started = true; };
    tr::from(obj, p);
    // The given value shows during the delay too, and the tween then leads back to the 0.8 the
    // object had.
    EXPECT_EQ(obj->alpha, 0);
    runtime().advance(90);
    EXPECT_FALSE(started);
    EXPECT_EQ(obj->alpha, 0);
    // 150 ms in all: 100 of delay and half of the run, so 0.8 * 0.5 = 0.4.
    runtime().advance(60);
    EXPECT_TRUE(started);
    EXPECT_NEAR(obj->alpha, 0.4, 0.05);
    runtime().advance(100);
    EXPECT_DOUBLE_EQ(obj->alpha, 0.8);
}

TEST_F(TransitionTest, PauseFreezesAndResumeKeepsTheRemainingTime) {
    auto slide = tr::params({{"x", 100}}, 200);
    slide.tag = "slide";
    tr::to(obj, slide);
    tr::to(obj, tr::params({{"y", 100}}, 200));
    runtime().advance(100);
    EXPECT_EQ(tr::pause("slide"), 1);
    double frozen = obj->x;
    runtime().advance(500);
    EXPECT_EQ(obj->x, frozen);
    EXPECT_DOUBLE_EQ(obj->y, 100);
    EXPECT_EQ(tr::resume(obj), 1);  // only the paused one resumes
    // x stood near 50 when paused; 50 of 200 ms add 25, giving about 75. The 500 paused
    // milliseconds do not count.
    runtime().advance(50);
    EXPECT_NEAR(obj->x, 75, 5);
    runtime().advance(70);
    EXPECT_DOUBLE_EQ(obj->x, 100);
}

TEST_F(TransitionTest, CancelByTagObjectAndAll) {
    auto b = newRect(nullptr, 0, 0, 5, 5);
    auto tagged = tr::params({{"x", 1}});
    tagged.tag = "t";
    tr::to(obj, tagged);
    tr::to(obj, tr::params({{"y", 1}}));
    tr::to(b, tagged);
    tr::to(b, tr::params({{"y", 1}}));
    // Of four transitions the tag takes one on each object, obj then has only its y left, and
    // cancelAll finds b's y.
    EXPECT_EQ(tr::cancel("t"), 2);
    EXPECT_EQ(tr::cancel(obj), 1);
    EXPECT_EQ(tr::cancelAll(), 1);
    EXPECT_EQ(tr::activeCount(), 0u);
}

TEST_F(TransitionTest, CallbacksMayStartAndCancelTransitions) {
    // A chain: the first completion starts the next run on the same object.
    tr::Params second;
    second.props = {{"x", 0}};
    second.time = 100;
    tr::Params first;
    first.props = {{"x", 100}};
    first.time = 100;
    // Both calls change the set of running transitions while one of them is still reporting its
    // completion.
    first.onComplete = [&](const Ptr& o) {
        tr::cancelAll();
        tr::to(o, second);
    };
    tr::to(obj, first);
    runtime().advance(150);
    EXPECT_LT(obj->x, 100);
    runtime().advance(100);
    EXPECT_DOUBLE_EQ(obj->x, 0);
}
