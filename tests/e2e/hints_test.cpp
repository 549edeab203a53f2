// The free hints end to end on the demo content: the hints-ended dialog over a
// play scene plays the simulated video and credits one hint on disk; the side
// menu's "Магазин" counts down on the virtual clock and grants once more when
// the wait is over. Screenshots of every hint screen go to build/screenshots/e2e.
#include <cstdio>
#include <gtest/gtest.h>

#include "E2e.h"
#include "Libs/Ads/AdManager.h"
#include "Libs/Slidemenu.h"
#include "Model/Loader/LoadManager.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "Overlay/promocode.h"
#include "Overlay/quickBuy.h"
#include "Screens/shop.h"
#include "SidebarGeneral.h"
#include "View/Shop/Views/RevardVideoView-v2.h"
#include "const.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Ads.h"
#include "engine/system/Files.h"
#include "engine/testing/Harness.h"
#include "engine/widget/NativeViews.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace native = engine::native;
using engine::Value;

namespace {

constexpr const char* kPlay = "View.Scanword.SceneGrid";

// A scene under the play scene's name, with no puzzle behind it, whose hint key
// with no hints left shows the dialog as the play scenes do.
void registerPlayStandIn() {
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent&) {
        engine::display::newRect(self.view, 160, 284, 320, 569)->setFillColor(0.85, 0.92, 0.97);
    };
    scene::registerScene(kPlay, h);
    e2e::standIns().insert(kPlay);
}

void pressHintKey() {
    if (ConfigManager::getHints() > 0) return;
    scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    o.params = Value::object(
        {{"title", "Упс, подсказки закончились!"}, {"message", "Открыть еще подсказки?"}, {"scene", kPlay}});
    scene::showOverlay(Overlay::quickBuy::kSceneName, o);
}

Value configOnDisk() {
    auto text = engine::system::readFile(engine::system::baseDirPath(engine::system::BaseDir::Documents) +
                                         "/config.json");
    return text ? Value::parse(*text).value_or(Value()) : Value();
}

struct HintsEndToEnd : ::testing::Test {
    devserver::DevServer content{e2e::contentDir().string()};
    std::unique_ptr<engine::testing::Harness> h;

    void SetUp() override {
        ASSERT_TRUE(content.start());
        e2e::registerAppScenes();
        registerPlayStandIn();
        h = std::make_unique<engine::testing::Harness>();
        engine::widget::installNativeViews();  // fields, alerts and the video in the screenshots
        Const::resetSettings();
        Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
        Const::NETWORK_CHECK_HOST = "127.0.0.1";
        Const::NETWORK_CHECK_PORT = content.port();
        engine::sdk::appodeal().script.videoSeconds = 5;
        Overlay::dataLoading::setEndScene(Libs::TestLib::EmptyScene::kSceneName);
        app::main();
        ASSERT_TRUE(h->waitFor([&] { return h->currentScene() == Libs::TestLib::EmptyScene::kSceneName; }, 60000))
            << h->currentScene() << " " << (native::topAlert() ? native::topAlert()->message : "");
        ASSERT_TRUE(LoadManager::isFinished());
        h->advance(1000);
    }
    void TearDown() override {
        h.reset();
        e2e::standIns().erase(kPlay);
        e2e::registerAppScenes();  // the real play scene for what runs next
    }

    void shot(const std::string& name) { ASSERT_TRUE(h->screenshot((e2e::screenshotDir() / (name + ".png")).string())); }
    std::string countdownOf(const std::shared_ptr<View::Shop::Views::RevardVideoView>& row) {
        return row && row->timerDesc ? row->timerDesc->text() : "<offer>";
    }
    // What a countdown shows now for a video granted at that second.
    static std::string countdownSince(int64_t grantedAt) {
        const int64_t left = 300 - (engine::runtime().epochSeconds() - grantedAt);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(left / 60), static_cast<int>(left % 60));
        return text;
    }
    // Accepts the video question and lets the simulated video play to its end.
    void watchVideo() {
        ASSERT_TRUE(native::topAlert());
        ASSERT_EQ(native::topAlert()->title, "Рекламная пауза");
        native::answerAlert(1);
        ASSERT_TRUE(engine::sdk::appodeal().currentAd()) << "the video is drawn over the stage";
        h->advance(1000);
        shot("rewarded-video-playing");
        ASSERT_TRUE(h->runUntil([] { return !engine::sdk::appodeal().currentAd(); }, 10000));
        h->advance(100);
    }
};

