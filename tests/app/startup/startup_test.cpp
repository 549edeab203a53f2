// The whole start on the virtual clock: splash, loading overlay, the fifteen
// steps over the demo catalogue, and the home feed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/LoadManager.h"
#include "Overlay/dataLoading.h"
#include "SQLiteHelper.h"
#include "Screens/splash.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Push.h"
#include "engine/testing/Harness.h"
#include "main.h"
#include "tools/devserver/DevServer.h"

using engine::Value;
namespace scene = engine::scene;
namespace fs = std::filesystem;

namespace {

int homeCreates = 0;

class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scene::Handlers home;
        home.create = [](scene::Scene&, const scene::SceneEvent&) { ++homeCreates; };
        scene::registerScene("Screens.home", home);
    }
    void TearDown() override {
        h.reset();
        Const::resetSettings();
    }
    void boot(engine::testing::HarnessOptions o = {}) {
        h.reset();  // the old harness resets the runtime as it goes
        h = std::make_unique<engine::testing::Harness>(o);
        Const::resetSettings();
        homeCreates = 0;
        texts.clear();
    }
    std::string progress() const {
        auto t = Overlay::dataLoading::progressText();
        return t ? t->text() : "";
    }
    // Runs until pred holds, noting every step count the overlay shows.
    bool runNoting(const std::function<bool()>& pred, double limitMs = 60000) {
        return h->runUntil(
            [&] {
                std::string p = progress();
                if (!p.empty() && (texts.empty() || texts.back() != p)) texts.push_back(p);
                return pred();
            },
            limitMs);
    }
    static std::vector<std::string> counts(int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i) + " / " + std::to_string(n));
        return out;
    }
    std::unique_ptr<engine::testing::Harness> h;
    std::vector<std::string> texts;
};

}  // namespace

