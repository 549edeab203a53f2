/*
 * Runs one puzzle from loading to its last solved word, standing between the view, the grid
 * manager and the stores. create takes the puzzle's id and folder from the scene parameters, and
 * createScanword builds the grid, applies the saved letters and makes the manager. Taps and keys
 * go into that manager, which answers through _onEventGridManager with cell changes, hint letters
 * and solved words; those update the view, the storage and the configuration. show starts the
 * timers, hide saves the solving time and cancels them, and after a failed load both skip the
 * puzzle work.
 */
#include "Presenter/ScanwordPresenter.h"

#include <cmath>
#include <set>

#include "Libs/AudioManager.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Libs/PopupMessage.h"
#include "Libs/Wrapper/Toast.h"
#include "Libs/Wrapper/Vibrator.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Model/AchievementSolvedList.h"
#include "Model/RewardVideoRule.h"
#include "Model/JokeGenerator.h"
#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManagerKeyword.h"
#include "Model/Scanword/ParserDataJson.h"
#include "Model/Scanword/SaveManagerKeyword.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Model/timeEvents.h"
#include "Presenter/Win/WinPresenter.h"
#include "backEvent.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/native/Native.h"
#include "engine/system/Confine.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"
#include "func.h"
#include "synchronizer.h"
#include "Libs/ShareContent.h"
#include "PostSocial/CreatorMessage.h"

namespace ScanwordPresenter {

using app::model::GridCreator;
using app::model::GridManager;
using app::model::GridManagerEvent;
using app::model::KeyboardEvent;
using app::model::Letter;
using app::model::Question;
using app::model::SavedLetter;
using engine::Value;
using engine::system::BaseDir;

namespace {

// solvingTime grows by one per tick, so this period is what makes it a count of seconds.
constexpr double kTickMs = 1000;
// 240000 ms is four minutes between jokes.
constexpr double kJokeMs = 240000;
constexpr int kProgressMarks[] = {15, 50, 75, 90};
// The falling order matters: percentPopups stops at the first mark crossed, so the highest has to
// come first. A jump from 40 to 80 percent shows 75 and leaves 50 out.
constexpr int kPopupMarks[] = {90, 75, 50, 15};
constexpr const char* kAskFriendsNoClue = "Выберите слово или картинку.";
constexpr const char* kAskFriendsPicture = "Подскажите, что изображено на картинке?";

// These are installed at construction and again by reset, so a replacement made through
// getVaribles lasts until the next reset.
Variables defaultVariables() {
    Variables v;
    v.toast = [](const std::string& message, const std::string& duration, const std::string& gravity) {
        Toast::show(message, {duration, gravity});
    };
    // Turns the request table into ShareContent options. An image whose baseDir is anything but
    // "Temporary" is looked up in Documents.
    v.share = [](const Value& request) {
        ShareContent::Options o;
        o.message = request.get("message").asText();
        for (const auto& img : request.get("image").asArray())
            o.image.push_back({img.get("filename").asText(), img.get("baseDir").asText() == "Temporary"
                                                                 ? engine::system::BaseDir::Temporary
                                                                 : engine::system::BaseDir::Documents});
        ShareContent::share(o);
    };
    v.sendNotSyncScanwordsToServer = [] { synchronizer::sendNotSyncScanwordsToServer(); };
    v.syncSettings = [] { synchronizer::syncSettings(); };
    v.now = [] { return engine::runtime().epochSeconds(); };
    return v;
}

struct State {
    Variables vars = defaultVariables();

    // Weak, so the presenter does not keep a closed scene's view alive; code here locks it through
    // view() and goes without it when it is gone.
    std::weak_ptr<View::Scanword::IView> view;
    // The engine holds raw pointers into the grid: the engine goes first.
    std::unique_ptr<GridCreator> grid;
    // Members are destroyed in reverse order of declaration, so standing after grid lets the
    // manager go before the grid it points into. Moving this above grid would break that.
    std::unique_ptr<GridManager> gridManager;
    // The full list of saved letters. insertHintLetter appends to it and writes the whole list, so
    // it must hold what the load returned before a hint is added, or earlier letters would be
    // missing from the file.
    std::vector<SavedLetter> dataSave;

    int64_t scanwordId = 0;
    std::string pathToScanword;
    BaseDir baseDir = BaseDir::Documents;

    // True from create for a puzzle already solved, or from lastWord on; show then leaves the
    // solving timer off.
    bool isCompleted = false;
    bool isLoadFailed = false;
    int countCompleted = 0;
    int countTotal = 0;
    // The counts from before the latest questionComplete, kept for the journal entry that
    // stateSnapshot builds.
    int lastCountCompleted = 0;
    int lastCountTotal = 0;
    // The percent at the latest solved word that was not the final one; percentPopups compares
    // with it to find the marks crossed since.
    double previousPercent = 0;
    bool isSuggestionShown = false;
    int64_t solvingTime = 0;

    // Zero stands for no timer, and cancel puts it back to zero.
    engine::TimerId videoTimer = 0;
    engine::TimerId jokeTimer = 0;
    engine::TimerId solvingTimer = 0;

    // Play scenes between their show "will" and hide "did": the app-event
    // listener stands while any of them shows.
    std::multiset<std::string> showing;
    int appListener = 0;

