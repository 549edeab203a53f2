/*
 * Exercises the back stack: scenes push themselves with addToStack(), and toPrevScene() or the
 * back key shows the wait overlay, stays busy for about 300 ms and then returns to the scene
 * below. On home the back key opens an exit question instead. The fixture starts from a fresh
 * runtime, registers small scenes and loads backEvent; the tests then press keys, step the clock
 * with advance() and compare the stack, scene, overlay and busy flag. Several cases break into the
 * wait to check that the back key still works afterwards.
 */
#include "backEvent.h"

#include <gtest/gtest.h>

#include <functional>

#include "Overlay/wait.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "func.h"

using engine::Value;
namespace scene = engine::scene;

namespace {

// Home and settings push themselves when created, the shop when shown.
class BackStackTest : public ::testing::Test {
protected:
    // The device is set before backEvent::load(), because the platform decides whether the back
    // key is handled; the iOS test below repeats these steps in the same order.
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        engine::system::setDevice(engine::system::defaultDevice("android"));
        homeCreates = 0;
        failHomeCreate = false;
        scene::Handlers pushOnCreate;
        pushOnCreate.create = [this](scene::Scene& s, const scene::SceneEvent&) {
            // Throws before addToStack(), so a failed creation adds nothing to the stack.
            if (s.name() == "Screens.home" && failHomeCreate) throw std::runtime_error("home broke");
            if (s.name() == "Screens.home") ++homeCreates;
            backEvent::addToStack();
        };
        scene::registerScene("Screens.home", pushOnCreate);
        scene::registerScene("Screens.settings", pushOnCreate);
        scene::Handlers pushOnShow;
        pushOnShow.show = [](scene::Scene&, const scene::SceneEvent& e) {
            // Pushes in the "will" phase alone, so other phases of the same showing add nothing.
            if (e.phase == "will") backEvent::addToStack();
        };
        scene::registerScene("Screens.shop", pushOnShow);
        backEvent::load();
    }
    void go(const std::string& name) {
        scene::gotoScene(name);
        settle();
    }
    // One second outlasts the 300 ms wait and the scene change after it.
    void settle() { engine::runtime().advance(1000); }
    // The result comes from the "down" event; "up" completes the press and its result is ignored.
    bool key(const std::string& name) {
        bool handled = engine::runtime().dispatchKey({name, "down", ""});
        engine::runtime().dispatchKey({name, "up", ""});
        return handled;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : backEvent::stack()) out.push_back(e.scene);
        return out;
    }
    int homeCreates = 0;
    bool failHomeCreate = false;
};

TEST_F(BackStackTest, ReturnsOneSceneBehindTheWaitOverlay) {
    go("Screens.home");
    go("Screens.settings");
    backEvent::addToStack();  // twice in one scene adds one entry
    EXPECT_EQ(names(), (std::vector<std::string>{"Screens.home", "Screens.settings"}));

    backEvent::toPrevScene();
    EXPECT_TRUE(backEvent::busy());
    EXPECT_EQ(scene::getSceneName("overlay"), Overlay::wait::kSceneName);
    // At 299 ms the old scene is still current. Two more bring the clock to 301, past the 300 ms
    // wait, and the further 20 let the scene change run.
    engine::runtime().advance(299);
    EXPECT_EQ(scene::getSceneName("current"), "Screens.settings");  // never at once
    engine::runtime().advance(2);
    engine::runtime().advance(20);
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
    EXPECT_FALSE(backEvent::busy());
    settle();
    EXPECT_EQ(scene::getSceneName("overlay"), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"Screens.home"}));
}

TEST_F(BackStackTest, TwoBackPressesWithin300msReturnOnce) {
    go("Screens.home");
    go("Screens.settings");
    go("Screens.shop");
    // The second press, 100 ms into the wait, is reported as handled but makes no further return.
    // So "back" takes the stack from 3 entries to 2 (shop to settings), and "b" takes it from 2 to
    // 1 (settings to home).
    for (const char* k : {"back", "b"}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(key(k));
        engine::runtime().advance(100);
        EXPECT_TRUE(key(k));
        settle();
        settle();
        EXPECT_EQ(names().size(), std::string(k) == "back" ? 2u : 1u);
    }
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
    EXPECT_FALSE(key("a"));
}

// The shop pushes itself again when it is shown on the way back. Its entry is already there by
// then, so the stack stays at two.
TEST_F(BackStackTest, ReturningToASceneThatPushesWhenShownKeepsTheStack) {
    go("Screens.home");
    go("Screens.shop");
    go("Screens.settings");
    key("back");
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.shop");
    EXPECT_EQ(names(), (std::vector<std::string>{"Screens.home", "Screens.shop"}));
}

TEST_F(BackStackTest, BackOnHomeAsksBeforeLeaving) {
    EXPECT_TRUE(key("back"));  // during start-up: empty stack, nothing happens
    settle();
    EXPECT_EQ(scene::getSceneName("overlay"), "");
    EXPECT_EQ(engine::native::topAlert(), nullptr);

    go("Screens.home");
    key("back");
    const auto* alert = engine::native::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Выход");
    EXPECT_EQ(alert->message, "Действительно ли вы хотите выйти?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Да", "Нет"}));
    // Answers count from 1: 2 picks "Нет" and the app stays, 1 picks "Да" and requests the exit.
    engine::native::answerAlert(2);
    settle();
    EXPECT_FALSE(engine::runtime().exitRequested());
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");

    key("back");
    engine::native::answerAlert(1);
    settle();
    EXPECT_TRUE(engine::runtime().exitRequested());
}

