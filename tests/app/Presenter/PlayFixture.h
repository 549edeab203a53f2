/*
 * Runs the play presenter against a recording screen instead of drawn cells, so a test can read
 * back which view calls it made and in what order. PlayTest prepares the documents folder, the
 * catalogue and the settings, then registers PlayScene and points the presenter's hooks at its own
 * vectors and counters. open() goes to a scene with a puzzle's id and folder; the scene's create
 * hands itself to the presenter, whose replies come back through the view methods and land in
 * calls. The presenter's state lives outside the scene, so SetUp and TearDown both reset it.
 */
#pragma once
// A play screen without its drawing: a scene registered under both play-scene
// names that forwards its phases to the play presenter and records every view
// call, over a catalogue whose rows name the fixture puzzles and generated ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/AudioManager.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Model/Loader/Adapters/AudioManager.h"
#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/ScanwordPresenter.h"
#include "SQLiteHelper.h"
#include "View/Win/HintsGranted.h"
#include "backEvent.h"
#include "app/CatalogFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace play {

namespace fs = std::filesystem;
using engine::Value;

// Every view call as one line ("changeStateCell 2 2 3"), in order.
class RecordingView : public View::Scanword::IView {
public:
    std::vector<std::string> calls;
    // PlayScene::create overwrites this before the presenter sees the view; a test may change it
    // later to steer isShowRevardVideoHint.
    std::string typeView = "grid";
    bool videoImage = true;  // the menu's video item shows "video"
    bool blinking = false;
    // While this stays true, showVideoAvailable leaves blinking false; a test has to clear it to
    // see the menu start to blink.
    bool menuExpanded = true;
    // Makes showScanword throw after it has logged the call, so the attempt still shows in calls.
    bool failDraw = false;
    bool failStateCell = false;  // the grid view fails to mark a cell
    // Holds the options setOptions also dumps into calls, kept whole so that a test can check
    // single fields and tell an unset one from a set one.
    std::vector<View::Scanword::PlayViewOptions> options;

    void log(const std::string& s) { calls.push_back(s); }
    // rfind from position 0 can match at the start alone, and the comparison adds 1 or 0. The
    // prefix is plain text, not a call name: "setCountHints 2" would also count "setCountHints
    // 20".
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Keeps the order of calls, so back() of the result is the latest match. With no match the
    // result is empty and has no back(), so a test reading it relies on the call having been made.
    std::vector<std::string> matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    void setProgressLinePercents(const std::vector<int>& marks) override {
        std::string s = "setProgressLinePercents";
        for (int m : marks) s += " " + std::to_string(m);
        log(s);
    }
    void setOptions(const View::Scanword::PlayViewOptions& o) override {
        options.push_back(o);
        log("setOptions " + o.toValue().dump());
    }
    void createKeyboard(const Value&) override { log("createKeyboard"); }
    void hideKeyboard() override { log("hideKeyboard"); }
    void showKeyboard() override { log("showKeyboard"); }
    void showScanword(app::model::GridCreator& grid, const std::string& type) override {
        log("showScanword " + std::to_string(grid.getCols()) + "x" + std::to_string(grid.getRows()) + " " + type);
        if (failDraw) throw std::runtime_error("no grid view");
    }
    void changeStateCell(int x, int y, int state) override {
        log("changeStateCell " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(state));
        if (failStateCell) throw std::runtime_error("no cell view");
    }
    void setTextCell(int x, int y, const std::string& text, const Value&) override {
        log("setTextCell " + std::to_string(x) + " " + std::to_string(y) + " " + text);
    }
    void updateZoomBorders() override { log("updateZoomBorders"); }
    void showBigQuestionText(const std::string& text) override { log("showBigQuestionText " + text); }
    void showMessagePercentComplete(int percent) override {
        log("showMessagePercentComplete " + std::to_string(percent));
    }
    void showJoke(const std::string& text) override { log("showJoke " + text); }
    void setCountHints(int n) override { log("setCountHints " + std::to_string(n)); }
    void hideHighlightHintButton() override { log("hideHighlightHintButton"); }
    void showTutorialUI() override { log("showTutorialUI"); }
    void showHowToPlay() override { log("showHowToPlay"); }
    // Blinking starts when the menu is folded and not blinking yet; the image is set either way,
    // so in the grid isShowRevardVideoHint answers true until showVideoNotAvailable clears it.
    void showVideoAvailable() override {
        log("showVideoAvailable");
        if (!menuExpanded && !blinking) blinking = true;
        videoImage = true;
    }
    // Outside the grid the answer is true whatever videoImage holds, so a test of the refused
    // video button needs both typeView "grid" and videoImage false.
    bool isShowRevardVideoHint() override { return typeView != "grid" || videoImage; }
    bool isBlinkMenuBar() override { return blinking; }
    void showVideoNotAvailable() override {
        log("showVideoNotAvailable");
        videoImage = false;
    }
    void setProgressComplete(int done, int total) override {
        log("setProgressComplete " + std::to_string(done) + " " + std::to_string(total));
    }
    std::string getTypeView() override { return typeView; }
    void highlightAnswerBorder(int x1, int y1, int x2, int y2) override {
        log("highlightAnswerBorder " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
            " " + std::to_string(y2));
    }
    void moveToQuestion(int qx, int qy, int ax, int ay) override {
        log("moveToQuestion " + std::to_string(qx) + " " + std::to_string(qy) + " " + std::to_string(ax) + " " +
            std::to_string(ay));
    }
    void showMessageHintsEnded(const std::string& title, const std::string& message) override {
        log("showMessageHintsEnded " + title + " / " + message);
    }
    engine::display::Ptr getScanwordView() override { return nullptr; }
};