    // The listener and the timers are held by the runtime, so without this they would go on
    // calling into a state that no longer exists.
    ~State() {
        if (appListener) engine::runtime().removeSystemListener(appListener);
        for (auto id : {videoTimer, jokeTimer, solvingTimer}) engine::runtime().cancelTimer(id);
    }
};

State& state() { return engine::runtime().service<State>(); }

// The returned pointer keeps the view alive while the caller uses it, and is null once the scene
// has let go of it.
std::shared_ptr<View::Scanword::IView> view() { return state().view.lock(); }

// ---- Diagnostics -------------------------------------------------------------

void journal(const Value& table) { SessionLog::variablesState(table); }

// Material for the journal when a save cannot be applied: the contents of both save formats, where
// present, and the solved word ids from the storage. With an empty folder path the save contents
// are left out.
Value saveSnapshot() {
    auto& s = state();
    Value snap = Value::object({{"scanwordId", s.scanwordId}});
    if (!s.pathToScanword.empty()) {
        if (auto v1 = app::model::SaveManager::getSaveContentV1(s.pathToScanword)) snap["strSaveV1"] = *v1;
        if (auto v2 = app::model::SaveManager::getSaveContentV2(s.pathToScanword)) snap["strSaveV2"] = *v2;
    }
    Value row = ScanwordStorage::getScanwordDataById(s.scanwordId);
    if (row.isObject() && row.has("words_ids")) snap["words_ids"] = row.get("words_ids");
    return snap;
}

// Either pointer may be null, and its coordinates are then left out. The grid dump is added only
// when the manager exists and has grid data.
Value stateSnapshot(const Question* clue, const Letter* letter) {
    auto& s = state();
    Value snap = Value::object({{"scanwordId", s.scanwordId}});
    if (s.gridManager && s.gridManager->getGridData()) snap["dumpGrid"] = s.gridManager->getGridData()->getDump();
    if (clue) {
        snap["xQuestion"] = clue->getX();
        snap["yQuestion"] = clue->getY();
    }
    if (letter) {
        snap["xActiveCell"] = letter->getX();
        snap["yActiveCell"] = letter->getY();
    }
    snap["previousPercent"] = s.previousPercent;
    snap["lastCountCompletedQuestions"] = s.lastCountCompleted;
    snap["lastCountTotalQuestions"] = s.lastCountTotal;
    return snap;
}

// The callback is captured by value, because the alert is answered after this call has returned.
// It runs however the alert ends, since the event is not looked at; an empty one is skipped.
void alertOk(const std::string& title, const std::string& message, std::function<void()> after = {}) {
    engine::native::showAlert(title, message, {"Ok"}, [after](const engine::native::AlertEvent&) {
        if (after) after();
    });
}

// A risky step: called directly in the desktop simulator, so a failure travels
// up as it is; caught on a device, where the handler hears the message and the
// trace of the failure point. Answers whether the step succeeded.
bool protectedRun(const std::function<void()>& step,
                  const std::function<void(const std::string& message, const std::string& trace)>& onFailure) {
    // Letting the failure travel up means the steps after a failed protectedRun do not run in the
    // simulator, while on a device the caller decides by the returned flag.
    if (engine::system::device().isSimulator()) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (const engine::Error& e) {
        onFailure(e.what(), e.stackTrace());
    } catch (const std::exception& e) {
        // A plain std::exception carries no trace, so one is taken here, after unwinding; it shows
        // the handler's place and not the point of failure.
        onFailure(e.what(), engine::captureStackTrace());
    }
    return false;
}

// ---- Timers --------------------------------------------------------------------

void cancel(engine::TimerId& id) {
    // Taking the id by reference lets the stored copy be cleared together with the timer, so a
    // second cancel does not aim at an old id.
    engine::runtime().cancelTimer(id);
    id = 0;
}

void cancelTimers() {
    auto& s = state();
    cancel(s.videoTimer);
    cancel(s.jokeTimer);
    cancel(s.solvingTimer);
}

// Runs on each video tick. The view itself tells whether the offer is already up, so the sound and
// the vibration come once at the change to available instead of every second, and not at all while
// the menu bar blinks.
void videoCheck() {
    auto v = view();
    if (!v) return;
    auto& s = state();
    // The hints screen's rule: a stored moment in the future counts from now.
    const int64_t remaining = RewardVideoRule::remainingSeconds(s.vars.now());
    // One remaining second still counts as waiting; zero or less opens the offer.
    if (remaining < 1) {
        if (!v->isShowRevardVideoHint()) {
            v->showVideoAvailable();
            if (!v->isBlinkMenuBar()) {
                if (ConfigManager::getVibrator() == 1) Vibrator::vibrate();
                AudioManager::playSound("hintIncome");
            }
        }
    } else {
        v->showVideoNotAvailable();
    }
}

void startVideoTicker() {
    auto& s = state();
    // Without dropping the old timer, a repeated show would leave two tickers running, and the
    // first one's id would be lost and could not be cancelled.
    cancel(s.videoTimer);
    s.videoTimer = engine::runtime().performWithDelay(kTickMs, [](const engine::TimerEvent&) { videoCheck(); }, 0);
}

void startSolvingTimer() {
    auto& s = state();
    cancel(s.solvingTimer);  // never two counting at once
    s.solvingTimer =
        engine::runtime().performWithDelay(kTickMs, [](const engine::TimerEvent&) { ++state().solvingTime; }, 0);
}

void startJokeTimer() {
    auto& s = state();
    cancel(s.jokeTimer);
    s.jokeTimer = engine::runtime().performWithDelay(
        kJokeMs,
        [](const engine::TimerEvent&) {
            // The view is looked up at each firing, since the scene may have gone since the timer
            // started.
            if (auto v = view()) v->showJoke(JokeGenerator::getJoke());
        },
        0);
}

// ---- The app-event listener ------------------------------------------------------

void onSystemEvent(const engine::SystemEvent& e) {
    // The session time is added up when the app goes to the background; other system events are
    // ignored here.
    if (e.type == "applicationSuspend") timeEvents::updateSumTimeSessions();
}

// Counts shows by scene name and adds the listener just for the first. When one play scene shows
// before another has finished hiding, the set does not become empty in between and the listener
// stays in place.
void sceneShows(const std::string& name) {
    auto& s = state();
    s.showing.insert(name);
    if (!s.appListener) s.appListener = engine::runtime().addSystemListener(onSystemEvent);
}

void sceneHidden(const std::string& name) {
    auto& s = state();
    auto it = s.showing.find(name);
    // Erasing by iterator takes out a single entry, where erasing by name would drop all the shows
    // of that name. A name that was not counted, as after a failed load, is passed over.
    if (it != s.showing.end()) s.showing.erase(it);
    if (s.showing.empty() && s.appListener) {
        engine::runtime().removeSystemListener(s.appListener);
        s.appListener = 0;
    }
}

// ---- Options -----------------------------------------------------------------------

View::Scanword::PlayViewOptions displayOptions() {
    // Each switch counts as on when its stored number is 1. The big question bar takes the height
    // from 32 to 64 and the font size from 14 to 20.
    View::Scanword::PlayViewOptions o;
    const bool big = ConfigManager::getBigQuestionBar() == 1;
    o.wideKetboard = static_cast<int>(ConfigManager::getWideKeyboard());
    o.keyboardType = static_cast<int>(ConfigManager::getKeyboard());
    o.isBigQuestionbar = big;
    o.isEnlargeQuestion = ConfigManager::getEnlargeQuestion() == 1;
    o.isEnlargeImage = ConfigManager::getEnlargeImage() == 1;
    o.isMoveGrid = ConfigManager::getMoveGrid() == 1;
    o.isAnimateInputLetters = false;
    o.qBarHeight = big ? 64 : 32;
    o.qBarFontsise = big ? 20 : 14;
    return o;
}

// Collects the letter numbers for a grid that has an alphabet. Only letters marked Locked that
// also have a number go into the map: if one letter is Locked with number 7 and another is not
// Locked, the map holds just the first. Without an alphabet the map is empty.
View::Scanword::PlayViewOptions letterNumberingOptions(GridCreator& grid) {
    View::Scanword::PlayViewOptions o;
    std::map<std::string, int> used;
    if (grid.hasAlphabet()) {
        o.alphabet = grid.getAlphabet();
        for (const auto& [letter, mark] : grid.getUsedAlphabet())
            if (mark == app::model::UseMark::Locked)
                if (auto n = grid.numberOf(letter)) used[letter] = *n;
    }
    o.usedAlphabet = used;
    o.foundAlphabet = grid.getFoundAlphabet();
    return o;
}

// Read again at each show "did", so settings changed on another screen take effect on return.
// isUseNearQuestion is on only for a view of type "grid", and off when the view is gone.
app::model::GridManagerOptions inputOptions() {
    app::model::GridManagerOptions o;
    o.infinityInput = ConfigManager::getInfinityInput() == 1;
    o.skipLockLetters = ConfigManager::getSkip() == 1;
    o.autoAim = ConfigManager::getAutoaim() == 1;
    o.stopDeleteFirstLetter = ConfigManager::getDeleteStopFirstLetter() == 1;
    auto v = view();
    o.isUseNearQuestion = v && v->getTypeView() == "grid";
    return o;
}

// ---- Progress ------------------------------------------------------------------------

double share(int solved, int total) { return total > 0 ? 100.0 * solved / total : 0; }

// Turns the counts into a stored percent or status, with both ends treated apart. 1 of 150 words
// is 0.67, floored to 0, yet marks the puzzle as begun; 45 of 60 is stored as 75. Completion needs
// solved to equal total, so a count above the total is held at 99. A total of zero gives a share
// of 0, with no division.
void applyPercentRule(int solved, int total) {
    const int64_t id = state().scanwordId;
    const int p = static_cast<int>(std::floor(share(solved, total)));
    if (p == 0 && solved == 0)
        ScanwordStorage::setPercentComplete(id, 0);
    else if (p < 1 && solved > 0)
        ScanwordStorage::trySetStatusFromOpenNewToBegan(id);
    else if (p >= 100 && solved != total)
        ScanwordStorage::setPercentComplete(id, 99);
    else if (p >= 100)
        ScanwordStorage::setScanwordStatusComplete(id);
    else
        ScanwordStorage::setPercentComplete(id, p);
}

void percentPopups() {
    auto& s = state();
    const double q = share(s.countCompleted, s.countTotal);
    if (ConfigManager::getPopupPercent() == 1) {
        for (int mark : kPopupMarks) {
            // A mark is crossed when the percent has reached it and the previous one had not.
            // Going from 48 to 52 shows 50, and a later step to 55 shows nothing.
            if (q >= mark && s.previousPercent < mark) {
                if (auto v = view()) v->showMessagePercentComplete(mark);
                break;
            }
        }
    }
    // Stored even while the popups are switched off, so switching them on later does not bring up
    // marks passed long before.
    s.previousPercent = q;
}

// Opens at most once per create, and strictly between 50 and 90 percent: 10 of 20 words does not
// open it, 11 of 20 does.
void suggestionWindow() {
    auto& s = state();
    if (s.isSuggestionShown || ConfigManager::getSuggestion() != 1) return;
    const double q = share(s.countCompleted, s.countTotal);
    if (!(q > 50 && q < 90)) return;
    s.isSuggestionShown = true;
    if (auto v = view()) v->hideKeyboard();
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    engine::scene::showOverlay("Overlay.wordSuggestion", o);
}

// The road for a solved word that is not the last. The time is written only while the storage does
// not report the puzzle complete, so going through a finished one again keeps its recorded time.
void solvedWordBeforeLast() {
    auto& s = state();
    ScanwordStorage::saveWords(s.scanwordId, s.gridManager->getJsonSaveIdWords());
    if (!ScanwordStorage::isCompletedScanword(s.scanwordId)) ScanwordStorage::saveSolvingTime(s.scanwordId, s.solvingTime);
    applyPercentRule(s.countCompleted, s.countTotal);
    ConfigManager::addScore(1);
    percentPopups();
    suggestionWindow();
}

// Relies on the counts rising through the list, as it looks for the two neighbours around the
// solved number. With thresholds 10 and 50 and 12 solved, it announces 38 more. Below the first
// threshold, and from the last one on, there is no toast.
void achievementToast(int64_t solved) {
    const auto list = AchievementSolvedList();
    if (list.empty() || solved >= list.back().count) return;
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i - 1].count <= solved && list[i].count > solved) {
            const int64_t n = list[i].count - solved;
            const std::string word = func::getNumEnding(Value(n), {"сканворд", "сканворда", "сканвордов"});
            state().vars.toast("До следующего достижения осталось разгадать ещё " + std::to_string(n) + " " + word,
                               "long", "TopCenter");
            return;
        }
    }
}

