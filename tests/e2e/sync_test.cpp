// A signed-in start on the demo content with the loopback playing the game
// server; a demo puzzle opened as the feed opens it, two words typed through
// the play presenter, back: the server holds the rows and the settings, and
// its "ok" put the rows back in step. Stand-ins take the place of the feed and
// the grid scene only where this build has none.
#include <gtest/gtest.h>

#include <memory>

#include "E2e.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "Presenter/ScanwordPresenter.h"
#include "SQLiteHelper.h"
#include "app/Presenter/PlayFixture.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Zip.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "func.h"
#include "synchronizer.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;
namespace P = ScanwordPresenter;
using app::model::KeyboardEvent;
using engine::Value;

namespace {

void registerStandIns() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (!scene::isRegistered(home) || e2e::standIns().count(home)) {
        scene::Handlers h;
        h.create = [](scene::Scene& self, const scene::SceneEvent&) {
            engine::display::newRect(self.view, 160, 284, 200, 200)->setFillColor(0.2, 0.5, 0.2);
        };
        h.show = [](scene::Scene&, const scene::SceneEvent& e) {
            if (e.phase == "will") backEvent::addToStack();
        };
        scene::registerScene(home, h);
        e2e::standIns().insert(home);
    }
    // The grid scene of the app where it is built, the recording play scene where not.
    if (!scene::isRegistered(P::kSceneGrid) || e2e::standIns().count(P::kSceneGrid)) {
        play::registerPlayScenes();
        e2e::standIns().insert(P::kSceneGrid);
        e2e::standIns().insert(P::kSceneQuestionsList);
    }
}

}  // namespace

TEST(WholeSync, TwoWordsOnADemoPuzzleReachTheServer) {
    devserver::DevServer server(e2e::contentDir().string());
    auto game = std::make_shared<devserver::GameServerStore>();
    devserver::installGameServerRoutes(server, game);
    ASSERT_TRUE(server.start());
    game->addUser({"7", "Аня", "h+/="});

    engine::testing::Harness h;
    Const::resetSettings();
    Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
    Const::API_PATH = server.baseUrl() + "/game/";
    e2e::registerAppScenes();
    registerStandIns();
    // A player signed in on an earlier run.
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    fs::create_directories(docs);
    ASSERT_TRUE(engine::system::writeFileAtomic(
        (docs / "config.json").string(),
        R"({"rating": 30, "user": {"id": 7, "hash": "h+/=", "name": "Аня"}, "last_user_id": 7})", {true}));
    e2e::ErrorRecorder errors;
    // The demo issue in documents; its first puzzle opened as the feed opens it.
    ASSERT_NO_FATAL_FAILURE(e2e::startWithTheDemoIssue(h));
    ASSERT_EQ(user().get("id").asInt(), 7);
    auto listed = engine::data::listEntries(e2e::demoIssue().string());
    ASSERT_TRUE(listed);
    std::string folder;
    for (const auto& e : *listed)
        if (e.name.size() > 9 && e.name.compare(e.name.size() - 9, 9, "data.json") == 0) {
            folder = e.name.substr(0, e.name.size() - 9);
            break;
        }
    const int64_t id = ScanwordStorage::getScanwordDataByScanwordPath(folder).get("id").asInt();
    ASSERT_GT(id, 0);
    func::showOverlay(Value([id, folder](const engine::Array&) {
        scene::Options o;
        o.params = Value::object({{"scanword_id", id}, {"pathToScanword", folder}});
        scene::gotoScene(P::kSceneGrid, o);
        return Value();
    }));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == P::kSceneGrid && h.overlay().empty(); }, 5000));
    auto* grid = P::gridManager()->getGridData();
    std::vector<int64_t> solved;
    for (size_t i = 0; i < 2; ++i) {
        const app::model::Question* q = grid->getQuestionsList().at(i);
        P::onTapCell(q->getX(), q->getY());
        for (const auto* l : q->getLettersCells()) P::onEventKeyboard(KeyboardEvent::typed(l->getRightChar()));
        ASSERT_TRUE(q->isLock());
        solved.push_back(q->getId());
        h.advance(1000);
    }

    // Back to the feed: the play scene hides and syncs.
    backEvent::toPrevScene();
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Overlay::dataLoading::kHomeScene; }, 5000));
    ASSERT_TRUE(h.runUntil([] { return engine::net::pendingCount() == 0; }, 15000));
    h.advance(100);

    {
        std::lock_guard<std::mutex> lock(game->mu);
        auto& stored = game->progress["7"][std::to_string(id)];
        auto words = Value::parse(stored.value("words_ids", ""));
        ASSERT_TRUE(words && words->isArray()) << stored.dump();
        EXPECT_EQ(words->size(), 2u);
        EXPECT_GT(stored.value("percent", 0), 0);
        EXPECT_EQ(game->settings["7"]["rating"], ConfigManager::getScore());
        EXPECT_FALSE(game->settings["7"].contains("user"));
    }
    auto after = SQLiteHelper::execQuery(catalog(), "SELECT is_sync FROM scanword WHERE id = ?", {id});
    EXPECT_TRUE(after[0].get("is_sync").isNull()) << "the server's ok put the row in step";
    EXPECT_EQ(errors.joined(), "");
    server.stop();
}
