// One demo puzzle played to its end through the real start over the loopback
// server: a stand-in feed, a play scene that records the presenter's view calls,
// hints down to none, the last word and the hints-granted window back to the feed.
#include <gtest/gtest.h>

#include <fstream>

#include "E2e.h"
#include "Libs/AudioManager.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "Presenter/ScanwordPresenter.h"
#include "View/Scanword/SceneGrid.h"
#include "app/Presenter/PlayFixture.h"
#include "backEvent.h"
#include "const.h"
#include "engine/audio/Audio.h"
#include "engine/data/Zip.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/GameServices.h"
#include "engine/testing/Harness.h"
#include "func.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;
namespace P = ScanwordPresenter;
using engine::Value;
using app::model::KeyboardEvent;

namespace {

// Lives as long as the process, so the test that checks it sets it back to zero first. Its final
// value of 1 shows that coming back from the puzzle did not run the create handler again.
int feedCreates = 0;

// The feed is not part of this build yet: a stand-in that pushes itself on the
// back stack when it shows, as the feed does.
void registerStandIns() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (!scene::isRegistered(home) || e2e::standIns().count(home)) {
        scene::Handlers h;
        h.create = [](scene::Scene& self, const scene::SceneEvent&) {
            ++feedCreates;
            engine::display::newRect(self.view, 160, 284, 200, 200)->setFillColor(0.2, 0.5, 0.2);
        };
        h.show = [](scene::Scene&, const scene::SceneEvent& e) {
            // Show events arrive in phases. Pushing on "will" alone gives one entry per showing,
            // which the stack size checks of 1 and 2 below depend on.
            if (e.phase == "will") backEvent::addToStack();
        };
        scene::registerScene(home, h);
        e2e::standIns().insert(home);
    }
    play::registerPlayScenes();
    e2e::standIns().insert(P::kSceneGrid);
    e2e::standIns().insert(P::kSceneQuestionsList);
}

// Text that does not parse becomes a default Value, so a missing or broken file shows up as failed
// comparisons in the caller instead of an exception here.
Value readJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return Value::parse(ss.str()).value_or(Value());
}

// Reduces the audio history to the file names of the "play" entries, oldest first. For a name
// without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
std::vector<std::string> soundNames() {
    std::vector<std::string> out;
    for (const auto& r : engine::audio::history()) {
        if (r.action != "play") continue;
        const auto slash = r.sound.find_last_of('/');
        out.push_back(r.sound.substr(slash + 1));
    }
    return out;
}

}  // namespace