// Goes through all the thresholds reached so far and not just the newest, so an unlock that did
// not get through is sent again with the next finished puzzle.
void achievementUnlock(int64_t solved) {
    for (const auto& a : AchievementSolvedList()) {
        if (a.count > solved) continue;
        GameServiceManager::unlockAchievements(a.id, 100);
        SessionLog::adEvent(Value::object({{"achievement", a.id}}));
    }
}

void lastWord() {
    auto& s = state();
    s.isCompleted = true;
    ScanwordStorage::setScanwordStatusComplete(s.scanwordId);
    // Written without asking whether the puzzle is complete, as this is the moment it becomes so;
    // hide later skips its own write for a puzzle the storage reports complete.
    ScanwordStorage::saveSolvingTime(s.scanwordId, s.solvingTime);
    const int64_t solved = ConfigManager::getSolved() + 1;
    ConfigManager::setSolved(solved);
    GameServiceManager::updateLeaderboards(Const::GPGS_RATING_ID, ConfigManager::getScore());
    achievementToast(solved);
    achievementUnlock(solved);
    ConfigManager::addHints(kWinReward);
    // Comes after both the solved count and the win reward are set, so this one save covers them
    // together.
    ConfigManager::save();
    if (auto v = view()) v->hideKeyboard();
    AudioManager::playSound("complete");
    WinPresenter::init(Value::object({{"scanword_id", s.scanwordId}, {"winReward", kWinReward}}));
    SessionLog::adEvent(Value::object({{"complete", s.scanwordId}, {"reward", kWinReward}}));
}