TEST_F(StartupTest, SplashDotsAndTheOverlayLaid100MsAfterTheSplashIsShown) {
    boot();
    app::main(Value::object({{"notification", Value::object({{"custom", "x"}})}}));
    EXPECT_EQ(h->currentScene(), Screens::splash::kSceneName);
    EXPECT_TRUE(engine::native::statusBarHidden());
    auto text = std::dynamic_pointer_cast<engine::display::TextObject>(h->findByName("splashText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(h->overlay(), "");
    h->advance(99);
    EXPECT_EQ(h->overlay(), "");
    h->advance(1);
    EXPECT_EQ(h->overlay(), Overlay::dataLoading::kSceneName);
    EXPECT_EQ(progress(), "1 / 15");  // at once, within the overlay's create
    std::vector<std::string> dots;
    for (int i = 0; i < 4; ++i) {
        h->advance(i == 0 ? 100 : 200);
        dots.push_back(text->text());
    }
    EXPECT_EQ(dots, (std::vector<std::string>{"Загрузка\n.", "Загрузка\n..", "Загрузка\n...", "Загрузка\n"}));
}

TEST_F(StartupTest, AndroidStartCountsFifteenStepsThenEntersHomeOnce) {
    boot();
    app::main();
    ASSERT_TRUE(runNoting([] { return homeCreates > 0; }));
    h->advance(2000);
    EXPECT_EQ(homeCreates, 1);
    EXPECT_EQ(texts, counts(15));
    EXPECT_EQ(h->currentScene(), "Screens.home");
    EXPECT_TRUE(catalog().isOpen());
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    // The splash and the overlay are gone with it.
    EXPECT_EQ(h->overlay(), "");
    EXPECT_FALSE(scene::getScene(Screens::splash::kSceneName));
}

TEST_F(StartupTest, SelfCheckFormRunsFourteenStepsAndStaysPut) {
    boot();
    auto view = engine::display::newGroup();
    Overlay::dataLoading::create(view, Value::object({{"skipLoadBd", true}}));
    ASSERT_TRUE(runNoting([] { return LoadManager::isFinished(); }));
    h->advance(1000);
    EXPECT_EQ(texts, counts(14));
    EXPECT_EQ(homeCreates, 0);
    EXPECT_FALSE(catalog().isOpen());
    view->removeSelf();
}

TEST_F(StartupTest, AnErrorAfterTheCrashLogStepGivesTwoReportsAndOneAlert) {
    devserver::DevServer backend;
    ASSERT_TRUE(backend.start());
    std::atomic<int> documents{0};
    backend.route("POST", "^/v1/databases/crashlogs/collections/reports/documents$",
                  [&](const devserver::DevRequest&, devserver::DevResponse& r) {
                      ++documents;
                      r.status = 201;
                      r.body = "{}";
                  });
    boot();
    fs::path settings = fs::path(h->dataRoot()) / "settings.json";
    std::ofstream(settings) << "{\"APPWRITE_ENDPOINT\": \"" << backend.baseUrl() << "/v1\","
                            << "\"APPWRITE_PROJECT_ID\": \"p\", \"APPWRITE_CRASH_DATABASE_ID\": \"crashlogs\","
                            << "\"APPWRITE_CRASH_COLLECTION_ID\": \"reports\"}";
    ASSERT_TRUE(Const::loadSettings(settings.string()));
    app::main();
    ASSERT_TRUE(runNoting([&] { return progress() == "7 / 15"; }));
    engine::runtime().guard([] { throw engine::Error("broken during the start"); });
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    ASSERT_TRUE(h->runUntil([&] { return documents.load() >= 2; }, 20000));
    h->advance(500);
    EXPECT_EQ(documents.load(), 2);
    EXPECT_EQ(engine::native::pendingAlerts().size(), 1u);
    bool journaled = false;
    for (const auto& e : SessionLog::entries())
        if (e.type == "loadModule" && e.options && e.options->get("type").asText() == "error")
            journaled = e.options->get("name").asText() == "Model.Loader.Adapters.SessionLog";
    EXPECT_TRUE(journaled);
    backend.stop();
}

TEST_F(StartupTest, AFailingCatalogueStopsTheStartWithItsAlert) {
    struct Case {
        const char* name;
        bool hang;
        std::string title, messageStart;
    } cases[] = {
        {"unreachable", false, "Ошибка загрузки", "Не удалось найти базу данных"},
        {"hanging", true, "Error",
         "Закончилось время ожидания загрузки модуля Model.Loader.Adapters.LoaderDb. Перезапустите приложение."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::DevServer content;
        ASSERT_TRUE(content.start());
        content.reply("*", "^/.*$", devserver::DevResponse{404, {}, "", "text/plain", 0, c.hang});
        boot();
        Const::SERVER_PATH = c.hang ? content.baseUrl() + "/scanword/4/" : "http://127.0.0.1:1/scanword/4/";
        app::main();
        runNoting([] { return !engine::native::pendingAlerts().empty(); }, 40000);
        h->advance(5000);
        ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
        EXPECT_EQ(engine::native::topAlert()->title, c.title);
        EXPECT_EQ(engine::native::topAlert()->message.rfind(c.messageStart, 0), 0u) << engine::native::topAlert()->message;
        EXPECT_EQ(progress(), "15 / 15");
        EXPECT_TRUE(LoadManager::isStopped());
        EXPECT_EQ(homeCreates, 0);
        EXPECT_EQ(h->currentScene(), Screens::splash::kSceneName);
        h.reset();
        content.stop();
    }
}

TEST_F(StartupTest, PlatformMatrix) {
    struct Case {
        const char* name;
        std::string platform, environment;
        int apiLevel;
        int prompts;
        std::string uiVisibility;
        bool telemetry;
    } cases[] = {
        {"android 30", "android", "device", 30, 0, "immersiveSticky", true},
        {"android 28", "android", "device", 28, 0, "default", true},
        {"android simulator", "android", "simulator", 30, 0, "immersiveSticky", false},
        {"ios", "ios", "device", 0, 2, "default", true},
        {"ios simulator", "ios", "simulator", 0, 0, "default", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::HarnessOptions o;
        o.platform = c.platform;
        o.environment = c.environment;
        if (c.platform == "android") o.apiLevel = c.apiLevel;
        boot(o);
        engine::sdk::tracking().answers = {"notDetermined", "authorized"};
        app::main();
        h->advance(100);  // the overlay: step 1 asks at once
        EXPECT_EQ(engine::sdk::tracking().prompts(), c.prompts ? 1 : 0);
        h->advance(1499);
        EXPECT_EQ(engine::sdk::tracking().prompts(), c.prompts ? 1 : 0);
        h->advance(1);
        EXPECT_EQ(engine::sdk::tracking().prompts(), c.prompts);
        ASSERT_TRUE(runNoting([] { return homeCreates > 0; }));
        EXPECT_EQ(LoadManager::stepCount(), 15u);
        EXPECT_EQ(engine::native::systemUiVisibility(), c.uiVisibility);
        EXPECT_EQ(!engine::sdk::analyticsLog().empty(), c.telemetry);
        EXPECT_EQ(engine::sdk::push().isStarted(), true);
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    }
}
