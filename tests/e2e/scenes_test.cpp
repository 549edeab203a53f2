// Every scene the app registers builds, shows and draws headless on an android
// device: a fresh harness each, the scene reached the way the app reaches it,
// one second on the clock, then a screenshot that must show something.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "E2e.h"
#include "Overlay/Filter.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/LoadManager.h"
#include "Overlay/dataLoading.h"
#include "Overlay/wait.h"
#include "Overlay/zoomImage.h"
#include "View/Win/ProposeQuestion.h"
#include "View/Win/WinMarkAndComment.h"
#include "View/Win/WinQuestion.h"
#include "Screens/splash.h"
#include "View/Scanword/SceneGrid.h"
#include "View/Win/HintsGranted.h"
#include "engine/data/Zip.h"
#include "engine/system/Paths.h"
#include "const.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace scene = engine::scene;
using engine::Value;

namespace {

// How one scene is reached and judged, where it differs from the default: a
// scene (or, under "Overlay.", an overlay over the empty scene) shown after
// the start has run on the demo catalogue, shot one second later.
struct SceneCase {
    bool afterStart = true;   // false: the scene is part of the start and runs on a fresh root
    double shotAtMs = 1000;   // when to take the screenshot after the change was asked for
    bool blank = false;       // drawing nothing is what the scene is for
    bool overlay = false;     // an overlay whose name lies outside "Overlay."
    std::function<void()> before;  // what must be in place first (after the start)
    Value params;
    // A demo file copied into the documents directory under the same name
    // before the change (a picture the scene shows).
    std::string demoFileToDocuments;
    bool gameServer = false;  // the loopback game server with its demo comments as API_PATH
};

SceneCase caseFor(const std::string& name) {
    SceneCase c;
    if (name == Screens::splash::kSceneName || name == Overlay::dataLoading::kSceneName) c.afterStart = false;
    // It darkens the screen for 300 ms, then fades out by itself.
    if (name == Overlay::wait::kSceneName) c.shotAtMs = 250;
    if (name == Libs::TestLib::EmptyScene::kSceneName) c.blank = true;
    if (name == Overlay::Filter::kSceneName || name == Overlay::Filter::kSceneNameV2)
        c.params = engine::Value::object(
            {{"activeFilter", "all"},
             {"filterList", engine::Array{engine::Value("all"), engine::Value("new"), engine::Value("began"),
                                          engine::Value("new_began"), engine::Value("ended"),
                                          engine::Value("withoutDeleted")}},
             {"parent", engine::Value::object()}});
    if (name == Overlay::zoomImage::kSceneName) {
        c.demoFileToDocuments = "covers/5001.png";
        c.params = Value::object({{"filename", c.demoFileToDocuments}});
    }
    if (name == View::Win::WinMarkAndComment::kSceneName || name == View::Win::WinQuestion::kSceneName)
        c.params = Value::object({{"scanword_id", 1}});
    if (name == View::Win::ProposeQuestion::kSceneName)
        c.params = Value::object({{"scanword_id", 1}, {"questionData", Value::object({{"worst", "ЁЖ - Колючий"}})}});
    // The dialog closes to the scene it was opened over.
    if (name == "Overlay.quickBuy") c.params = Value::object({{"scene", Libs::TestLib::EmptyScene::kSceneName}});
    if (name == View::Scanword::SceneGrid::kSceneName) {
        // A demo puzzle unpacked from its issue, as the feed leaves it.
        c.params = Value::object({{"scanword_id", 5001}, {"pathToScanword", "1001/5001/"}});
        c.before = [] {
            const auto docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
            engine::data::extract(e2e::demoIssue().string(), docs);
        };
    }
    if (name == View::Win::HintsGranted::kSceneName) {
        c.overlay = true;
        c.params = Value::object({{"scanword_id", 1}, {"winReward", 5}});
    }
    if (name == "Screens.help")
        c.params = Value::object({{"question", "Столица Франции"}, {"questionWord", "П*р*ж"}, {"isImage", false}});
    // Without params the viewer closes at once; it shows the puzzle's comments.
    if (name == "Overlay.comments") {
        c.params = Value::object({{"idScanword", 5001}});
        c.gameServer = true;
    }
    // The first demo issue's grid, as a row of the issue list opens it.
    if (name == "Screens.content")
        c.params = Value::object({{"series_id", 1001}, {"series_name", "Выпуск 1. Первые шаги"}});
    return c;
}

bool isOverlayName(const std::string& name) { return name.rfind("Overlay.", 0) == 0; }

std::vector<std::string> scenesToWalk() {
    e2e::registerAppScenes();
    std::vector<std::string> out;
    for (const auto& n : scene::registeredScenes())
        if (!e2e::standIns().count(n)) out.push_back(n);
    return out;
}

std::string fileNameOf(const std::string& scene) {
    std::string s = scene;
    for (char& c : s)
        if (c == '/' || c == '\\') c = '_';
    return s + ".png";
}

}  // namespace

