/*
 * Builds the side menu through SidebarGeneral::newSidebar on the real Slidemenu and checks its
 * rows and what a press on them does. The first test makes the menu once per platform and compares
 * labels and colours. SidebarActionsTest keeps one menu and taps rows by label, recording the
 * scenes created, their params and the events its owner callback hears. After press,
 * closedAfterPress has to run before time moves on, since it looks at the slide while it is still
 * under way.
 */
#include "SidebarGeneral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Libs/ActionBar.h"
#include "Libs/AudioManager.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Libs/Slidemenu.h"
#include "Model/Loader/Adapters/AudioManager.h"
#include "Overlay/wait.h"
#include "const.h"
#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/GameServices.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

using engine::Value;
namespace scene = engine::scene;
namespace display = engine::display;

namespace {

Slidemenu::Options homeFeedOptions() {
    Slidemenu::Options o;
    o.top = 0;
    o.VERSION_POSITION = "left|bottom";
    return o;
}

// Table rows count from 1. Without a table the loop ends at once and the result is empty.
std::vector<engine::widget::TableRowPtr> menuRows() {
    std::vector<engine::widget::TableRowPtr> out;
    auto list = Slidemenu::tableView();
    for (int i = 1; list && i <= list->getNumRows(); ++i) out.push_back(list->getRowAtIndex(i));
    return out;
}

TEST(SidebarRowsTest, RowsPerPlatformInTheAppsLook) {
    struct Case {
        const char* platform;
        std::vector<std::string> labels;
        std::vector<std::string> styles;
    };
    const Case cases[] = {
        {"android",
         {"Рейтинги", "Достижения", "Магазин", "Промокод", "Настройки", "Колесо Удачи", "Privacy Policy",
          "Версия: 2.22.80"},
         {"light", "dark", "light", "dark", "light", "dark", "light", "dark"}},
        {"ios",
         {"Рейтинги", "Достижения", "Магазин", "Настройки", "Колесо Удачи", "Privacy Policy", "Версия: 2.22.80"},
         {"light", "dark", "light", "dark", "light", "dark", "light"}},
        {"linux", {}, {}},
    };
    // The platform is fixed when a harness is made, so each case gets its own. On linux a menu is
    // still returned but has no rows, which is why the icon checks are conditional.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        engine::testing::HarnessOptions ho;
        ho.platform = c.platform;
        engine::testing::Harness h(ho);
        auto menu = SidebarGeneral::newSidebar({}, homeFeedOptions());
        ASSERT_TRUE(menu);
        std::vector<std::string> labels, styles;
        for (const auto& row : menuRows()) {
            labels.push_back(row->params.get("label").asText());
            const auto& color = row->options.rowColorDefault;
            // Only the dark colour is compared; any other colour would be reported as light.
            styles.push_back(color == *SidebarGeneral::rowOptions("dark").rowColor ? "dark" : "light");
            EXPECT_EQ(row->options.lineColor.a, 0);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(styles, c.styles);
        const auto rows = menuRows();
        if (!rows.empty()) {
            EXPECT_EQ(rows[0]->params.get("image").asText(), "sm_rating");
            EXPECT_TRUE(rows.back()->params.get("image").isNull()) << "the version row has no icon";
        }
        // The look: the logo from the menu's sheet on top, the menu widened for the longest text.
        EXPECT_GT(Slidemenu::logoHeight(), 0);
        // Two thirds of the usable width is the least allowed: 240 for a width of 360. Long labels
        // may make the menu wider.
        EXPECT_GE(Slidemenu::width(), display::screen().safeActualContentWidth() * 4 / 6);
        EXPECT_EQ(Slidemenu::getStatus(), "hide");
    }
}

// The real side menu on a simulated Android phone, rows pressed with the finger.
class SidebarActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        Overlay::wait::registerScene();
        scene::Handlers record;
        // The handlers write into the fixture, so a test can tell whether a press built a scene
        // and with which params.
        record.create = [this](scene::Scene& s, const scene::SceneEvent& e) {
            created.push_back(s.name());
            lastParams = e.params;
        };
        for (const char* n : {"Screens.home", "Screens.shop", "Screens.settings", "Overlay.promocode"})
            scene::registerScene(n, record);
        scene::gotoScene("Screens.home");
        h.advance(1000);
        // Forgets the home scene's own creation, leaving only what a press causes.
        created.clear();
        Model::Loader::Adapters::AudioManager::init({}, Value());
        ::AudioManager::enableSound(true);
        SidebarGeneral::newSidebar(
            [this](const Value& e) {
                // The answer is the owner's veto: true stops the press. It is read from the member
                // at each call, so a test can change it after the menu has been built.
                heard.push_back(e);
                return block;
            },
            homeFeedOptions());
    }
    // Opens the menu and taps the row with that label; answers false when it is not listed.
    bool press(const std::string& label) {
        Slidemenu::show();
        h.advance(1000);
        for (const auto& row : menuRows())
            if (row->params.get("label").asText() == label) {
                // Counted right before the tap, so closedAfterPress can require exactly one new
                // button sound. A tap that fails is reported by the EXPECT, while the method still
                // answers true because the row was found.
                soundsBefore = buttonSounds();
                EXPECT_TRUE(h.tap(row)) << label;
                return true;
            }
        return false;
    }
    int buttonSounds() const {
        int n = 0;
        for (const auto& r : engine::audio::history())
            n += r.action == "play" && r.sound.find("action-button.wav") != std::string::npos;
        return n;
    }
    // The first line must be read before time advances: right after a press the menu is "hiding"
    // with its shading already gone. A second later it must be "hide", with one more button sound
    // than before the tap.
    bool closedAfterPress() {
        bool sliding = Slidemenu::getStatus() == "hiding" && !Slidemenu::shading();
        h.advance(1000);
        return sliding && Slidemenu::getStatus() == "hide" && buttonSounds() == soundsBefore + 1;
    }
    engine::testing::Harness h;
    std::vector<Value> heard;
    std::vector<std::string> created;
    Value lastParams;
    bool block = false;
    int soundsBefore = 0;
};