// Equal counts mean the last word and choose the road. An event that lacks a count leaves the
// former one standing.
void questionComplete(const GridManagerEvent& e) {
    auto& s = state();
    // Copied before the new counts overwrite them, otherwise the journal could not show the step
    // that led to a failure.
    s.lastCountCompleted = s.countCompleted;
    s.lastCountTotal = s.countTotal;
    s.countCompleted = e.countCompleted.value_or(s.countCompleted);
    s.countTotal = e.countTotal.value_or(s.countTotal);
    if (ConfigManager::getAlert() == 1) s.vars.toast("Правильно!", "short", "TopCenter");
    if (ConfigManager::getVibrator() == 1) Vibrator::vibrate();
    AudioManager::playSound("answer");
    if (s.countCompleted != s.countTotal)
        solvedWordBeforeLast();
    else
        lastWord();
    if (auto v = view()) v->setProgressComplete(s.countCompleted, s.countTotal);
}

// Keeps the letters opened by a hint first and charges for them second. In the other order, an
// interruption between the two writes could cost a hint with no letter saved for it.
void insertHintLetter(const GridManagerEvent& e) {
    auto& s = state();
    // Null letters and letters without a right character are passed over. The record takes the row
    // first: y, then x.
    for (const Letter* l : e.letters)
        if (l && !l->getRightChar().empty()) s.dataSave.push_back({l->getY(), l->getX(), l->getRightChar(), false});
    app::model::SaveManager::saveData(s.pathToScanword, s.dataSave);
    ConfigManager::useHint();
    ConfigManager::save();
    // A hint can come before any word is solved, and no solved word has then marked the puzzle as
    // begun.
    if (e.countCompleted && *e.countCompleted == 0) ScanwordStorage::trySetStatusFromOpenNewToBegan(s.scanwordId);
}

// Reports the two missing-cell errors, with the position and the grid dump in the journal; an
// event with another name is dropped.
void processError(const GridManagerEvent& e) {
    if (e.name != "dataCellIsNil" && e.name != "viewCellIsNil") return;
    journal(Value::object({{"x", e.x}, {"y", e.y}}));
    journal(stateSnapshot(nullptr, nullptr));
    CrashLog::sendError(e.name, "Presenter.ScanwordPresenter.processError");
    alertOk("Error", "Error tap cell");
}

// ---- Loading ---------------------------------------------------------------------------

// The failure roads of a load: the snapshot, the crash report and the alert.
// "Ok" goes back to the screen that opened the puzzle; the puzzle's "save_v2"
// stays, since the fault lies elsewhere and it holds letters paid for.
void loadFailed(const Value& snapshot, const std::string& message, const std::string& trace, const std::string& title,
                const std::string& text) {
    auto& s = state();
    // Keeps show from starting the timers and hide from saving a time for a puzzle that did not
    // load.
    s.isLoadFailed = true;
    cancelTimers();
    journal(snapshot);
    CrashLog::sendError(message, trace);
    alertOk(title, text, [] { backEvent::toPrevScene(); });
}

// Shared by the folder check and the parse step, so both end in the same alert; the refused path
// or the exception text goes into the crash report only.
void gridFailed(const std::string& message, const std::string& trace) {
    loadFailed(Value::object({{"scanwordId", state().scanwordId}}), "Error load scanword data. " + message,
               "Presenter.ScanwordPresenter.createGrid. " + trace, "Error", "Error load scanword data");
}

// The folder under its base directory, or nothing when it could reach outside.
bool folderIsConfined() {
    auto& s = state();
    return engine::system::confineFolder(engine::system::baseDirPath(s.baseDir), s.pathToScanword).has_value();
}

