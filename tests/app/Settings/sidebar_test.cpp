#include "SidebarGeneral.h"

#include <gtest/gtest.h>

#include "Libs/GameService/GameServiceManager.h"
#include "Overlay/wait.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/GameServices.h"
#include "engine/system/Device.h"
#include "engine/testing/Harness.h"

using engine::Value;
namespace scene = engine::scene;

namespace {

// A menu that records what the rows asked of it.
struct FakeMenu {
    std::vector<std::pair<SidebarGeneral::Row, Value>> rows;
    std::vector<std::string> calls;
    Value options;
    std::function<bool(const Value&)> handler;
    SidebarGeneral::MenuFactory factory() {
        return [this](const Value& o, std::function<bool(const Value&)> h) {
            options = o;
            handler = std::move(h);
            SidebarGeneral::Menu m;
            m.hide = [this] { calls.push_back("hide"); };
            m.onHide = [this] { calls.push_back("onHide:" + scene::getSceneName("overlay")); };
            m.addRow = [this](const SidebarGeneral::Row& r, const Value& ro) { rows.emplace_back(r, ro); };
            return m;
        };
    }
};

Value press(const std::string& label, const std::string& phase = "ended") {
    return Value::object({{"phase", phase}, {"target", Value::object({{"label", label}})}});
}

TEST(SidebarRowsTest, RowsPerPlatform) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        engine::testing::HarnessOptions ho;
        ho.platform = c.platform;
        engine::testing::Harness h(ho);
        FakeMenu menu;
        SidebarGeneral::newSidebar({}, Value::object({{"top", 0}, {"VERSION_POSITION", "left|bottom"}}),
                                   menu.factory());
        std::vector<std::string> labels, styles;
        for (const auto& [row, opts] : menu.rows) {
            labels.push_back(row.label);
            styles.push_back(row.style);
            EXPECT_EQ(opts.get("rowColor"), SidebarGeneral::rowOptions(row.style).get("rowColor"));
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(styles, c.styles);
        if (!menu.rows.empty()) {
            EXPECT_EQ(menu.rows[0].first.icon, "sm_rating");
            EXPECT_EQ(menu.rows.back().first.icon, "");
        }
        // The caller's options stay; the look is added.
        EXPECT_EQ(menu.options.get("top").asInt(-1), 0);
        EXPECT_EQ(menu.options.get("VERSION_POSITION").asText(), "left|bottom");
        EXPECT_EQ(menu.options.get("logoFileName").asText(), "sm_header");
        EXPECT_EQ(menu.options.get("maxText").asText(), "Пригласи друга ВК\n+ 1 подсказка");
        EXPECT_EQ(menu.options.get("SHEET").asText(), "Assets/Atlas/Sidemenu.png");
    }
}

class SidebarActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        Overlay::wait::registerScene();
        scene::Handlers record;
        record.create = [this](scene::Scene& s, const scene::SceneEvent& e) {
            created.push_back(s.name());
            lastParams = e.params;
        };
        for (const char* n : {"Screens.home", "Screens.shop", "Screens.settings", "Overlay.promocode"})
            scene::registerScene(n, record);
        scene::gotoScene("Screens.home");
        h.advance(1000);
        created.clear();
        SidebarGeneral::newSidebar(
            [this](const Value& e) {
                heard.push_back(e);
                return block;
            },
            Value::object({{"top", 0}}), menu.factory());
    }
    bool handle(const Value& event) {
        bool answer = menu.handler(event);
        h.advance(1000);
        return answer;
    }
    engine::testing::Harness h;
    FakeMenu menu;
    std::vector<Value> heard;
    std::vector<std::string> created;
    Value lastParams;
    bool block = false;
};

TEST_F(SidebarActionsTest, ScreensAreReachedThroughTheWaitOverlayUnlessCurrent) {
    EXPECT_FALSE(handle(press("Магазин")));
    EXPECT_EQ(h.currentScene(), "Screens.shop");
    EXPECT_EQ(lastParams.get("source").asText(), "sidebar");
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"hide"}));

    created.clear();
    handle(press("Магазин"));  // already current: only the sound and the slide
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(menu.calls.size(), 2u);

    handle(press("Настройки"));
    EXPECT_EQ(h.currentScene(), "Screens.settings");
    created.clear();
    handle(press("Настройки"));
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(heard.size(), 4u);
    for (const Value& e : heard) EXPECT_TRUE(e.isNull()) << "asked with no event before each action";
}

TEST_F(SidebarActionsTest, PromoCodeHidesTheMenuAtOnceBeforeTheOverlay) {
    handle(press("Промокод"));
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"onHide:", "hide"}));
    EXPECT_EQ(h.overlay(), "Overlay.promocode");
}

TEST_F(SidebarActionsTest, WheelVersionAndTheOwnersVeto) {
    handle(press("Колесо Удачи"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].get("menuId").asText(), "WHEEL");
    handle(press("Версия: 2.22.80"));
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"hide", "hide"}));

    // Not a release on a row: no action, no slide.
    handle(press("Магазин", "began"));
    handle(Value::object({{"phase", "ended"}}));
    EXPECT_EQ(menu.calls.size(), 2u);

    block = true;
    handle(press("Магазин"));
    EXPECT_EQ(h.currentScene(), "Screens.home");
    EXPECT_EQ(menu.calls.size(), 2u);
}

TEST_F(SidebarActionsTest, PrivacyPolicyOpensTheSettingOrSaysItCannot) {
    Const::loadSettings(Const::defaultSettingsPath());
    ASSERT_FALSE(SidebarGeneral::privacyPolicyUrl().empty());
    handle(press("Privacy Policy"));
    ASSERT_EQ(engine::native::openedURLs().size(), 1u);
    EXPECT_EQ(engine::native::openedURLs()[0], SidebarGeneral::privacyPolicyUrl());
    EXPECT_EQ(engine::native::topAlert(), nullptr);

    engine::native::setOpenURLResult(false);
    handle(press("Privacy Policy"));
    const auto* alert = engine::native::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Упс");
    EXPECT_EQ(alert->message, "Не удается перейти по ссылке.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Ок"}));
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"hide", "hide"}));
    Const::resetSettings();
}

TEST_F(SidebarActionsTest, LeaderboardsAndAchievementsGoToTheGameService) {
    GameServiceManager::init({{"android", "ios"}, {}});
    h.advance(1000);
    handle(press("Рейтинги"));
    handle(press("Достижения"));
    EXPECT_EQ(engine::sdk::playGames().log().count("showLeaderboards"), 1);
    EXPECT_EQ(engine::sdk::playGames().log().count("showAchievements"), 1);
}

}  // namespace
