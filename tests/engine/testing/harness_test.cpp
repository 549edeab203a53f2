/*
 * Tests the Harness, which prepares a device and a temporary data root, finds display objects,
 * sends touches and keys, and moves a virtual clock. The drive tests share a fixture that
 * registers a small scene whose listeners record into the fixture's members. A test makes its
 * Harness, goes to the scene, sends input and then compares what was recorded. The last test does
 * the same with the demo scene and also takes a screenshot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/DemoScene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace engine::display;
using engine::testing::Harness;
using engine::testing::HarnessOptions;
namespace sc = engine::scene;

TEST(HarnessTest, SetsUpTheDeviceAndAFreshDataRootThatGoesAway) {
    // Declared outside the block, so the path can still be checked once the Harness is destroyed.
    std::string root;
    {
        HarnessOptions o;
        o.platform = "ios";
        o.environment = "simulator";
        o.model = "iPhone 13";
        o.safeArea = system::SafeAreaInsets{47, 0, 34, 0};
        o.pixelWidth = 1170;
        o.pixelHeight = 2532;
        Harness h(o);
        root = h.dataRoot();
        EXPECT_TRUE(std::filesystem::is_directory(root));
        // rfind from position 0 can match at the very start alone, so a result of 0 means the path
        // begins with root.
        EXPECT_EQ(system::baseDirPath(system::BaseDir::Documents).rfind(root, 0), 0u);
        EXPECT_TRUE(system::device().isIos());
        EXPECT_TRUE(system::device().isSimulator());
        EXPECT_EQ(system::device().model, "iPhone 13");
        EXPECT_EQ(screen().safeBottom, 34);
        EXPECT_EQ(screen().pixelWidth, 1170);
        EXPECT_TRUE(runtime().isVirtual());
        // Leaves a file behind, so the destructor has to remove a folder tree that is not empty.
        std::ofstream(system::pathForFile("config.json", system::BaseDir::Documents)) << "{}";
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    Harness second;
    EXPECT_NE(second.dataRoot(), root);
    // The iOS options of the first Harness must not carry over to one made with defaults.
    EXPECT_EQ(system::device().platform, "android");
}

class HarnessDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handlers capture this, so the scene is registered anew for each test's fixture
        // object. That happens before the test body makes its Harness, and the registration has to
        // outlast that step.
        sc::registerScene("Test.harness", sc::Handlers{[this](sc::Scene& s, const sc::SceneEvent&) {
                                                          TextOptions t;
                                                          t.text = "Привет, мир";
                                                          t.x = 160;
                                                          t.y = 50;
                                                          newText(s.view, t);
                                                          // Made from the same options as the visible text,
                                                          // then given other words and hidden, so a search can
                                                          // tell the two apart by visibility.
                                                          auto hidden = newText(s.view, t);
                                                          hidden->setText("Скрыто");
                                                          hidden->isVisible = false;
                                                          auto btn = newRect(s.view, 100, 200, 80, 40);
                                                          btn->name = "btn";
                                                          btn->addTapListener([this](const TapEvent&) {
                                                              taps++;
                                                              return true;
                                                          });
                                                          // Centred at (160, 400), the pad spans x 10 to 310
                                                          // and y 350 to 450, which holds the whole path of
                                                          // the drag and of the pinch below.
                                                          auto pad = newRect(s.view, 160, 400, 300, 100);
                                                          pad->id = "pad";
                                                          pad->addTouchListener([this](const TouchEvent& e) {
                                                              phases.push_back(e.phase);
                                                              events.push_back(e);
                                                              return true;
                                                          });
                                                      },
                                                      nullptr, nullptr, nullptr});
    }
    int taps = 0;
    std::vector<std::string> phases;
    std::vector<TouchEvent> events;
};

TEST_F(HarnessDriveTest, FindsTapsDragsAndPressesKeys) {
    Harness h;
    sc::gotoScene("Test.harness");
    EXPECT_EQ(h.currentScene(), "Test.harness");
    EXPECT_EQ(h.overlay(), "");

    ASSERT_NE(h.findByText("Привет, мир"), nullptr);
    EXPECT_NE(h.findTextContaining("мир"), nullptr);
    EXPECT_EQ(h.findByText("Скрыто"), nullptr);
    // The second argument turns off the visible-only filter.
    EXPECT_NE(h.findByText("Скрыто", false), nullptr);
    EXPECT_EQ(h.visibleTexts(), std::vector<std::string>{"Привет, мир"});

    EXPECT_TRUE(h.tap(h.findByName("btn")));
    EXPECT_EQ(taps, 1);
    // No object bears this name, and tapping the empty result must answer false.
    EXPECT_FALSE(h.tap(h.findByName("nothing")));

    h.drag({60, 400}, {260, 420}, 5);
    // One began, five moved for the five steps and one ended make 7. The earlier tap added nothing
    // here, as the button lies clear of the pad.
    ASSERT_EQ(phases.size(), 7u);
    EXPECT_EQ(phases.front(), "began");
    EXPECT_EQ(phases[3], "moved");
    EXPECT_EQ(phases.back(), "ended");
    EXPECT_NE(h.findById("pad"), nullptr);

    std::vector<std::string> keys;
    runtime().addKeyListener([&](const KeyEvent& e) {
        if (e.phase == "down") keys.push_back(e.keyName);
        // pressKey passes this answer on, hence true for back and false for x below.
        return e.keyName == "back";
    });
    EXPECT_TRUE(h.pressKey("back"));
    EXPECT_FALSE(h.pressKey("x"));
    // Each of these letters takes two bytes in UTF-8 yet must arrive as one key.
    h.typeText("да");
    EXPECT_EQ(keys, (std::vector<std::string>{"back", "x", "д", "а"}));
}

TEST_F(HarnessDriveTest, PinchMovesTwoFingersApart) {
    Harness h;
    sc::gotoScene("Test.harness");
    // Needed before the pinch, so that the second finger is reported under its own id.
    touch::setMultitouch(true);
    h.pinch(160, 400, 40, 120, 4);
    std::vector<double> spread;
    std::map<int, double> xs;
    for (const auto& e : events) {
        xs[e.id] = e.x;
        // Measured when finger 2 moves, which relies on finger 1 having moved first within the
        // same step. In the first step they stand at 130 and 190, giving 60; in the reverse order
        // xs[1] would still be 140 and the result 50.
        if (e.phase == "moved" && e.id == 2) spread.push_back(xs[2] - xs[1]);
    }
    // The gap grows from 40 to 120 in 4 steps of 20; the starting 40 belongs to the began events
    // and is not collected.
    EXPECT_EQ(spread, (std::vector<double>{60, 80, 100, 120}));
    EXPECT_EQ(touch::activeFingers(), 0);
}

TEST(HarnessDemoTest, DemoSceneAnswersTheButtonAndDrawsAPng) {
    Harness h;
    engine::testing::registerDemoScene();
    sc::gotoScene(engine::testing::kDemoSceneName);
    h.advance(100);
    EXPECT_NE(h.findByText("Тарвель"), nullptr);
    auto button = h.findByName("demo.button");
    ASSERT_NE(button, nullptr);
    // A copy, so it keeps the resting colour when the press changes the button.
    Color before = button->fill.color;
    h.touch("began", 160, 400);
    EXPECT_NE(button->fill.color, before);
    h.touch("ended", 160, 400);
    h.advance(200);
    EXPECT_NE(h.findByText("Нажатий: 1"), nullptr);

    // Lies in the data root, so it goes away with the Harness.
    std::string png = h.dataRoot() + "/shot.png";
    ASSERT_TRUE(h.screenshot(png));
    std::ifstream f(png, std::ios::binary);
    // Zero-filled, so a missing or short file fails the comparison instead of reading
    // indeterminate bytes.
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file starts with the byte 0x89, and the three letters follow it, hence the offset of
    // 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}