// The order carries the load: folder check, parse and build, saved letters, display, grid manager,
// counts. The grid stays in a local until the saved letters are in, so a failure before that
// leaves no half-loaded grid in the shared state.
void createScanword() {
    auto& s = state();
    const std::string type(Const::SCANWORD_TYPE);
    s.isLoadFailed = true;  // until the saved progress is applied

    // Has to come before the parse, which is the first step to read from the folder; the path
    // arrives with the scene parameters.
    if (!folderIsConfined()) {
        gridFailed("puzzle folder refused: \"" + s.pathToScanword + "\"", engine::captureStackTrace());
        return;
    }

    // Parse and build: an unreadable or undecodable "data.json" takes the
    // grid's road, so the player gets the alert and the way back.
    std::unique_ptr<GridCreator> grid;
    if (!protectedRun(
            [&] {
                auto parsed = app::model::ParserDataJson::parse(s.pathToScanword, s.baseDir);
                grid = GridCreator::create(parsed.descriptors, type == "fantom"
                                                                    ? app::model::CellBuilders::fantom()
                                                                    : app::model::CellBuilders::plain());
            },
            gridFailed))
        return;

    app::model::SaveLoadResult loaded;
    if (!protectedRun(
            [&] {
                // The keyword type has its own save manager here and its own grid manager further
                // down. The same type string picks both, so the two choices have to stay matched.
                if (type == "keyword") {
                    app::model::SaveManagerKeyword m;
                    loaded = m.load(*grid, s.pathToScanword, s.baseDir);
                } else {
                    app::model::SaveManager m;
                    loaded = m.load(*grid, s.pathToScanword, s.baseDir);
                }
            },
            [](const std::string& message, const std::string& trace) {
                loadFailed(saveSnapshot(), "Error load save file. " + message,
                           "Presenter.ScanwordPresenter.loadData. " + trace, "Ошибка файла сохранения",
                           "Попробуйте открыть сканворд снова.");
            }))
        return;
    s.dataSave = std::move(loaded.dataSave);
    s.isLoadFailed = false;

    grid->fixLockQuestions();
    // The shared state must own the grid before the manager is made, because the manager is given
    // a raw pointer to it.
    s.grid = std::move(grid);
    // Sent ahead of showScanword, so the view already has the letter numbers when it draws the
    // grid.
    if (auto v = view()) v->setOptions(letterNumberingOptions(*s.grid));

    // The result is not used: on a device a failed drawing is journaled and alerted, and the load
    // still goes on to make the grid manager, with isLoadFailed staying false.
    protectedRun(
        [&] {
            if (auto v = view()) v->showScanword(*s.grid, type);
        },
        [](const std::string& message, const std::string& trace) {
            journal(saveSnapshot());
            CrashLog::sendError("Error show scanword. " + message,
                                "Presenter.ScanwordPresenter.createScanword. " + trace);
            alertOk("Error", "Error show scanword");
        });

    s.gridManager = type == "keyword" ? app::model::GridManagerKeyword::create(s.grid.get(), _onEventGridManager)
                                      : GridManager::create(s.grid.get(), _onEventGridManager);
    // The counts start from what the saved letters already solve, and applying the rule at once
    // brings the stored percent in line with them. A save with 30 of 40 words solved opens at 75.
    s.countCompleted = s.gridManager->getCountCompletedQuestions();
    s.countTotal = s.gridManager->getCountTotalQuestions();
    applyPercentRule(s.countCompleted, s.countTotal);
    ScanwordStorage::setSolvingStart(s.scanwordId);
}