TEST_F(BackStackTest, NoBackKeyOnIos) {
    // Starts over from the Android state made by SetUp. The scenes registered there are still used
    // after this reset.
    engine::Runtime::reset(true);
    engine::runtime().setExitOnUnhandled(false);
    engine::system::setDevice(engine::system::defaultDevice("ios"));
    backEvent::load();
    go("Screens.home");
    go("Screens.settings");
    EXPECT_FALSE(key("back"));
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.settings");
    backEvent::toPrevScene();
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
}

TEST_F(BackStackTest, AFailingReturnStillClearsTheOverlayAndBusy) {
    go("Screens.home");
    go("Screens.settings");
    // Removing home forces it to be created again on the return, which is what lets failHomeCreate
    // take effect.
    scene::removeScene("Screens.home");
    failHomeCreate = true;
    backEvent::toPrevScene();
    settle();
    settle();
    EXPECT_FALSE(backEvent::busy());
    EXPECT_EQ(scene::getSceneName("overlay"), "");
    ASSERT_FALSE(engine::runtime().unprocessedErrors().empty());
    EXPECT_NE(engine::runtime().unprocessedErrors()[0].message.find("home broke"), std::string::npos);
}

// The overlay closes whether its listener returns or throws, and a throw ends up among the
// unprocessed errors.
TEST_F(BackStackTest, WaitOverlayRunsItsListenerOnceAfter300ms) {
    go("Screens.home");
    int calls = 0;
    func::showOverlay(Value([&](const engine::Array&) {
        ++calls;
        return Value();
    }));
    engine::runtime().advance(290);
    EXPECT_EQ(calls, 0);
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene::getSceneName("overlay"), "");

    // A listener that raises: the overlay still goes and the error is reported.
    func::showOverlay(Value([](const engine::Array&) -> Value { throw std::runtime_error("listener broke"); }));
    settle();
    EXPECT_EQ(scene::getSceneName("overlay"), "");
    ASSERT_EQ(engine::runtime().unprocessedErrors().size(), 1u);
    EXPECT_EQ(engine::runtime().unprocessedErrors()[0].message, "listener broke");
}

}  // namespace

namespace {

// Alerts left without a button, as the phone's back key or the app itself
// leaves them: {action "cancelled"}.
TEST_F(BackStackTest, TheExitQuestionLeftWithoutAButtonKeepsTheAppAndTheBackKey) {
    go("Screens.home");
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    // In the "back key" case the press goes to the open question and closes it, and it still
    // counts as handled.
    const Case cases[] = {
        {"dismissed", [] { engine::native::dismissAlert(); }},
        {"cancelled", [] { engine::native::cancelAlert(engine::native::topAlert()->id); }},
        {"back key", [this] { EXPECT_TRUE(key("back")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Reopening the question on each round proves that the previous way of leaving it did not
        // block the back key.
        key("back");
        ASSERT_NE(engine::native::topAlert(), nullptr);
        c.leave();
        settle();
        EXPECT_TRUE(engine::native::pendingAlerts().empty()) << "the back key closes the question, never adds one";
        EXPECT_FALSE(engine::runtime().exitRequested());
        EXPECT_FALSE(backEvent::busy());
        EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
    }
    key("back");
    engine::native::answerAlert(1);
    settle();
    EXPECT_TRUE(engine::runtime().exitRequested());
}

TEST_F(BackStackTest, AnAlertCancelledDuringAReturnLeavesTheBackKeyWorking) {
    go("Screens.home");
    go("Screens.shop");
    go("Screens.settings");
    key("back");
    engine::runtime().advance(100);
    // This alert opens 100 ms into the return and is cancelled at 200, with the wait still
    // running. It is not the exit question, so cancelling it must not disturb the return.
    auto id = engine::native::showAlert("Ошибка", "Что-то пошло не так", {"Ок"});
    engine::runtime().advance(100);
    engine::native::cancelAlert(id);
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.shop");
    EXPECT_FALSE(backEvent::busy());
    key("back");
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
}

// The return depends on the wait overlay staying up for its 300 ms. If that overlay is replaced or
// hidden at 100 ms, the return is given up: scene and stack stay as they were and busy is cleared,
// so that later presses are not ignored.
TEST_F(BackStackTest, AWaitOverlayReplacedBeforeItsReturnFreesTheBackKey) {
    scene::registerScene("Overlay.other", scene::Handlers{});
    go("Screens.home");
    go("Screens.settings");
    struct Case {
        const char* how;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"another overlay", [] { scene::showOverlay("Overlay.other"); }},
        {"hidden", [] { scene::hideOverlay(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        backEvent::toPrevScene();
        engine::runtime().advance(100);
        ASSERT_TRUE(backEvent::busy());
        c.replace();
        settle();
        // The first case leaves Overlay.other showing; it is hidden so that the next case starts
        // without an overlay.
        if (!scene::getSceneName("overlay").empty()) scene::hideOverlay();
        settle();
        EXPECT_FALSE(backEvent::busy());
        EXPECT_EQ(scene::getSceneName("current"), "Screens.settings") << "no return was made";
        EXPECT_EQ(names(), (std::vector<std::string>{"Screens.home", "Screens.settings"}));
    }
    key("back");
    settle();
    EXPECT_EQ(scene::getSceneName("current"), "Screens.home");
    EXPECT_EQ(names(), (std::vector<std::string>{"Screens.home"}));
}

}  // namespace