// The scene both play-scene names are registered as: its own view records.
class PlayScene : public engine::scene::Scene, public RecordingView {
public:
    // Set by the factory right after construction, because create needs a shared pointer to pass
    // on. It is weak since a scene owning itself would not be freed.
    std::weak_ptr<PlayScene> self;
    void create(const engine::scene::SceneEvent& e) override {
        // Chosen before the presenter's create runs, so getTypeView already answers for this scene
        // during that call.
        typeView = name() == ScanwordPresenter::kSceneQuestionsList ? "questionsList" : "grid";
        ScanwordPresenter::create(self.lock(), e);
    }
    void show(const engine::scene::SceneEvent& e) override { ScanwordPresenter::show(e); }
    void hide(const engine::scene::SceneEvent& e) override { ScanwordPresenter::hide(e); }
};

// The factory makes a new PlayScene at each run, so a scene that is built again starts with an
// empty call log and default flags. Registering a name again in a test, as for a failing draw,
// puts another factory in its place.
inline void registerPlayScenes() {
    for (const char* name : {ScanwordPresenter::kSceneGrid, ScanwordPresenter::kSceneQuestionsList})
        engine::scene::registerScene(name, [] {
            auto s = std::make_shared<PlayScene>();
            s->self = s;
            return std::static_pointer_cast<engine::scene::Scene>(s);
        });
}

// A puzzle of n one-row clues, each "ДА" to the right of its clue cell.
inline std::string generatedPuzzle(int n) {
    std::ostringstream out;
    out << "[\n";
    for (int i = 0; i < n; ++i) {
        // Row i carries clue i + 1 at column 0 and its answer from column 1, counted from zero.
        // For i = 0 this gives [1, "Вопрос 1", 0, 0, 1, 1, "ДА", 1, 0, "h", 1], followed by two
        // empty cells at columns 1 and 2 for the two letters.
        out << "[" << i + 1 << ", \"Вопрос " << i + 1 << "\", 0, " << i << ", 1, 1, \"ДА\", 1, " << i
            << ", \"h\", 1],\n";
        out << "[null, \"\", 1, " << i << ", null, null, null, null, null],\n";
        // The last row of the last clue goes without a comma, since JSON allows none before the
        // closing bracket; n = 0 yields an empty array.
        out << "[null, \"\", 2, " << i << ", null, null, null, null, null]" << (i + 1 < n ? "," : "") << "\n";
    }
    out << "]\n";
    return out.str();
}