TEST(PlayToTheEnd, ADemoPuzzleFromTheFeedToTheWinAndBack) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    Const::resetSettings();
    // Set after resetSettings, so the reset cannot undo it, and before the start, which fetches
    // from this address.
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    e2e::registerAppScenes();
    registerStandIns();
    e2e::ErrorRecorder errors;
    feedCreates = 0;

    // The demo issue unpacked into documents; its first puzzle opened from the feed.
    ASSERT_NO_FATAL_FAILURE(e2e::startWithTheDemoIssue(h));
    ASSERT_EQ(backEvent::stack().size(), 1u);
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    auto listed = engine::data::listEntries(e2e::demoIssue().string());
    ASSERT_TRUE(listed);
    std::string folder;
    // Takes the first puzzle folder by cutting the 9 characters of "data.json" off an entry name:
    // "1001/5001/data.json" has 19 characters and leaves "1001/5001/". The strict comparison skips
    // a bare "data.json" at the archive root, which would give an empty folder.
    for (const auto& e : *listed)
        if (e.name.size() > 9 && e.name.compare(e.name.size() - 9, 9, "data.json") == 0) {
            folder = e.name.substr(0, e.name.size() - 9);
            break;
        }
    ASSERT_FALSE(folder.empty());
    const Value before = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    ASSERT_TRUE(before.isObject()) << folder << " not in the served catalogue";
    const int64_t id = before.get("id").asInt();
    // The fallback of -1 tells a missing percent from a stored zero.
    EXPECT_EQ(before.get("percent").asInt(-1), 0);

    ConfigManager::setSound(1);
    AudioManager::enableSound(true);
    ConfigManager::setSolved(4);  // the fifth solved puzzle reaches the first achievement
    // Brings the count to exactly 1 whatever the start left: with 3 hints it adds -2. The hint
    // checks below and the final total of 5 rest on this.
    ConfigManager::addHints(1 - ConfigManager::getHints());
    ConfigManager::save();
    // The scene change is handed over as a callback, so id and folder are captured by value and do
    // not depend on when it runs.
    func::showOverlay(Value([id, folder](const engine::Array&) {
        scene::Options o;
        o.params = Value::object({{"scanword_id", id}, {"pathToScanword", folder}});
        scene::gotoScene(P::kSceneGrid, o);
        return Value();
    }));
    // Both conditions matter: the grid can already be current while the overlay still covers it.
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == P::kSceneGrid && h.overlay().empty(); }, 5000));
    auto view = std::dynamic_pointer_cast<play::PlayScene>(scene::getScene(P::kSceneGrid));
    ASSERT_TRUE(view);
    ASSERT_FALSE(P::isLoadFailed());
    EXPECT_EQ(backEvent::stack().size(), 2u);
    auto* engineGrid = P::gridManager();
    ASSERT_TRUE(engineGrid);
    auto* grid = engineGrid->getGridData();

    // Tap a clue and type its answer.
    const app::model::Question* first = grid->getQuestionsList().front();
    P::onTapCell(first->getX(), first->getY());
    // No word is solved yet, so none of these cells is locked and the letters can be typed
    // straight through. Later clues may cross solved words, which is why the loop further down
    // skips locked cells.
    for (const auto* l : first->getLettersCells())
        P::onEventKeyboard(KeyboardEvent::typed(l->getRightChar()));
    ASSERT_TRUE(first->isLock());
    EXPECT_EQ(view->matching("setProgressComplete").back(),
              "setProgressComplete 1 " + std::to_string(engineGrid->getCountTotalQuestions()));
    Value mid = ScanwordStorage::getScanwordDataById(id);
    // The solved ids are stored as the text of an array, so a first clue with id 12 reads "[12]".
    EXPECT_EQ(mid.get("words_ids").asText(), "[" + std::to_string(first->getId()) + "]");
    EXPECT_EQ(mid.get("is_sync").asInt(-1), 0);
    EXPECT_GT(mid.get("percent").asInt(), 0);
    EXPECT_LT(mid.get("percent").asInt(), 100);
    EXPECT_GT(mid.get("solving_start").asInt(), 0);

    // One hint left: spend it, then the key asks for more.
    const app::model::Question* second = grid->getQuestionsList().at(1);
    P::onTapCell(second->getX(), second->getY());
    // Uses up the single hint, 1 to 0, so the same key pressed again has to bring up the message
    // instead of a letter.
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(ConfigManager::getHints(), 0);
    EXPECT_EQ(view->matching("setCountHints").back(), "setCountHints 0");
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(view->matching("showMessageHintsEnded").back(),
              "showMessageHintsEnded Упс, подсказки закончились! / Открыть еще подсказки?");

    // Solve the rest letter by letter, some seconds apart.
    h.advance(5000);
    // These baselines are taken after the first word and the hint, so the later checks count just
    // what the remaining letters cause.
    const int64_t score = ConfigManager::getScore();
    const int reportsSoFar = view->count("setProgressComplete");
    const size_t soundsBefore = soundNames().size();
    auto cells = grid->getCellsIterator();
    std::vector<const app::model::Letter*> open;
    // The open letters are gathered before any typing, because solving changes the locks this
    // filter reads. A letter that has locked since then is skipped when its turn comes.
    while (auto* c = cells())
        if (auto* l = c->asLetter(); l && !l->isLock()) open.push_back(l);
    for (const auto* l : open) {
        if (l->isLock()) continue;
        P::onTapCell(l->getX(), l->getY());
        P::onEventKeyboard(KeyboardEvent::typed(l->getRightChar()));
        h.advance(700);  // as a player types: the sounds end between letters
    }
    ASSERT_TRUE(P::isCompleted());
    for (const auto& a : engine::native::pendingAlerts()) ADD_FAILURE() << a.title << ": " << a.message;
    EXPECT_EQ(errors.joined(), "");
    const int words = engineGrid->getCountTotalQuestions();
    // The closing report earns no point, hence the minus one: with 1 report before and 12 in all,
    // 11 are new and the score must grow by 10.
    EXPECT_EQ(ConfigManager::getScore(), score + (view->count("setProgressComplete") - reportsSoFar - 1))
        << "every solving step but the last adds a point";
    EXPECT_EQ(view->matching("setProgressComplete").back(),
              "setProgressComplete " + std::to_string(words) + " " + std::to_string(words));
    const auto sounds = soundNames();
    // Must stop the test on failure: the comparison below steps back three from the end and needs
    // that many entries. Counting from the baseline also keeps older sounds from passing for new
    // ones.
    ASSERT_GE(sounds.size(), soundsBefore + 3);
    std::string all;
    for (const auto& x : sounds) all += x + " ";
    SCOPED_TRACE(all);
    EXPECT_EQ(std::vector<std::string>(sounds.end() - 3, sounds.end()),
              (std::vector<std::string>{"answer.wav", "royal-fanfare.wav", "tap.wav"}));

    // The game service: the score, then the first achievement.
    h.advance(1000);
    const auto& calls = engine::sdk::playGames().log().calls();
    // First position of each call, or -1 if it was not made. A missing unlock fails the second
    // check too, since -1 is not greater than any value submit can hold.
    int submit = -1, unlock = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "submitScore" && submit < 0) submit = static_cast<int>(i);
        if (calls[i].name == "unlockAchievement" && unlock < 0) unlock = static_cast<int>(i);
    }
    EXPECT_GE(submit, 0);
    EXPECT_GT(unlock, submit);

    // The win window over the grid.
    ASSERT_TRUE(h.runUntil([&] { return h.overlay() == "View.Win.HintsGranted"; }, 3000));
    h.advance(1500);
    EXPECT_TRUE(h.findByText("ВАМ НАЧИСЛЕНО"));
    EXPECT_TRUE(h.findByText("5"));
    EXPECT_TRUE(h.findByText("ПОДСКАЗОК"));
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "play-win.png").string()));

    const Value done = ScanwordStorage::getScanwordDataById(id);
    EXPECT_EQ(done.get("percent").asInt(), 100);
    EXPECT_GE(done.get("solving_time").asInt(), 5);
    // Read from the file and not through ConfigManager, so the checks prove that the win was saved
    // and not just held in memory. Solved goes from the 4 set above to 5.
    const Value config = readJson(docs / "config.json");
    EXPECT_EQ(config.get("hints").get("count").asInt(), 5) << "1 spent, 5 granted";
    EXPECT_EQ(config.get("solved").asInt(), 5);
    EXPECT_EQ(config.get("rating").asInt(), ConfigManager::getScore());

    ASSERT_TRUE(h.tapText("ОК"));
    ASSERT_TRUE(h.runUntil(
        [&] { return h.currentScene() == Overlay::dataLoading::kHomeScene && h.overlay().empty(); }, 5000));
    if (e2e::standIns().count(Overlay::dataLoading::kHomeScene)) {
        EXPECT_EQ(feedCreates, 1) << "the feed stayed built";
    } else {
        EXPECT_TRUE(scene::getScene(Overlay::dataLoading::kHomeScene)) << "the feed stayed built";
    }
    // Leaving the puzzle must also take its own entry off the back stack, down from 2 to the
    // feed's one.
    EXPECT_EQ(backEvent::stack().size(), 1u);
    EXPECT_FALSE(P::getState().get("timers").get("appListener").asBool());
    EXPECT_TRUE(engine::native::pendingAlerts().empty());
    EXPECT_EQ(errors.joined(), "");
    content.stop();
    // The real grid scene again for whatever runs next in this process (the
    // list scene is not built yet: its stand-in stays one).
    e2e::standIns().erase(P::kSceneGrid);
    e2e::registerAppScenes();
}

