// The sync's start-up step: signed out, on the splash screen, elsewhere.
#include "Model/Loader/Adapters/Synchronizer.h"

#include "Model/Loader/LoadManager.h"
#include "apiServer.h"
#include "app/Sync/SyncFixture.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

using engine::Value;
namespace Step = Model::Loader::Adapters::Synchronizer;

// Runs the start-up sync module from init to its end event against a test server, and checks when
// that event comes, what it carries and whether the player gets an alert. SetUp registers two
// scenes without handlers, one of them the splash, then loads the module and attaches a listener
// that appends each event and notes the time. Timed tests choose the scene before init, then move
// the runtime's timer forward by hand.
class SyncStepTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        for (const char* name : {"Screens.splash", "Test.elsewhere"})
            engine::scene::registerScene(name, engine::scene::Handlers{});
        module = LoadManager::loadModule(std::string(Step::moduleName));
        module->setOnEndListener([this](const Value& e) {
            ends.push_back(e);
            endedAt = engine::runtime().getTimer();
        });
    }
    // Leaves requests under /game/ unanswered, so what ends the step is a timer; tests that call
    // this finish with server.release().
    void hangEverything() {
        server.route("*", "^/game/.*", [](const devserver::DevRequest&, devserver::DevResponse& res) {
            res.hang = true;
        });
    }
    std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        for (const auto& a : engine::native::pendingAlerts()) out.push_back(a.title + " / " + a.message);
        return out;
    }
    LoadManager::ModulePtr module;
    std::vector<Value> ends;
    // Holds the latest end's time; -1 means none yet.
    double endedAt = -1;
    const std::string kAlert =
        "Синхронизация / Не можем подключиться к серверу для синхронизации прогресса игры. Повторим попытку позже";
};

TEST_F(SyncStepTest, SignedOutOrWithoutCatalogueEndsAtOnce) {
    user() = Value::object();
    module->init({}, {});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_EQ(server.requestCount(), 0u);

    catalog().close();
    // The user is still the empty object here, so a closed catalogue is reported as an error even
    // when nobody is signed in.
    module->init({}, {});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], Value::object({{"isError", true}}));
}

TEST_F(SyncStepTest, SyncedStartReloadsTheSettings) {
    {
        std::lock_guard<std::mutex> lock(game->mu);
        game->settings["7"] = {{"rating", 500}, {"sound", 1}};
    }
    engine::scene::gotoScene("Screens.splash");
    module->init({}, {});
    ASSERT_TRUE(drain());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_EQ(ConfigManager::getScore(), 500);
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(SyncStepTest, GivesUpOnTheSplashAfterHalfTheSyncTime) {
    hangEverything();
    engine::scene::gotoScene("Screens.splash");
    engine::runtime().advance(10);
    const double t0 = engine::runtime().getTimer();
    module->init({}, {});
    // 9990 ms is just short of the 10 s limit and the next 20 ms cross it, which pins the give-up
    // between the two.
    engine::runtime().advance(9990);
    EXPECT_TRUE(ends.empty());
    engine::runtime().advance(20);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_NEAR(endedAt - t0, 10000, 20);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{kAlert});
    server.release();
}

TEST_F(SyncStepTest, ElsewhereWaitsForTheSyncToEnd) {
    hangEverything();
    engine::scene::gotoScene("Test.elsewhere");
    engine::runtime().advance(10);
    module->init({}, {});
    engine::runtime().advance(10500);
    EXPECT_TRUE(ends.empty()) << "the give-up timer acts only on the splash";
    // The settings read times out, then the progress read: the sync ends in error.
    ASSERT_TRUE(engine::runtime().runUntil([&] { return !ends.empty(); }, 2 * apiServer::kTimeoutMs + 1000));
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_EQ(alertMessages(), std::vector<std::string>{kAlert});
    server.release();
}

TEST_F(SyncStepTest, WithoutAHashTheGiveUpComesAtOnce) {
    user().erase("hash");
    engine::scene::gotoScene("Screens.splash");
    engine::runtime().advance(10);
    module->init({}, {});
    // With no hash the sync has no steps and its maximum time is 0, so half of it is 0 too and 5
    // ms are enough for the alert.
    engine::runtime().advance(5);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{kAlert});
}