struct Toast {
    std::string message, duration, gravity;
};

class PlayTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    std::vector<Toast> toasts;
    std::vector<Value> shares;
    std::vector<CrashLog::CrashReport> reports;
    int uploads = 0, settingsSyncs = 0;
    std::vector<std::string> skipped;  // changes to scenes nobody registered

    // Catalogue rows: 1 the cross fixture, 2 a 40-clue puzzle, 3 a 150-clue
    // puzzle, 4 a 50-clue puzzle, 5 a row whose folder holds nothing.
    static constexpr int kCross = 1, k40 = 2, k150 = 3, k50 = 4, kEmpty = 5;

    void SetUp() override {
        // A fixed base keeps the times the tests compare independent of the machine's clock.
        engine::runtime().setEpochBase(1700000000);
        const fs::path docs = documents();
        fs::create_directories(docs);
        const char* src = std::getenv("TARVEL_SOURCE_DIR");
        // The source folder comes from the environment, or is the working directory when the
        // variable is unset. This copy mode throws on a file that already exists, so the documents
        // folder must hold no puzzles when a test starts.
        fs::copy(fs::path(src ? src : ".") / "tests/fixtures/puzzles", docs / "puzzles", fs::copy_options::recursive);
        writeFile("puzzles/gen40/data.json", generatedPuzzle(40));
        writeFile("puzzles/gen150/data.json", generatedPuzzle(150));
        writeFile("puzzles/gen50/data.json", generatedPuzzle(50));
        fs::create_directories(docs / "puzzles/empty");

        ASSERT_TRUE(catalog().open((docs / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 5, 1);
        const char* paths[] = {"puzzles/cross/", "puzzles/gen40/", "puzzles/gen150/", "puzzles/gen50/",
                               "puzzles/empty/"};
        // Index i maps to row id i + 1, which ties the order of paths to kCross to kEmpty. The
        // trailing slash matters because tests append "save_v2" directly to the stored path.
        for (int i = 0; i < 5; ++i) sql("UPDATE scanword SET path = ? WHERE id = ?", {paths[i], i + 1});

        ConfigManager::load();
        AudioManager::InitOptions ao;
        ao.canPlaySound = true;
        ao.soundList = Model::Loader::Adapters::AudioManager::soundList();
        AudioManager::init(ao);
        CrashLog::Options co;
        co.logSender = [this](const CrashLog::CrashReport& r) { reports.push_back(r); };
        co.sessionLog = [] { return std::string("[]"); };
        CrashLog::init(co);
        GameServiceManager::init();
        h.advance(500);

        // Scenes such as "Overlay.wordSuggestion" are not registered here; going to one leaves its
        // name in skipped, which is how a test sees that the presenter tried to open it.
        engine::scene::setUnknownSceneHandler([this](const std::string& name, const std::string&) {
            skipped.push_back(name);
            return true;
        });
        registerPlayScenes();
        View::Win::HintsGranted::registerScene();
        // The hooks are assigned after this reset, so it cannot clear them. They write to the
        // members of this test, and counters such as uploads therefore start from zero in each
        // one.
        ScanwordPresenter::reset();
        auto& vars = ScanwordPresenter::getVaribles();
        vars.toast = [this](const std::string& m, const std::string& d, const std::string& g) {
            toasts.push_back({m, d, g});
        };
        vars.share = [this](const Value& r) { shares.push_back(r); };
        vars.sendNotSyncScanwordsToServer = [this] { ++uploads; };
        vars.syncSettings = [this] { ++settingsSyncs; };
    }
    // Runs before the members are destroyed, while the vectors and counters that the hooks refer
    // to still exist.
    void TearDown() override {
        ScanwordPresenter::reset();
        CrashLog::dispose();
    }

    static fs::path documents() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }
    // Creates the folders on the way and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the text is on disk before the next read.
    static void writeFile(const std::string& rel, const std::string& text) {
        const fs::path p = documents() / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    static std::string readFile(const std::string& rel) {
        std::ifstream in(documents() / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void sql(const std::string& text, const engine::Array& params = {}) {
        SQLiteHelper::execQuery(catalog(), text, params);
    }
    static Value row(int64_t id) { return ScanwordStorage::getScanwordDataById(id); }
    static std::string pathOf(int id) { return ScanwordStorage::getScanwordPath(id); }

    // Opens a puzzle on the grid scene (from an empty first scene, as the feed does).
    std::shared_ptr<PlayScene> open(int id, const std::string& scene = ScanwordPresenter::kSceneGrid,
                                    std::optional<std::string> path = std::nullopt) {
        // Runs at the first opening of a test alone. The feed goes on the back stack so that
        // leaving a puzzle has somewhere to return to; later openings find a current scene and
        // skip this.
        if (engine::scene::getSceneName("current").empty()) {
            engine::scene::registerScene("Test.feed", engine::scene::Handlers{});
            engine::scene::gotoScene("Test.feed");
            h.advance(50);
            backEvent::addToStack();
        }
        // A scene still held under this name would be shown again instead of created, and the new
        // id and path would not reach the presenter's create.
        engine::scene::removeScene(scene);
        engine::scene::Options o;
        // An absent path means the catalogue's own, while an empty string is passed on as it is.
        // That difference lets a test open row 1 with "" and expect a failure instead of
        // "puzzles/cross/".
        o.params = Value::object({{"scanword_id", id}, {"pathToScanword", path ? *path : pathOf(id)}});
        engine::scene::gotoScene(scene, o);
        h.advance(50);
        return current();
    }
    // Null when the current scene is of another type, such as the feed, so callers check the
    // pointer or rely on having just opened a puzzle.
    std::shared_ptr<PlayScene> current() {
        return std::dynamic_pointer_cast<PlayScene>(
            engine::scene::getScene(engine::scene::getSceneName("current")));
    }
    std::shared_ptr<PlayScene> scene(const std::string& name) {
        return std::dynamic_pointer_cast<PlayScene>(engine::scene::getScene(name));
    }
    // The sounds played since the start, by name.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        // The history is cumulative and holds file paths, so a name is found by comparing the end
        // of the path with its file; the length check keeps the subtraction from wrapping. Tests
        // interested in one step note the size beforehand and look at what was added.
        for (const auto& r : engine::audio::history()) {
            if (r.action != "play") continue;
            for (const auto& [name, file] : Model::Loader::Adapters::AudioManager::soundList())
                if (r.sound.size() >= file.size() && r.sound.compare(r.sound.size() - file.size(), file.size(), file) == 0)
                    out.push_back(name);
        }
        return out;
    }
    static void setHints(int64_t n) {
        // Settings offer a change, not an assignment, so the difference is added: with 20 hints,
        // setHints(1) adds -19.
        ConfigManager::addHints(n - ConfigManager::getHints());
        ConfigManager::save();
    }
    // Writes the ids alone and leaves the percent as it was; the presenter works the percent out
    // when the puzzle is next opened.
    static void solveWords(int id, const std::string& ids) {
        sql("UPDATE scanword SET words_ids = ? WHERE id = ?", {ids, id});
    }
    static std::string idsUpTo(int n) {
        std::string s = "[";
        for (int i = 1; i <= n; ++i) s += (i > 1 ? "," : "") + std::to_string(i);
        return s + "]";
    }
    // Builds the report of a solved word without typing one, so a test can jump to a count such as
    // 40 of 50 and hand it straight to the presenter.
    static app::model::GridManagerEvent completed(int done, int total) {
        app::model::GridManagerEvent e;
        e.type = "questionComplete";
        e.countCompleted = done;
        e.countTotal = total;
        return e;
    }
    static engine::display::TouchEvent ended() {
        engine::display::TouchEvent t;
        t.phase = "ended";
        return t;
    }
    // Types a word letter by letter (upper-case Cyrillic, one UTF-8 letter a step).
    static void type(const std::vector<std::string>& letters) {
        // Letters arrive as strings because a Cyrillic letter takes two bytes in UTF-8, and
        // walking a word by char would split it.
        for (const auto& l : letters) ScanwordPresenter::onEventKeyboard(app::model::KeyboardEvent::typed(l));
    }
};

}  // namespace play