TEST_F(SidebarActionsTest, ScreensAreReachedThroughTheWaitOverlayUnlessCurrent) {
    ASSERT_TRUE(press("Магазин"));
    EXPECT_TRUE(closedAfterPress());
    EXPECT_EQ(h.currentScene(), "Screens.shop");
    EXPECT_EQ(lastParams.get("source").asText(), "sidebar");

    // Emptied so that building the shop again would show up, although it is already the current
    // scene.
    created.clear();
    ASSERT_TRUE(press("Магазин"));  // already current: only the sound and the slide
    EXPECT_TRUE(closedAfterPress());
    EXPECT_TRUE(created.empty());

    ASSERT_TRUE(press("Настройки"));
    EXPECT_TRUE(closedAfterPress());
    EXPECT_EQ(h.currentScene(), "Screens.settings");
    created.clear();
    ASSERT_TRUE(press("Настройки"));
    EXPECT_TRUE(closedAfterPress());
    EXPECT_TRUE(created.empty());
    ASSERT_FALSE(heard.empty());
    for (const Value& e : heard) EXPECT_TRUE(e.isNull()) << "asked with no event before each handling";
}

TEST_F(SidebarActionsTest, PromoCodePutsTheMenuAwayAtOnceBeforeTheOverlayFadesIn) {
    ASSERT_TRUE(press("Промокод"));
    const auto& m = display::screen();
    // Checked before any time passes. The hidden place is one menu width left of the usable edge,
    // so a width of 240 with no origin or inset gives x = -240. The status is still "hiding" here,
    // as closedAfterPress requires.
    EXPECT_DOUBLE_EQ(Slidemenu::container()->x, m.screenOriginX() + m.safeLeft - Slidemenu::width())
        << "no slide: at its hidden place at once";
    EXPECT_TRUE(closedAfterPress());
    EXPECT_EQ(h.overlay(), "Overlay.promocode");
}