// Unlike the test above, this one drives the real grid view, with a tap at screen coordinates and
// key presses, so the path from input to presenter is covered as well.
TEST(PlayToTheEnd, TheRealGridSceneOverTheServedDemo) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    Const::resetSettings();
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    e2e::registerAppScenes();
    registerStandIns();
    e2e::standIns().erase(P::kSceneGrid);
    e2e::registerAppScenes();  // the real grid scene, the feed stand-in kept
    e2e::ErrorRecorder errors;

    ASSERT_NO_FATAL_FAILURE(e2e::startWithTheDemoIssue(h));
    func::showOverlay(Value([](const engine::Array&) {
        scene::Options o;
        o.params = Value::object({{"scanword_id", 5001}, {"pathToScanword", "1001/5001/"}});
        scene::gotoScene(P::kSceneGrid, o);
        return Value();
    }));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == P::kSceneGrid && h.overlay().empty(); }, 5000));
    auto parts = View::Scanword::SceneGrid::parts();
    ASSERT_TRUE(parts.grid);
    parts.menuBar->hideMenu(0);
    h.advance(200);

    // Tap the first clue on screen and type its answer on the physical keyboard.
    const auto* clue = P::gridManager()->getGridData()->getQuestionsList().front();
    auto* cell = parts.grid->getCell(clue->getX(), clue->getY());
    // The cell's position is relative to the grid's view, while the harness taps in content
    // coordinates, so it is converted through the view's current placement.
    auto [x, y] = parts.grid->getView()->localToContent(cell->getOriginalX(), cell->getOriginalY());
    ASSERT_TRUE(h.tap(x, y));
    h.advance(400);
    // Compares pointers, so the tap must have picked this very clue. Going on with another one
    // selected would type the answer into the wrong cells.
    ASSERT_EQ(P::gridManager()->getSelectQuestion(), clue);
    for (const auto* l : clue->getLettersCells()) {
        h.pressKey("letter", l->getRightChar());
        h.advance(300);
    }
    EXPECT_TRUE(clue->isLock());
    EXPECT_GT(parts.progress->getProgress(), 0);

    // The rest with hints, then the win window over the grid and back to the feed.
    for (int i = 0; i < 400 && !P::isCompleted(); ++i) {
        if (!P::gridManager()->getActiveCell()) P::gridManager()->changeQuestion("next");
        ConfigManager::addHints(1);
        P::onEventKeyboard(KeyboardEvent::hint());
        h.advance(100);
    }
    ASSERT_TRUE(P::isCompleted());
    ASSERT_TRUE(h.runUntil([&] { return h.overlay() == "View.Win.HintsGranted"; }, 3000));
    h.advance(1000);
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "grid-win.png").string()));
    ASSERT_TRUE(h.tapText("ОК"));
    ASSERT_TRUE(h.runUntil(
        [&] { return h.currentScene() == Overlay::dataLoading::kHomeScene && h.overlay().empty(); }, 5000));
    // Looks the result up in storage after the grid has been left, so the finished state must have
    // outlived the scene.
    EXPECT_EQ(ScanwordStorage::getPercentComplete(5001), 100);
    EXPECT_EQ(errors.joined(), "");
    content.stop();
}