TEST_F(HintsEndToEnd, DialogAndHintsScreenGrantOneHintPerVideo) {
    ASSERT_TRUE(AdManager::isInitialised());
    ConfigManager::addHints(-ConfigManager::getHints());
    ConfigManager::save();
    scene::gotoScene(kPlay);
    h->advance(100);
    pressHintKey();
    h->advance(400);
    ASSERT_EQ(h->overlay(), Overlay::quickBuy::kSceneName);
    EXPECT_TRUE(h->findByText("Упс, подсказки закончились!"));
    EXPECT_TRUE(h->findByText("Открыть еще подсказки?"));
    shot("quickBuy-offer");
    ASSERT_TRUE(h->tap(Overlay::quickBuy::videoRow()->background));
    watchVideo();
    h->advance(400);
    const int64_t credited = engine::runtime().epochSeconds();
    Value hints = configOnDisk().get("hints");
    EXPECT_EQ(hints.get("count").asInt(), 1);
    EXPECT_NEAR(static_cast<double>(hints.get("unixtime").asInt()), static_cast<double>(credited), 1);
    EXPECT_EQ(hints.get("reward").asInt(), 0);
    EXPECT_EQ(h->overlay(), "");
    EXPECT_EQ(h->currentScene(), kPlay);

    // Ten seconds on, with the hint used, the dialog counts down.
    ConfigManager::useHint();
    ConfigManager::save();
    // The start on the loopback server takes a varying time, so the grant falls
    // anywhere within its second: open at the start of the tenth second after it.
    const int64_t grantedAt = hints.get("unixtime").asInt();
    while (engine::runtime().epochSeconds() < grantedAt + 10) h->advance(10);
    const std::string atOpen = countdownSince(grantedAt);
    EXPECT_EQ(atOpen, "04:50");
    pressHintKey();
    h->advance(50);
    ASSERT_EQ(h->overlay(), Overlay::quickBuy::kSceneName);
    const std::string shown = countdownOf(Overlay::quickBuy::videoRow());
    EXPECT_TRUE(shown == atOpen || shown == countdownSince(grantedAt)) << shown << " vs " << atOpen;
    h->advance(350);
    shot("quickBuy-countdown");
    ASSERT_TRUE(h->tapText("НЕТ"));
    h->advance(600);

    // The side menu's "Магазин".
    scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
    h->advance(100);
    Slidemenu::Options mo;
    mo.top = 0;
    SidebarGeneral::newSidebar({}, mo);
    Slidemenu::show();
    h->advance(1000);
    ASSERT_TRUE(h->tapText("Магазин"));
    ASSERT_TRUE(h->runUntil([&] { return h->currentScene() == Screens::shop::kSceneName; }, 5000));
    h->advance(1000);
    auto row = Screens::shop::videoRow();
    const std::string first = countdownOf(row);
    // The row counts down from the grant, however long the way to the screen took.
    const std::string expected = countdownSince(credited);
    const std::string later = countdownSince(credited + 1);
    EXPECT_TRUE(first == expected || first == later) << first << " vs " << expected;
    EXPECT_EQ(Screens::shop::countText()->text(), "0");
    shot("shop-countdown");
    h->advance(30000);
    EXPECT_NE(countdownOf(row), first) << "it counts down on the clock";
    ASSERT_TRUE(h->runUntil([&] { return countdownOf(row) == "<offer>"; }, 300000));
    h->advance(1100);
    shot("shop-offer");
    ASSERT_TRUE(h->tap(row->background));
    watchVideo();
    EXPECT_EQ(configOnDisk().get("hints").get("count").asInt(), 1);
    EXPECT_EQ(configOnDisk().get("hints").get("reward").asInt(), 1);
    EXPECT_EQ(Screens::shop::countText()->text(), "1");
    EXPECT_EQ(countdownOf(row), "05:00");
    h->advance(5000);
    EXPECT_EQ(configOnDisk().get("hints").get("count").asInt(), 1) << "granted once";
}

TEST_F(HintsEndToEnd, ScreenshotsOfThePromoDialogsAndTheThreeColumnRow) {
    for (const char* name : {"Overlay.promocode", "Overlay.promotionalCode"}) {
        scene::Options o;
        o.isModal = true;
        scene::showOverlay(name, o);
        h->advance(700);
        shot(std::string(name) + "-open");
        scene::hideOverlay();
        h->advance(700);
    }
    auto group = engine::display::newGroup(nullptr);
    View::Shop::Views::RevardVideoView::Options ro;
    ro.parent = group;
    ro.top = 120;
    auto offer = View::Shop::Views::RevardVideoViewV2::create(ro);
    ro.top = 220;
    auto waiting = View::Shop::Views::RevardVideoViewV2::create(ro);
    waiting->showColldown(125);
    h->advance(100);
    shot("RevardVideoView-v2");
    group->removeSelf();
}

}  // namespace