TEST_F(SidebarActionsTest, WheelVersionAndTheOwnersVeto) {
    ASSERT_TRUE(press("Колесо Удачи"));
    EXPECT_TRUE(closedAfterPress());
    // The callback also receives null events, which have no menuId, so counting by id singles out
    // the wheel's own event.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const Value& e) { return e.get("menuId").asText() == "WHEEL"; }),
              1);
    ASSERT_TRUE(press("Версия: 2.22.80"));
    EXPECT_TRUE(closedAfterPress()) << "the version row also closes the menu";

    // A drag on the open menu is no row press: nothing happens, the menu stays open.
    Slidemenu::show();
    h.advance(1000);
    const double x0 = display::screen().screenOriginX() + 60;
    // Starts inside the menu and moves 100 up before lifting, far enough to be taken as a scroll
    // and not as a tap on the row underneath.
    h.touch("began", x0, 300);
    h.touch("moved", x0, 200);
    h.touch("ended", x0, 200);
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Screens.home");

    block = true;
    ASSERT_TRUE(press("Магазин"));
    // closedAfterPress is not used, because a vetoed press must not start the slide at all.
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Screens.home");
    EXPECT_EQ(Slidemenu::getStatus(), "show") << "a vetoed press leaves the menu open";
}

TEST_F(SidebarActionsTest, PrivacyPolicyOpensTheSettingOrSaysItCannot) {
    // The address checked below is read from the resource file's settings, so they are loaded
    // before the press.
    Const::loadSettings(Const::defaultSettingsPath());
    ASSERT_FALSE(SidebarGeneral::privacyPolicyUrl().empty());
    ASSERT_TRUE(press("Privacy Policy"));
    EXPECT_TRUE(closedAfterPress());
    ASSERT_EQ(engine::native::openedURLs().size(), 1u);
    EXPECT_EQ(engine::native::openedURLs()[0], SidebarGeneral::privacyPolicyUrl());
    EXPECT_EQ(engine::native::topAlert(), nullptr);

    // Makes the platform refuse the link. The menu still closes, and the alert is the only sign of
    // the failure.
    engine::native::setOpenURLResult(false);
    ASSERT_TRUE(press("Privacy Policy"));
    EXPECT_TRUE(closedAfterPress());
    const auto* alert = engine::native::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Упс");
    EXPECT_EQ(alert->message, "Не удается перейти по ссылке.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Ок"}));
    // Const is global, so the loaded settings are dropped for the tests that follow.
    Const::resetSettings();
}

TEST_F(SidebarActionsTest, LeaderboardsAndAchievementsGoToTheGameService) {
    // SetUp does not start the game service, so it is done here and given time to finish before a
    // row is pressed.
    GameServiceManager::init({{"android", "ios"}, {}});
    h.advance(1000);
    ASSERT_TRUE(press("Рейтинги"));
    EXPECT_TRUE(closedAfterPress());
    ASSERT_TRUE(press("Достижения"));
    EXPECT_TRUE(closedAfterPress());
    // The harness simulates Android here, so the calls are looked for in the Play Games log, one
    // for each press.
    EXPECT_EQ(engine::sdk::playGames().log().count("showLeaderboards"), 1);
    EXPECT_EQ(engine::sdk::playGames().log().count("showAchievements"), 1);
}

TEST_F(SidebarActionsTest, ScreenshotOfTheOpenMenu) {
    // A stand-in feed under the menu, so the shading shows over a screen.
    const auto& m = display::screen();
    auto view = scene::getScene("Screens.home")->view;
    auto back = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                 m.actualContentHeight());
    back->setFillColor(1, 1, 1);
    ActionBar::Options bo;
    bo.color = display::Color{Const::ACTIONBAR_COLOR.r, Const::ACTIONBAR_COLOR.g, Const::ACTIONBAR_COLOR.b, 1};
    auto bar = ActionBar::create(bo);
    view->insert(bar->getGroup());
    for (int i = 0; i < 6; ++i) {
        // Lays six tiles in two columns and three rows: i = 3 gives x = 85 + 150 = 235 and y = 140
        // + 160 = 300.
        auto tile = display::newRoundedRect(view, 85 + (i % 2) * 150, 140 + (i / 2) * 160, 130, 140, 8);
        tile->setFillColor(0.9, 0.93, 0.94);
    }
    Slidemenu::show();
    h.advance(1000);
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    ASSERT_TRUE(res);
    auto dir = std::filesystem::path(res).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "sidebar.png").string()));
}

}  // namespace
