/*
 * Checks the order of scene events and the state of the views while scenes and overlays replace
 * each other. Most tests use LoggingScene, whose handlers append a line to a shared log and then
 * run a hook the test may have set for that event. A test asks for a change, moves time on with
 * runtime().advance, and compares the drained log with the expected order. Without an effect a
 * change finishes inside the call; with one, the "did" phases wait until enough time has been
 * advanced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::display;
namespace sc = engine::scene;
using Log = std::vector<std::string>;

namespace {

// Shared by all logging scenes, so that events of different scenes keep their relative order.
Log g_log;
// Extra work a test hangs on a scene's handlers: (scene name, "show:did") -> fn.
std::map<std::string, std::function<void(sc::Scene&, const sc::SceneEvent&)>> g_hooks;

// A scene written as a subclass; it logs every event it gets.
class LoggingScene : public sc::Scene {
public:
    void create(const sc::SceneEvent& e) override { record(e); }
    void show(const sc::SceneEvent& e) override { record(e); }
    void hide(const sc::SceneEvent& e) override { record(e); }
    void destroy(const sc::SceneEvent& e) override { record(e); }

private:
    // Builds "create" from an event without a phase and "show:did" from one with it, then puts the
    // scene name in front, as in "A:show:did". Hook keys must have exactly that form. The line is
    // logged before the hook runs, so whatever the hook adds to the log comes after it.
    void record(const sc::SceneEvent& e) {
        std::string key = e.name + (e.phase.empty() ? "" : ":" + e.phase);
        g_log.push_back(name() + ":" + key);
        if (auto it = g_hooks.find(name() + ":" + key); it != g_hooks.end()) it->second(*this, e);
    }
};

}  // namespace

class SceneTest : public ::testing::Test {
protected:
    // EveryEffectEndsWithOnlyTheArrivingViewShownAsItWas also calls it directly to start afresh,
    // so it has to work in the middle of a test. The registered functions make a new scene object
    // at each call.
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        g_log.clear();
        g_hooks.clear();
        for (const char* n : {"A", "B", "O", "P"})
            sc::registerScene(n, [] { return std::make_shared<LoggingScene>(); });
    }
    // Hooks capture locals of the test body by reference. They must not outlive the test, or a
    // later event would write to variables that are gone.
    void TearDown() override { g_hooks.clear(); }
    static sc::Options effect(const std::string& e, double t) {
        sc::Options o;
        o.effect = e;
        o.time = t;
        return o;
    }
    // Empties the log as it reads it, so each comparison covers only the events since the previous
    // call.
    Log take() {
        Log l = g_log;
        g_log.clear();
        return l;
    }
};

TEST_F(SceneTest, ReplacingASceneRunsThePhasesInOrder) {
    sc::gotoScene("A");
    EXPECT_EQ(take(), (Log{"A:create", "A:show:will", "A:show:did"}));

    sc::gotoScene("B", effect("fade", 200));
    // The arriving scene is built and told "will" at once, and it already counts as current. Both
    // "did" events wait for the 200 ms effect, which the advance of 250 covers.
    EXPECT_EQ(take(), (Log{"A:hide:will", "B:create", "B:show:will"}));
    EXPECT_TRUE(sc::isChanging());
    EXPECT_EQ(sc::getSceneName("current"), "B");
    runtime().advance(250);
    EXPECT_EQ(take(), (Log{"A:hide:did", "B:show:did"}));
    EXPECT_EQ(sc::getSceneName("previous"), "A");

    // Back to a built scene: no second create.
    sc::gotoScene("A");
    EXPECT_EQ(take(), (Log{"B:hide:will", "A:show:will", "B:hide:did", "A:show:did"}));

    // The current scene again: shown afresh, not built again.
    sc::gotoScene("A");
    // Going from one scene to another interleaves the phases, but a scene that replaces itself
    // must be completely hidden before it is shown again.
    EXPECT_EQ(take(), (Log{"A:hide:will", "A:hide:did", "A:show:will", "A:show:did"}));
}

TEST_F(SceneTest, EveryEffectEndsWithOnlyTheArrivingViewShownAsItWas) {
    for (const char* e : {"fade", "crossFade", "zoomOutInFade", "zoomInOutFade", "fromRight", "fromLeft", "slideLeft",
                          "slideRight", "", "noSuchEffect"}) {
        SCOPED_TRACE(e);
        // Each effect gets a fresh runtime and scenes, so nothing left by one effect can hide a
        // fault of the next. The empty and the unknown effect name must still complete the change.
        SetUp();
        sc::gotoScene("A");
        sc::gotoScene("B", effect(e, 300));
        auto a = sc::getScene("A")->view, b = sc::getScene("B")->view;
        if (std::string(e) == "fade") {
            runtime().advance(100);
            // The fade gives half of its 300 ms to each scene. After 100 of the first 150 ms the
            // leaving view has lost two thirds of its alpha, and the arriving one has not begun.
            // The tolerance allows for frame steps.
            EXPECT_NEAR(a->alpha, 1.0 / 3, 0.06);  // the leaving scene fades first
            EXPECT_EQ(b->alpha, 0);
        }
        runtime().advance(400);
        EXPECT_FALSE(sc::isChanging());
        EXPECT_FALSE(a->isVisible);
        EXPECT_TRUE(b->isVisible);
        // The hidden view is checked as well: an effect must undo its changes to alpha, position
        // and scale on both sides, or the scene would look wrong when shown again.
        for (auto& v : {a, b}) {
            EXPECT_EQ(v->alpha, 1);
            EXPECT_EQ(v->x, 0);
            EXPECT_EQ(v->xScale, 1);
        }
        EXPECT_EQ(g_log.back(), "B:show:did");
        EXPECT_EQ(b->parent(), stage().sceneLayer.get());
    }
}

TEST_F(SceneTest, OverlaysCoverWithoutHidingAndAreBuiltAfreshEachTime) {
    sc::gotoScene("A");
    take();
    sc::Scene* parentSeen = nullptr;
    g_hooks["O:show:will"] = [&](sc::Scene&, const sc::SceneEvent& e) {
        parentSeen = e.parent;
        EXPECT_TRUE(e.isOverlay);
        EXPECT_EQ(e.params.get("k").asInt(), 7);
    };
    sc::Options o = effect("fade", 300);
    o.isModal = true;
    o.params = Value::object({{"k", 7}});
    sc::showOverlay("O", o);
    runtime().advance(350);
    // No event for A appears here: the scene under an overlay is not told to hide.
    EXPECT_EQ(take(), (Log{"O:create", "O:show:will", "O:show:did"}));
    EXPECT_EQ(parentSeen, sc::getScene("A").get());
    // The hook expects the parameter k to be 7. O is shown again further down without parameters,
    // so the hook has to go first.
    g_hooks.clear();
    EXPECT_EQ(sc::getSceneName("overlay"), "O");
    EXPECT_TRUE(sc::getScene("A")->view->isVisible);
    EXPECT_EQ(sc::getScene("O")->view->parent(), stage().overlayLayer.get());

    // A new overlay replaces the shown one.
    sc::showOverlay("P");
    EXPECT_EQ(take(), (Log{"O:hide:will", "O:hide:did", "O:destroy", "P:create", "P:show:will", "P:show:did"}));

    sc::hideOverlay("fade", 200);
    // Hiding with an effect sends "will" at once, while "did" and the destruction wait until the
    // 200 ms are over.
    EXPECT_EQ(take(), (Log{"P:hide:will"}));
    runtime().advance(250);
    EXPECT_EQ(take(), (Log{"P:hide:did", "P:destroy"}));
    EXPECT_EQ(sc::getSceneName("overlay"), "");
    EXPECT_EQ(sc::getScene("P"), nullptr);

    // recycleOnly keeps the scene object but drops its view.
    sc::showOverlay("O");
    sc::hideOverlay(true);
    take();
    ASSERT_NE(sc::getScene("O"), nullptr);
    EXPECT_EQ(sc::getScene("O")->view, nullptr);
    sc::showOverlay("O");
    // The scene object was kept but its view was not, so create has to run again to fill a new
    // view.
    EXPECT_EQ(take().front(), "O:create");
}

TEST_F(SceneTest, ModalOverlayBlocksTouchesToWhatIsUnder) {
    sc::gotoScene("A");
    auto button = newRect(sc::getScene("A")->view, 100, 100, 50, 50);
    int sceneTouches = 0, topTouches = 0;
    // Returns true at every call, so the touch counts as handled. A press injects "began" and
    // "ended" and therefore adds 2 to the count.
    button->addTouchListener([&](const TouchEvent&) { return ++sceneTouches > 0; });
    auto menu = newRect(stage().topLayer, 300, 300, 20, 20);  // made outside any scene
    menu->addTouchListener([&](const TouchEvent&) { return ++topTouches > 0; });
    auto press = [](double x, double y) {
        touch::inject("began", x, y, 1);
        touch::inject("ended", x, y, 1);
    };

    sc::showOverlay("O");  // not modal
    press(100, 100);
    EXPECT_EQ(sceneTouches, 2);

    sc::Options modal;
    modal.isModal = true;
    sc::showOverlay("P", modal);
    press(100, 100);
    // Still 2 from the press before: the modal overlay swallowed both touches.
    EXPECT_EQ(sceneTouches, 2);
    press(300, 300);  // the top layer lies above overlays
    EXPECT_EQ(topTouches, 2);

    sc::hideOverlay();
    press(100, 100);
    EXPECT_EQ(sceneTouches, 4);
}

TEST_F(SceneTest, ChangesAskedForInHandlersWaitForTheHandler) {
    // A scene that removes itself when it has been left, and one that moves on
    // as soon as it is built.
    g_hooks["A:hide:did"] = [](sc::Scene&, const sc::SceneEvent&) { sc::removeScene("A"); };
    // The change is asked for while B is still being created. The line pushed after the call shows
    // whether gotoScene came back before anything of P ran.
    g_hooks["B:create"] = [](sc::Scene&, const sc::SceneEvent&) {
        sc::gotoScene("P");
        g_log.push_back("B:create returns");
    };
    sc::gotoScene("A");
    take();
    sc::gotoScene("B");
    // B's own change runs to its end before the waiting requests start. They then run in the order
    // they were made: the move to P was asked for in B:create, the removal of A later in
    // A:hide:did, so A is destroyed last.
    EXPECT_EQ(take(), (Log{"A:hide:will", "B:create", "B:create returns", "B:show:will", "A:hide:did", "B:show:did",
                           "B:hide:will", "P:create", "P:show:will", "B:hide:did", "P:show:did", "A:destroy"}));
    EXPECT_EQ(sc::getScene("A"), nullptr);
    EXPECT_EQ(sc::getSceneName("current"), "P");
}

TEST_F(SceneTest, RemovingScenes) {
    sc::gotoScene("A");
    sc::gotoScene("B");
    sc::showOverlay("O");
    take();
    // The overlay goes with the scene it was laid over.
    sc::removeScene("B");
    // The overlay is taken down completely before the scene under it gets its first event.
    EXPECT_EQ(take(), (Log{"O:hide:will", "O:hide:did", "O:destroy", "B:hide:will", "B:hide:did", "B:destroy"}));
    EXPECT_EQ(sc::getSceneName("current"), "");
    sc::removeScene("B");  // twice is harmless
    sc::removeScene("never built");
    EXPECT_TRUE(take().empty());

    sc::gotoScene("P");
    sc::removeHidden();
    // A was left hidden but still built, so removeHidden destroys it. P is on show and stays.
    EXPECT_EQ(take(), (Log{"P:create", "P:show:will", "P:show:did", "A:destroy"}));
    // Removing a scene does not remove its registration, so the name can be used again.
    sc::gotoScene("A");
    EXPECT_EQ(take().back(), "A:show:did");
    EXPECT_NE(sc::getScene("A"), nullptr);
}

TEST_F(SceneTest, GoingElsewhereTakesTheOverlayAwayUnlessItHidesItself) {
    sc::gotoScene("A");
    sc::showOverlay("O");
    sc::gotoScene("B");
    runtime().advance(20);
    EXPECT_EQ(sc::getSceneName("overlay"), "");

    // The wait pattern: the overlay changes the scene under it, then fades out.
    sc::Options o = effect("fade", 300);
    o.isModal = true;
    sc::showOverlay("P", o);
    // At 300 ms the timer changes the scene and then asks for a fade of 300 ms. At 450 the overlay
    // is half way through that fade, so it still exists with an alpha below 1; at 650 it is gone.
    // The explicit hide is what lets it fade instead of leaving with the scene change.
    runtime().performWithDelay(300, [](const TimerEvent&) {
        sc::gotoScene("A");
        sc::hideOverlay("fade", 300);
    });
    runtime().advance(450);
    EXPECT_EQ(sc::getSceneName("current"), "A");
    EXPECT_EQ(sc::getSceneName("overlay"), "P");
    EXPECT_LT(sc::getScene("P")->view->alpha, 1);
    runtime().advance(200);
    EXPECT_EQ(sc::getSceneName("overlay"), "");
}

TEST_F(SceneTest, FunctionStyleScenesAndChangeListeners) {
    std::vector<std::string> seen;
    sc::addSceneChangeListener([&](const std::string& name, const std::string& kind) {
        seen.push_back(kind + " " + name + " current=" + sc::getSceneName("current"));
    });
    // The handlers come in the order create, show, hide, destroy. A null one is simply skipped.
    sc::registerScene("F", sc::Handlers{
                               [&](sc::Scene& s, const sc::SceneEvent& e) {
                                   s.fields["built"] = true;
                                   newRect(s.view, 0, 0, 10, 10)->name = "in F";
                                   seen.push_back("create " + e.params.get("who").asText());
                               },
                               nullptr, nullptr, nullptr});
    sc::gotoScene("A");
    sc::Options o;
    o.params = Value::object({{"who", "me"}});
    sc::gotoScene("F", o);
    sc::showOverlay("O");
    // The listener runs before the switch: "current" is still empty for A and still A when F is
    // announced. The announcement also comes before F's create.
    EXPECT_EQ(seen, (std::vector<std::string>{"scene A current=", "scene F current=A", "create me",
                                              "overlay O current=F"}));
    EXPECT_TRUE(sc::getScene("F")->fields.get("built").asBool());
    EXPECT_EQ(sc::getScene("F")->view->child(1)->name, "in F");
}

TEST_F(SceneTest, AnUnknownSceneIsAnErrorAndChangesNothing) {
    sc::gotoScene("A");
    take();
    sc::gotoScene("Screens.none");
    EXPECT_EQ(sc::getSceneName("current"), "A");
    // The name is looked up before the current scene is touched, so A gets no hide event.
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(runtime().unprocessedErrors().size(), 1u);
    EXPECT_NE(runtime().unprocessedErrors()[0].message.find("Screens.none"), std::string::npos);
}

TEST_F(SceneTest, ASecondChangeDuringAnEffectFinishesTheFirst) {
    sc::gotoScene("A");
    sc::gotoScene("B", effect("slideLeft", 400));
    runtime().advance(100);
    take();
    sc::gotoScene("P", effect("crossFade", 400));
    // Only 100 of the 400 ms have passed, yet the second request ends the slide at once. Both
    // "did" events of the first change come before B is told that it will be hidden.
    EXPECT_EQ(take(), (Log{"A:hide:did", "B:show:did", "B:hide:will", "P:create", "P:show:will"}));
    // Finishing early must also put the sliding view back to its resting position.
    EXPECT_EQ(sc::getScene("A")->view->x, 0);
    EXPECT_FALSE(sc::getScene("A")->view->isVisible);
    runtime().advance(450);
    EXPECT_EQ(take(), (Log{"B:hide:did", "P:show:did"}));
}

// The overlay a scene change takes away goes without cutting the change's own
// fade short: every layer runs its own effect, and "did" comes at its end.
TEST_F(SceneTest, AFadeStartedUnderAnOverlayRunsItsWholeTime) {
    sc::gotoScene("A");
    sc::showOverlay("O");
    take();
    sc::gotoScene("B", effect("fade", 400));
    runtime().advance(20);  // the overlay leaves as the change begins
    EXPECT_EQ(sc::getSceneName("overlay"), "");
    EXPECT_TRUE(sc::isChanging());
    auto b = sc::getScene("B");
    runtime().advance(200);
    // By now 220 of the 400 ms have passed. A took the first 200 to fade out, so B is about 20 ms
    // into its own half, with an alpha near 0.1.
    EXPECT_GT(b->view->alpha, 0.0);
    EXPECT_LT(b->view->alpha, 1.0) << "the fade is under way, not cut to its end";
    Log midway = take();
    EXPECT_EQ(std::count(midway.begin(), midway.end(), "B:show:did"), 0);
    runtime().advance(250);
    EXPECT_EQ(take(), (Log{"A:hide:did", "B:show:did"}));
    EXPECT_DOUBLE_EQ(b->view->alpha, 1.0);
    EXPECT_FALSE(sc::isChanging());
}

TEST_F(SceneTest, AnOverlayHiddenDuringASceneEffectLeavesTheEffectRunning) {
    sc::gotoScene("A");
    sc::showOverlay("O");
    sc::gotoScene("B", effect("crossFade", 400));
    runtime().advance(20);
    // The two layers overlap in time: the cross-fade runs from 0 to 400 ms, P appears at 20 and
    // starts to leave at 120. At 220 the cross-fade must still be unfinished.
    sc::showOverlay("P", effect("fade", 200));
    runtime().advance(100);
    sc::hideOverlay("fade", 100);
    runtime().advance(100);
    take();
    auto b = sc::getScene("B");
    EXPECT_LT(b->view->alpha, 1.0);
    runtime().advance(250);
    Log tail = take();
    // Stops the test here if the log is too short, since the next line steps back two entries from
    // its end.
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(Log(tail.end() - 2, tail.end()), (Log{"A:hide:did", "B:show:did"}));
    EXPECT_EQ(sc::getSceneName("overlay"), "");
}

namespace {

// A scene registered by its type, with a constructor argument and its own weak pointer.
class TypedScene : public sc::Scene {
public:
    explicit TypedScene(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    // Nothing in the class sets it, yet the test below finds it pointing at the live instance:
    // registration by type fills it in.
    std::weak_ptr<TypedScene> self;
};

// A scene registered by its type that keeps no pointer to itself.
class SelflessScene : public sc::Scene {};

}  // namespace

TEST_F(SceneTest, AScenesTypeRegistersItAndFindsItsLiveInstance) {
    // The arguments after the name are handed to the constructor each time the scene is built.
    sc::registerScene<TypedScene>("T", std::string("daily"));
    sc::registerScene<SelflessScene>("S");
    EXPECT_EQ(sc::liveScene<TypedScene>(), nullptr);

    sc::gotoScene("T");
    auto t = sc::liveScene<TypedScene>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, sc::getScene("T"));
    EXPECT_EQ(t->self.lock(), t);
    EXPECT_EQ(t->tag, "daily");

    // An overlay is built afresh each time: the accessor follows the new one.
    sc::showOverlay("S");
    auto first = sc::liveScene<SelflessScene>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, sc::getScene("S"));
    sc::hideOverlay();
    runtime().advance(600);
    // The test's own shared pointer would keep the old instance alive, so it must be dropped
    // before checking that none is left. The same holds for t further down.
    first.reset();
    EXPECT_EQ(sc::liveScene<SelflessScene>(), nullptr);
    sc::showOverlay("S");
    EXPECT_EQ(sc::liveScene<SelflessScene>(), sc::getScene("S"));

    // Once the scene is gone, so is its instance.
    t.reset();
    sc::gotoScene("A");
    sc::removeScene("T");
    EXPECT_EQ(sc::liveScene<TypedScene>(), nullptr);
}