// Accepts a number or a text that is a number to its last character: "12" gives 12, while "12a"
// stops after two of three characters and gives nothing. Empty and too large texts make stoll
// throw and give nothing as well.
std::optional<int64_t> idOf(const Value& v) {
    if (v.isNumber()) return v.asInt();
    if (v.isText()) {
        try {
            size_t used = 0;
            const int64_t n = std::stoll(v.asText(), &used);
            if (used == v.asText().size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Takes the long and the short spelling of each folder. An unknown name ends in Documents, the
// same folder create uses when the parameter is absent.
BaseDir baseDirOf(const Value& v) {
    const std::string name = v.asText();
    if (name == "TemporaryDirectory" || name == "Temporary") return BaseDir::Temporary;
    if (name == "CachesDirectory" || name == "Caches") return BaseDir::Caches;
    if (name == "ApplicationSupportDirectory" || name == "ApplicationSupport") return BaseDir::ApplicationSupport;
    if (name == "ResourceDirectory" || name == "Resource") return BaseDir::Resource;
    return BaseDir::Documents;
}

// The scene name and the parameters are captured by value, because the wait overlay may call back
// after this function has returned.
void goThroughWait(const std::string& scene, const Value& params) {
    func::showOverlay(Value([scene, params](const engine::Array&) {
        engine::scene::Options o;
        o.params = params;
        engine::scene::gotoScene(scene, o);
        return Value();
    }));
}

}  // namespace

// ---- Collaborators and state -------------------------------------------------------

Variables& getVaribles() { return state().vars; }

// Timers are reported by asking the runtime whether they run, so a stored id alone does not make
// one look active.
Value getState() {
    auto& s = state();
    Value timers = Value::object({{"video", engine::runtime().isTimerActive(s.videoTimer)},
                                  {"joke", engine::runtime().isTimerActive(s.jokeTimer)},
                                  {"solving", engine::runtime().isTimerActive(s.solvingTimer)},
                                  {"appListener", s.appListener != 0}});
    return Value::object({{"isCompleted", s.isCompleted},
                          {"scanwordId", s.scanwordId},
                          {"pathToScanword", s.pathToScanword},
                          {"isLoadFailed", s.isLoadFailed},
                          {"countCompleted", s.countCompleted},
                          {"countTotal", s.countTotal},
                          {"previousPercent", s.previousPercent},
                          {"isSuggestionShown", s.isSuggestionShown},
                          {"solvingTime", s.solvingTime},
                          {"timers", timers}});
}

// isCompleted is the one key read; without it the flag stays as it was.
void setVariables(const Value& table) {
    if (table.has("isCompleted")) state().isCompleted = table.get("isCompleted").truthy();
}

// Timers and the listener come down before the state they use is cleared, and the manager goes
// before the grid it points into.
void reset() {
    auto& s = state();
    cancelTimers();
    if (s.appListener) engine::runtime().removeSystemListener(s.appListener);
    s.appListener = 0;
    s.showing.clear();
    s.gridManager.reset();
    s.grid.reset();
    s.dataSave.clear();
    s.view.reset();
    s.vars = defaultVariables();
    s.scanwordId = 0;
    s.pathToScanword.clear();
    s.baseDir = BaseDir::Documents;
    s.isCompleted = false;
    s.isLoadFailed = false;
    s.countCompleted = s.countTotal = s.lastCountCompleted = s.lastCountTotal = 0;
    s.previousPercent = 0;
    s.isSuggestionShown = false;
    s.solvingTime = 0;
}

// ---- Scene phases --------------------------------------------------------------------

void create(const std::shared_ptr<View::Scanword::IView>& v, const engine::scene::SceneEvent& event) {
    auto& s = state();
    s.view = v;
    // Nothing of the previous puzzle may reach this one's files.
    s.gridManager.reset();
    s.grid.reset();
    s.dataSave.clear();

    const Value& params = event.params;
    if (params.has("pathToScanword")) s.pathToScanword = params.get("pathToScanword").asText();
    if (auto id = idOf(params.get("scanword_id"))) s.scanwordId = *id;
    // The base directory does not carry over from the puzzle before: without the parameter it goes
    // back to Documents.
    s.baseDir = params.has("systemDirectory") ? baseDirOf(params.get("systemDirectory")) : BaseDir::Documents;

    s.isCompleted = ScanwordStorage::isCompletedScanword(s.scanwordId);
    s.isLoadFailed = false;
    s.countCompleted = 0;
    s.previousPercent = 0;
    s.isSuggestionShown = false;
    s.solvingTime = 0;

    // The display options reach the view before createScanword, which draws the grid. That call
    // stays last, since it works from the id, the folder and the base directory set above.
    if (auto view = s.view.lock()) view->setOptions(displayOptions());
    createScanword();
}

void show(const engine::scene::SceneEvent& event) {
    auto& s = state();
    auto v = view();
    if (event.phase == "will") {
        if (s.isLoadFailed || !s.gridManager) {
            // The back stack gets its entry after a failed load too, since the "Ok" of the failure
            // alert leaves through backEvent::toPrevScene.
            backEvent::addToStack();
            return;
        }
        startVideoTicker();
        backEvent::addToStack();
        // Paired by scene name with sceneHidden in the "did" phase of hide.
        sceneShows(event.sceneName);
        if (v) {
            // The view gets the marks strictly above the current percent: at 60 these are 75 and
            // 90, and at exactly 75 only 90 is left.
            const double q = share(s.gridManager->getCountCompletedQuestions(), s.gridManager->getCountTotalQuestions());
            std::vector<int> marks;
            for (int m : kProgressMarks)
                if (m > q) marks.push_back(m);
            v->setProgressLinePercents(marks);
            v->setProgressComplete(s.countCompleted, s.countTotal);
            v->setOptions(displayOptions());
            v->createKeyboard(Value::object());
        }
    } else if (event.phase == "did") {
        if (s.isLoadFailed || !s.gridManager) return;
        if (v) v->setCountHints(static_cast<int>(ConfigManager::getHints()));
        // Read before the solving timer starts, so its ticks add to the earlier sessions: 120
        // stored and 30 ticks make 150. Reading it later would throw away ticks already counted.
        s.solvingTime = ScanwordStorage::getSolvingTime(s.scanwordId);
        if (!s.isCompleted) startSolvingTimer();
        if (ConfigManager::getJoke() == 1) startJokeTimer();
        s.gridManager->setOptions(inputOptions());
    }
}

void hide(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase == "will") {
        // loadFailed has already cancelled the timers, and there is no solving time worth storing
        // for a puzzle that never opened.
        if (s.isLoadFailed || !s.gridManager) return;
        // Stored ahead of the two sync calls, so the latest time is already in the storage when
        // they run.
        if (!ScanwordStorage::isCompletedScanword(s.scanwordId))
            ScanwordStorage::saveSolvingTime(s.scanwordId, s.solvingTime);
        s.vars.sendNotSyncScanwordsToServer();
        s.vars.syncSettings();
        cancelTimers();
        if (auto v = view()) v->hideKeyboard();
    } else if (event.phase == "did") {
        // Also after a failed load, so a listener registered earlier never stays.
        sceneHidden(event.sceneName);
    }
}

// ---- Input -------------------------------------------------------------------------------

void onTapCell(int x, int y) {
    auto& s = state();
    if (!s.gridManager) return;  // nothing loaded: no puzzle to write into
    // Taken before the tap, so a failure is journaled with the selection it started from and not
    // with what the tap left behind.
    const Question* clue = s.gridManager->getSelectQuestion();
    const Letter* letter = s.gridManager->getActiveCell();
    protectedRun([&] { s.gridManager->tapCell(x, y); },
                 [&](const std::string& message, const std::string& trace) {
                     journal(Value::object({{"x", x}, {"y", y}}));
                     journal(stateSnapshot(clue, letter));
                     CrashLog::sendError("Error tap cell." + message, "Presenter.ScanwordPresenter.onTapCell. " + trace);
                     alertOk("Error", "Error tap cell");
                 });
    // Also reached after a failure that was caught, so the zoom borders and the keyboard are
    // refreshed either way.
    if (auto v = view()) {
        v->updateZoomBorders();
        v->showKeyboard();
    }
}

// Ids 1 and 2 step to the next or the preceding question, and another id changes nothing. The view
// moves only when the manager has both a selected question and an active cell after the step. It
// returns true in each case.
bool onEventChangeQuestionButtons(const engine::display::TouchEvent& event, int id) {
    auto& s = state();
    if (event.phase != "ended" || !s.gridManager) return true;
    if (id == 1)
        s.gridManager->changeQuestion("next");
    else if (id == 2)
        s.gridManager->changeQuestion("previos");
    else
        return true;
    const Question* q = s.gridManager->getSelectQuestion();
    const Letter* l = s.gridManager->getActiveCell();
    if (q && l)
        if (auto v = view()) v->moveToQuestion(q->getX(), q->getY(), l->getX(), l->getY());
    return true;
}

// Reads the id from the button's text: "2" gives 2. A text that does not begin with a number, or
// holds one too large, makes stoi throw and becomes 0, which the other overload ignores.
bool onEventChangeQuestionButtons(const engine::display::TouchEvent& event) {
    int id = 0;
    if (event.target) {
        try {
            id = std::stoi(event.target->id);
        } catch (const std::exception&) {
            id = 0;
        }
    }
    return onEventChangeQuestionButtons(event, id);
}

// Backspace and hint come as "customEvent" with a name; anything else goes to the manager as
// ordinary input. On failure the key and the selection from before it are journaled.
void onEventKeyboard(const KeyboardEvent& event) {
    auto& s = state();
    if (!s.gridManager) return;  // nothing loaded: no puzzle to write into
    const Question* clue = s.gridManager->getSelectQuestion();
    const Letter* letter = s.gridManager->getActiveCell();
    protectedRun(
        [&] {
            if (event.type == "customEvent" && event.name == "backspace") {
                s.gridManager->insertLetter(event);
                AudioManager::playSound("backspace");
            } else if (event.type == "customEvent" && event.name == "hint") {
                if (s.countCompleted == 0) ScanwordStorage::trySetStatusFromOpenNewToBegan(s.scanwordId);
                // The balance has to be checked here, as insertHintLetter spends a hint without
                // looking at it. With none left no letter is opened, and the player is offered
                // more hints instead.
                if (ConfigManager::getHints() > 0) {
                    s.gridManager->insertLetter(event);
                    // Read afresh after insertLetter, because the insertHintLetter event takes one
                    // hint off the balance.
                    if (auto v = view()) v->setCountHints(static_cast<int>(ConfigManager::getHints()));
                    AudioManager::playSound("tap");
                } else if (auto v = view()) {
                    v->hideKeyboard();
                    v->showMessageHintsEnded("Упс, подсказки закончились!", "Открыть еще подсказки?");
                    v->hideHighlightHintButton();
                }
            } else {
                s.gridManager->insertLetter(event);
                AudioManager::playSound("tap");
            }
        },
        [&](const std::string& message, const std::string& trace) {
            journal(Value::object({{"name", event.name}, {"letter", event.letter}}));
            journal(stateSnapshot(clue, letter));
            CrashLog::sendError("Error keyboard. " + message, "Presenter.ScanwordPresenter.keyboard. " + trace);
            alertOk("Error", "Error keyboard");
        });
}

// The one callback the grid manager gets at its creation. When the view is gone, the cell and text
// updates are skipped, while hint letters and solved words are still stored. An unknown type is
// ignored.
void _onEventGridManager(const GridManagerEvent& e) {
    auto v = view();
    if (e.type == "changeState") {
        if (v) v->changeStateCell(e.x, e.y, e.state);
    } else if (e.type == "changeTextCell") {
        Value params;
        // Without params the view receives an empty Value, so it can tell "no number given" from a
        // number of zero.
        if (e.params) params = Value::object({{"number", e.params->number}, {"isLock", e.params->isLock}});
        if (v) v->setTextCell(e.x, e.y, e.text, params);
    } else if (e.type == "insertHintLetter") {
        insertHintLetter(e);
    } else if (e.type == "changeQuestion") {
        if (v) v->showBigQuestionText(e.text);
    } else if (e.type == "zoomImage") {
        zoomImage(e.filename);
    } else if (e.type == "questionComplete") {
        questionComplete(e);
    } else if (e.type == "highlightAnswerBorder") {
        if (v) v->highlightAnswerBorder(e.cellX1, e.cellY1, e.cellX2, e.cellY2);
    } else if (e.type == "error") {
        processError(e);
    }
}

// Does nothing unless the enlarge-image setting is 1; the overlay finds its picture by the file
// name in its parameters.
void zoomImage(const std::string& filename) {
    if (ConfigManager::getEnlargeImage() != 1) return;
    engine::scene::Options o;
    o.effect = "zoomOutInFade";
    o.time = 300;
    o.isModal = true;
    o.params = Value::object({{"filename", filename}});
    engine::scene::showOverlay("Overlay.zoomImage", o);
}

void onError(const GridManagerEvent& event) { processError(event); }

// ---- Menu and popups -----------------------------------------------------------------------

bool onTouchBack(const engine::display::TouchEvent& event) {
    // Called before the phase check, so the button effect gets the other touch phases as well as
    // "ended".
    func::scaleButton(event);
    if (event.phase != "ended") return true;
    if (auto v = view()) v->hideKeyboard();
    backEvent::toPrevScene();
    AudioManager::playSound("button");
    return true;
}

bool onTouchCart(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    if (auto v = view()) v->hideKeyboard();
    goThroughWait("Screens.shop", Value::object({{"source", "scanword_actionbar_cart"}}));
    AudioManager::playSound("button");
    return true;
}

bool onTouchVideo(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto v = view();
    // The shop opens only while the view shows the video hint, which videoCheck raises once the
    // wait is over. Otherwise the tap just plays its sound.
    if (v && v->isShowRevardVideoHint())
        goThroughWait("Screens.shop", Value::object({{"source", "scanword_actionbar_video"}}));
    AudioManager::playSound("button");
    return true;
}

bool onTouchAskVK(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    if (auto v = view()) v->hideKeyboard();
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    engine::scene::showOverlay("Overlay.askVK", o);
    AudioManager::playSound("button");
    return true;
}

// With no question selected, or no grid manager, a toast asks the player to choose one. A picture
// clue shares the image under a fixed question, and a text clue shares a composed message.
bool onTouchRequestHelp(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto& s = state();
    const Question* q = s.gridManager ? s.gridManager->getSelectQuestion() : nullptr;
    if (!q) {
        s.vars.toast(kAskFriendsNoClue, "long", "TopCenter");
    } else if (q->isImage()) {
        // For a picture clue getQuestionTextLine serves as the image's file name, taken from
        // Documents.
        s.vars.share(Value::object(
            {{"message", kAskFriendsPicture},
             {"image", Value::array({Value::object({{"filename", q->getQuestionTextLine()},
                                                    {"baseDir", "Documents"}})})}}));
    } else {
        // The no-network help request: clue, pattern of the open letters, store link.
        const auto message = PostSocial::CreatorMessage::getMessage("", q->getQuestionTextLine(),
                                                                    q->getAnswerTextEncrypted());
        s.vars.share(Value::object({{"message", message.first}}));
    }
    if (auto v = view()) v->hideKeyboard();
    return true;
}

bool onTouchQuestionList(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto& s = state();
    if (auto v = view()) v->hideKeyboard();
    // Removed before going there, so the list is entered with this puzzle's id and folder and not
    // through an instance left from an earlier visit.
    engine::scene::removeScene(kSceneQuestionsList);
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.params = Value::object({{"scanword_id", s.scanwordId}, {"pathToScanword", s.pathToScanword}});
    engine::scene::gotoScene(kSceneQuestionsList, o);
    return true;
}

bool onTouchSettingsTap(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    if (auto v = view()) v->hideKeyboard();
    AudioManager::playSound("button");
    goThroughWait("Screens.settings",
                  Value::object({{"source", "scanword_actionbar_settings"}, {"pathToScanword", state().pathToScanword}}));
    return true;
}

bool onTapJoke(const PopupEvent& event) {
    PopupMessage* popup = event.target;
    // The popup grows once: isFullSize is set at the first finished tap, and later taps on the
    // window find it set and leave the text alone.
    if (popup && event.phase == "ended" && event.type == "touchWindow" && !popup->isFullSize) {
        popup->isFullSize = true;
        popup->setText(popup->fullText);
    }
    return true;
}

void onTutorialEnded() {
    if (auto v = view()) v->showHowToPlay();
}

// Saves "screenshot.png" in Documents and answers whether that worked. Without a view, without a
// drawn object, or with a view type other than the two named, it gives false and writes nothing.
bool takeScreenshot() {
    auto v = view();
    if (!v) return false;
    const std::string type = v->getTypeView();
    if (type != "grid" && type != "questionsList") return false;
    auto object = v->getScanwordView();
    if (!object) return false;
    try {
        engine::display::SaveOptions o;
        o.filename = "screenshot.png";
        o.baseDir = BaseDir::Documents;
        o.jpegQuality = 0.75;
        o.isFullResolution = true;
        o.captureOffscreenArea = true;
        if (type == "questionsList") return engine::display::save(*object, o);

        // The grid at its unzoomed scale with the share sign under it.
        engine::display::Group* parent = object->parent();
        // Kept so that the player's zoom and anchors can be put back after the capture changes
        // them.
        const double sx = object->xScale, sy = object->yScale;
        const double ax = object->anchorX, ay = object->anchorY;
        auto group = engine::display::newGroup();
        // The grid moves into a temporary group so that it and the share sign are captured as one
        // picture.
        group->insert(object);
        // A missing original scale counts as 1.
        object->xScale = object->fields.get("xScaleOriginal").asNumber(1);
        object->yScale = object->fields.get("yScaleOriginal").asNumber(1);
        object->anchorX = object->anchorY = 0.5;
        if (auto sign = engine::display::tryNewImage(group, "Images/share_sign.png", BaseDir::Resource)) {
            const double w = object->contentWidth();
            // The height is scaled before the width is set, since the factor needs the sign's old
            // width. A 300 by 40 sign under a grid 600 wide gets factor 2 and becomes 600 by 80.
            // The lower bound of 1 avoids dividing by zero.
            sign->setHeight(sign->height() * (w / std::max(1.0, sign->width())));
            sign->setWidth(w);
            sign->x = object->x;
            // Puts the sign's top edge on the grid's bottom edge, counting from centres. With the
            // grid at y 0 and 800 high and a sign 80 high, the sign's centre lands at 440.
            sign->y = object->y + object->contentHeight() / 2 + sign->height() / 2;
        }
        // The result is held back, because the grid has to return to its place before the function
        // ends.
        const bool ok = engine::display::save(*group, o);
        object->xScale = sx;
        object->yScale = sy;
        object->anchorX = ax;
        object->anchorY = ay;
        if (parent) {
            parent->insert(object);  // back where it was, at the back
            object->toBack();
        }
        // Comes after the grid has gone back to its parent; removing the group earlier would take
        // the grid along with it.
        group->removeSelf();
        return ok;
    } catch (const std::exception&) {
        return false;  // a failure to save is ignored
    }
}

// ---- Read-only views --------------------------------------------------------------------------

GridManager* gridManager() { return state().gridManager.get(); }
// A reference to the live list: create and reset clear it and a hint extends it, so a caller that
// needs a lasting list must copy it.
const std::vector<SavedLetter>& dataSave() { return state().dataSave; }
int64_t scanwordId() { return state().scanwordId; }
// Also a live reference, whose text changes when create takes another folder or reset empties it.
const std::string& pathToScanword() { return state().pathToScanword; }
int64_t solvingTime() { return state().solvingTime; }
bool isCompleted() { return state().isCompleted; }
bool isLoadFailed() { return state().isLoadFailed; }

}  // namespace ScanwordPresenter
