// A signed-in start on the demo content with the loopback playing the game
// server, then the progress of two typed words and the play scene's hide
// calls: the server holds the rows and the settings, and its "ok" put the rows
// back in step. The play screen is driven through the storage calls it makes
// for a word and the two entry points it calls when it hides.
#include <gtest/gtest.h>

#include <memory>

#include "E2e.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "synchronizer.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;

namespace {

void registerHomeStandIn() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (scene::isRegistered(home) && !e2e::standIns().count(home)) return;
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent&) {
        engine::display::newRect(self.view, 160, 284, 200, 200)->setFillColor(0.2, 0.5, 0.2);
    };
    scene::registerScene(home, h);
    e2e::standIns().insert(home);
}

}  // namespace

TEST(WholeSync, TwoWordsOnADemoPuzzleReachTheServer) {
    devserver::DevServer server(e2e::contentDir().string());
    auto game = std::make_shared<devserver::GameServerStore>();
    devserver::installGameServerRoutes(server, game);
    ASSERT_TRUE(server.start());
    game->addUser({"7", "Аня", "h+/="});
    registerHomeStandIn();

    engine::testing::Harness h;
    Const::resetSettings();
    Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
    Const::API_PATH = server.baseUrl() + "/game/";
    // A player signed in on an earlier run.
    fs::create_directories(engine::system::baseDirPath(engine::system::BaseDir::Documents));
    ASSERT_TRUE(engine::system::writeFileAtomic(
        engine::system::pathForFile("config.json", engine::system::BaseDir::Documents),
        R"({"rating": 30, "user": {"id": 7, "hash": "h+/=", "name": "Аня"}, "last_user_id": 7})", {true}));
    e2e::ErrorRecorder errors;
    app::main();
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Overlay::dataLoading::kHomeScene; }, 60000));
    h.advance(1000);
    ASSERT_EQ(user().get("id").asInt(), 7);

    auto rows = SQLiteHelper::execQuery(catalog(), "SELECT id FROM scanword ORDER BY id LIMIT 1");
    ASSERT_FALSE(rows.empty());
    const int64_t id = rows[0].get("id").asInt();
    // Opened from the feed, two words typed, back.
    ScanwordStorage::trySetStatusFromOpenNewToBegan(id);
    ScanwordStorage::setSolvingStart(id);
    ScanwordStorage::saveWords(id, "[3]");
    ScanwordStorage::saveWords(id, "[3,8]");
    ScanwordStorage::setPercentComplete(id, 12);
    ScanwordStorage::saveSolvingTime(id, 41);
    synchronizer::sendNotSyncScanwordsToServer();
    synchronizer::syncSettings();
    ASSERT_TRUE(h.runUntil([] { return engine::net::pendingCount() == 0; }, 15000));
    h.advance(100);

    {
        std::lock_guard<std::mutex> lock(game->mu);
        auto& stored = game->progress["7"][std::to_string(id)];
        EXPECT_EQ(stored["words_ids"], "[3,8]");
        EXPECT_EQ(stored["percent"], 12);
        EXPECT_EQ(stored["solving_time"], 41);
        EXPECT_EQ(game->settings["7"]["rating"], 30);
        EXPECT_FALSE(game->settings["7"].contains("user"));
    }
    auto after = SQLiteHelper::execQuery(catalog(), "SELECT is_sync FROM scanword WHERE id = ?", {id});
    EXPECT_TRUE(after[0].get("is_sync").isNull()) << "the server's ok put the row in step";
    EXPECT_EQ(errors.joined(), "");
    server.stop();
}