TEST(EveryScene, AppDeclaresNoSceneLeftUnregistered) {
    // Scene names the app's sources declare, so a new screen cannot slip past
    // the walk below for want of a registration call in registerAppScenes().
    const auto appDir = e2e::sourceDir() / "app";
    ASSERT_TRUE(e2e::fs::is_directory(appDir)) << appDir;
    const std::regex decl(R"re(kSceneName\s*=\s*"([^"]+)")re");
    std::set<std::string> declared;
    for (const auto& entry : e2e::fs::recursive_directory_iterator(appDir)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), decl), end; it != end; ++it) declared.insert((*it)[1]);
    }
    ASSERT_FALSE(declared.empty());
    e2e::registerAppScenes();
    for (const auto& name : declared) EXPECT_TRUE(scene::isRegistered(name)) << name << " is declared but never registered";
}

TEST(EveryScene, BuildsShowsAndDrawsHeadless) {
    const auto names = scenesToWalk();
    ASSERT_GE(names.size(), 4u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const SceneCase c = caseFor(name);
        // Declared first so it goes last: the app's connections are closed by then,
        // and stopping waits for none of them to idle out.
        devserver::DevServer game;
        engine::testing::Harness h;  // android device, fresh data root
        Const::resetSettings();
        if (c.gameServer) {
            auto store = std::make_shared<devserver::GameServerStore>();
            devserver::addDemoComments(*store);
            devserver::installGameServerRoutes(game, store);
            ASSERT_TRUE(game.start());
            Const::API_PATH = game.baseUrl() + "/game/";
        }
        e2e::ErrorRecorder errors;
        const std::string empty = Libs::TestLib::EmptyScene::kSceneName;
        if (c.afterStart) {
            // The demo catalogue and the player's config in place, as the app
            // has them when a screen opens.
            Overlay::dataLoading::setEndScene(empty);
            app::main();
            ASSERT_TRUE(h.waitFor([&] { return h.currentScene() == empty && h.overlay().empty(); }, 60000))
                << "the start did not end";
            ASSERT_TRUE(LoadManager::isFinished());
        } else if (isOverlayName(name) || c.overlay) {
            scene::gotoScene(empty);
            h.advance(20);
        }
        if (!c.demoFileToDocuments.empty()) {
            const auto to = e2e::fs::path(engine::system::pathForFile(c.demoFileToDocuments,
                                                                 engine::system::BaseDir::Documents));
            e2e::fs::create_directories(to.parent_path());
            e2e::fs::copy_file(e2e::contentDir() / "scanword/4" / c.demoFileToDocuments, to,
                          e2e::fs::copy_options::overwrite_existing);
        }
        if (c.before) c.before();
        scene::Options o;
        o.params = c.params;
        const double asked = h.now();
        if (isOverlayName(name) || c.overlay) {
            o.isModal = true;
            scene::showOverlay(name, o);
        } else {
            scene::gotoScene(name, o);
        }
        // A reply of the game server takes real time: give it some first.
        if (c.gameServer) h.runUntil([] { return engine::net::pendingCount() == 0; }, 5000);
        h.advance(c.shotAtMs);
        EXPECT_EQ(isOverlayName(name) || c.overlay ? h.overlay() : h.currentScene(), name) << "not shown";
        ASSERT_TRUE(scene::getScene(name)) << "not built";
        const auto png = e2e::screenshotDir() / fileNameOf(name);
        ASSERT_TRUE(h.screenshot(png.string()));
        const long off = e2e::offColourPixels(png);
        ASSERT_GE(off, 0) << png;
        if (c.blank) {
            EXPECT_EQ(off, 0) << "draws something";
        } else {
            EXPECT_GT(off, 100) << png << " is one flat colour";
        }
        h.advance(std::max(0.0, 1000 - (h.now() - asked)));
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
        EXPECT_EQ(errors.joined(), "");
    }
}

// A change to a scene this build does not have (a menu row of a screen still
// to come) is skipped with a journal line and leaves the screen as it was.
TEST(EveryScene, AChangeToASceneNotBuiltIsSkippedAndJournaled) {
    engine::testing::Harness h;
    e2e::registerAppScenes();
    e2e::ErrorRecorder errors;
    scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
    h.advance(100);
    scene::gotoScene("Screens.notBuiltYet");
    scene::showOverlay("Overlay.notBuiltYet");
    h.advance(100);
    EXPECT_EQ(h.currentScene(), Libs::TestLib::EmptyScene::kSceneName);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(errors.joined(), "");
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    const std::string journal = SessionLog::getJsonLogs();
    for (const char* part : {"skippedScene", "Screens.notBuiltYet", "Overlay.notBuiltYet"})
        EXPECT_NE(journal.find(part), std::string::npos) << part << " in " << journal;
}
