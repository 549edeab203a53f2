// Every scene the app registers builds, shows and draws headless on an android
// device: a fresh harness each, the scene reached the way the app reaches it,
// one second on the clock, then a screenshot that must show something.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "E2e.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/LoadManager.h"
#include "Overlay/dataLoading.h"
#include "Overlay/wait.h"
#include "Screens/splash.h"
#include "View/Win/HintsGranted.h"
#include "const.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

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
    Value params;
};

SceneCase caseFor(const std::string& name) {
    SceneCase c;
    if (name == Screens::splash::kSceneName || name == Overlay::dataLoading::kSceneName) c.afterStart = false;
    // It darkens the screen for 300 ms, then fades out by itself.
    if (name == Overlay::wait::kSceneName) c.shotAtMs = 250;
    if (name == Libs::TestLib::EmptyScene::kSceneName) c.blank = true;
    // The dialog closes to the scene it was opened over.
    if (name == "Overlay.quickBuy") c.params = Value::object({{"scene", Libs::TestLib::EmptyScene::kSceneName}});
    if (name == "Screens.help")
        c.params = Value::object({{"question", "Столица Франции"}, {"questionWord", "П*р*ж"}, {"isImage", false}});
    if (name == View::Win::HintsGranted::kSceneName) {
        c.overlay = true;
        c.params = Value::object({{"scanword_id", 1}, {"winReward", 5}});
    }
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
        engine::testing::Harness h;  // android device, fresh data root
        Const::resetSettings();
        e2e::ErrorRecorder errors;
        const std::string empty = Libs::TestLib::EmptyScene::kSceneName;
        if (c.afterStart) {
            // The demo catalogue and the player's config in place, as the app
            // has them when a screen opens.
            Overlay::dataLoading::setEndScene(empty);
            app::main();
            ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == empty && h.overlay().empty(); }, 60000))
                << "the start did not end";
            ASSERT_TRUE(LoadManager::isFinished());
        } else if (isOverlayName(name) || c.overlay) {
            scene::gotoScene(empty);
            h.advance(20);
        }
        scene::Options o;
        o.params = c.params;
        const double asked = h.now();
        if (isOverlayName(name) || c.overlay) {
            o.isModal = true;
            scene::showOverlay(name, o);
        } else {
            scene::gotoScene(name, o);
        }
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
