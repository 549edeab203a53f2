// The play presenter through the play-screen contract: opening a puzzle and its
// failures, input, hints and the last word, the play timers and side trips.
#include "app/Presenter/PlayFixture.h"

#include "Libs/PopupMessage.h"
#include "Model/AchievementSolvedList.h"
#include "const.h"
#include "Model/JokeGenerator.h"
#include "Model/timeEvents.h"
#include "Presenter/Win/WinPresenter.h"
#include "engine/sdk/GameServices.h"
#include "engine/system/Preferences.h"

using namespace play;
namespace P = ScanwordPresenter;
using app::model::KeyboardEvent;

namespace {

int64_t percentOf(int id) { return ScanwordStorage::getPercentComplete(id); }

}  // namespace

TEST_F(PlayTest, OpeningRecordsThePercentOfTheStoredProgress) {
    // The share is cut down, not rounded: 3 of 40 is 7.5 and stores 7, 149 of 150 is 99.3 and
    // stores 99. One word of 150 is cut to 0, and then the stored percent decides: 0 or null
    // becomes 1, so the puzzle counts as begun, while 40 stays 40. With no word solved, the old 37
    // falls back to 0.
    struct Case {
        int id;
        int solved;
        Value before;
        int64_t after;
    } cases[] = {
        {k40, 0, 37, 0},  {k40, 3, 0, 7},       {k150, 1, 0, 1},   {k150, 1, Value(), 1},
        {k150, 1, 40, 40}, {k150, 2, 0, 1},     {k150, 75, 0, 50}, {k150, 149, 0, 99},
        {k40, 40, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.solved) + " of " + (c.id == k40 ? "40" : "150") + " over " + c.before.toString());
        // Both columns are set before the opening, since the result depends on the solved ids and
        // on the percent that was there.
        sql("UPDATE scanword SET percent = ?, words_ids = ? WHERE id = ?", {c.before, idsUpTo(c.solved), c.id});
        open(c.id);
        EXPECT_FALSE(P::isLoadFailed());
        EXPECT_EQ(percentOf(c.id), c.after);
        // Being complete follows from the stored 100: 149 of 150 words ends at 99 and stays open.
        EXPECT_EQ(P::isCompleted(), c.after == 100);
        EXPECT_GT(row(c.id).get("solving_start").asInt(), 0) << "the first opening is kept";
    }
}

TEST_F(PlayTest, OpeningTellsTheViewInOrder) {
    // Set before opening, so that the bar height and font size checked below do not hang on the
    // default setting.
    ConfigManager::setBigQuestionBar(0);
    auto v = open(kCross);
    ASSERT_TRUE(v);
    // create: display options, letter numbering, draw; show "will" and "did".
    ASSERT_GE(v->options.size(), 3u);
    EXPECT_EQ(v->options[0].qBarHeight, 32);
    EXPECT_EQ(v->options[0].qBarFontsise, 14);
    EXPECT_EQ(v->options[0].isAnimateInputLetters, false);
    EXPECT_FALSE(v->options[1].hasDisplayOptions());
    EXPECT_FALSE(v->options[1].alphabet.has_value()) << "a plain scanword has no alphabet";
    EXPECT_EQ(v->options[1].foundAlphabet->count("Ё"), 1u);
    EXPECT_EQ(v->calls[2], "showScanword 4x4 scanword");
    EXPECT_EQ(v->matching("setProgressLinePercents"), std::vector<std::string>{"setProgressLinePercents 15 50 75 90"});
    EXPECT_EQ(v->count("createKeyboard"), 1);
    EXPECT_EQ(v->matching("setCountHints"), std::vector<std::string>{"setCountHints 20"});
    EXPECT_TRUE(P::gridManager()->getOptions().isUseNearQuestion) << "on the grid";
    // The two entries are the feed pushed by open() and the grid pushed by the presenter.
    ASSERT_EQ(backEvent::stack().size(), 2u);
    EXPECT_EQ(backEvent::stack().back().scene, P::kSceneGrid);

    // Shown again (back from a side trip re-creates it): not pushed twice.
    engine::scene::gotoScene(P::kSceneGrid);
    h.advance(50);
    EXPECT_EQ(backEvent::stack().size(), 2u);
}

TEST_F(PlayTest, LoadFailuresAlertGoBackAndTouchNoFile) {
    // A save with one letter, as a player might have left it. Its text is compared after each
    // failure, so a load that fails and still writes an empty save would be caught.
    writeFile("puzzles/cross/save_v2", "[{\"row\":2,\"col\":2,\"letter\":\"Л\"}]");
    writeFile("puzzles/bad/data.json", "not json at all");
    sql("INSERT INTO scanword (id, name, path, series_id) VALUES (6, 'Плохой', 'puzzles/bad/', 1)");
    // The folder holds a good puzzle but id 8 gets no row, so the grid loads and the failure comes
    // at the next stage, reading the progress. That stage has its own title and text.
    fs::create_directories(documents() / "puzzles/norow");
    fs::copy(documents() / "puzzles/cross/data.json", documents() / "puzzles/norow/data.json");
    struct Case {
        const char* name;
        int id;
        std::string path;
        const char* title;
        const char* text;
    } cases[] = {
        {"grid", 7, "puzzles/malformed/answer-leaves-grid/", "Error", "Error load scanword data"},
        {"unreadable data.json", 6, "puzzles/bad/", "Error", "Error load scanword data"},
        {"missing data.json", kEmpty, "puzzles/empty/", "Error", "Error load scanword data"},
        {"no catalogue row", 8, "puzzles/norow/", "Ошибка файла сохранения", "Попробуйте открыть сканворд снова."},
        {"parent folder", kCross, "../x/", "Error", "Error load scanword data"},
        {"absolute folder", kCross, "/etc/x/", "Error", "Error load scanword data"},
        {"empty folder", kCross, "", "Error", "Error load scanword data"},
    };
    // Row 7 exists so that this case fails on the puzzle's content, an answer running out of the
    // grid, and not on the lack of a row.
    sql("INSERT INTO scanword (id, name, path, series_id) VALUES (7, 'Сетка', 'puzzles/malformed/answer-leaves-grid/', 1)");
    const std::string saved = readFile("puzzles/cross/save_v2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values that the failed opening must leave alone. For id 8 the statement matches no row
        // and changes nothing.
        sql("UPDATE scanword SET percent = 33, solving_time = 12 WHERE id = ?", {c.id});
        const size_t reportsBefore = reports.size();
        auto v = open(c.id, P::kSceneGrid, c.path);
        EXPECT_TRUE(P::isLoadFailed());
        EXPECT_EQ(P::gridManager(), nullptr);
        ASSERT_NE(engine::native::topAlert(), nullptr);
        EXPECT_EQ(engine::native::topAlert()->title, c.title);
        EXPECT_EQ(engine::native::topAlert()->message, c.text);
        EXPECT_EQ(reports.size(), reportsBefore + 1);
        EXPECT_EQ(backEvent::stack().back().scene, P::kSceneGrid) << "the failed scene is on the stack";
        // Long enough for a one-second timer to have ticked, had the failed opening started it.
        h.advance(3000);
        EXPECT_FALSE(P::getState().get("timers").get("solving").asBool());
        EXPECT_FALSE(P::getState().get("timers").get("video").asBool());
        EXPECT_EQ(v->count("createKeyboard"), 0);
        // Input with nothing loaded goes nowhere.
        P::onTapCell(2, 2);
        P::onEventKeyboard(KeyboardEvent::typed("Л"));
        EXPECT_TRUE(engine::native::answerAlert(1));
        h.advance(1000);
        EXPECT_EQ(h.currentScene(), "Test.feed") << "\"Ok\" goes back";
        EXPECT_EQ(readFile("puzzles/cross/save_v2"), saved) << "save_v2 kept";
        // The defaults equal the expected values, so the check also passes for id 8, which has no
        // row to read.
        EXPECT_EQ(row(c.id).get("percent").asInt(33), 33);
        EXPECT_EQ(row(c.id).get("solving_time").asInt(12), 12);
        EXPECT_EQ(uploads, 0);
    }
    EXPECT_FALSE(fs::exists(documents() / "puzzles/empty/save_v2"));
    // The index follows the order of cases, with one report for each: 0 is the grid case and 3 the
    // one without a catalogue row. Adding a case ahead of them shifts both. The prefix is compared
    // because the failure's own detail follows it.
    EXPECT_EQ(reports[0].errorMessage.rfind("Error load scanword data. ", 0), 0u);
    EXPECT_EQ(reports[0].stackTrace.rfind("Presenter.ScanwordPresenter.createGrid. ", 0), 0u);
    EXPECT_EQ(reports[3].errorMessage.rfind("Error load save file. ", 0), 0u);
}

TEST_F(PlayTest, ADrawingFailureKeepsThePuzzleOpen) {
    // Takes the place of the factory from SetUp, since the flag must be on before create runs;
    // setting it on the scene open() returns would be too late.
    engine::scene::registerScene(P::kSceneGrid, [] {
        auto s = std::make_shared<PlayScene>();
        s->self = s;
        s->failDraw = true;
        return std::static_pointer_cast<engine::scene::Scene>(s);
    });
    auto v = open(kCross);
    ASSERT_NE(engine::native::topAlert(), nullptr);
    EXPECT_EQ(engine::native::topAlert()->message, "Error show scanword");
    ASSERT_FALSE(reports.empty());
    // The text is the alert's message joined with what the view threw, so the cause reaches the
    // report while the player sees the general message.
    EXPECT_EQ(reports.back().errorMessage, "Error show scanword. no grid view");
    EXPECT_FALSE(P::isLoadFailed());
    ASSERT_NE(P::gridManager(), nullptr);
    EXPECT_EQ(percentOf(kCross), 0);
    EXPECT_TRUE(engine::native::answerAlert(1));
    h.advance(1000);
    // In contrast to a failed load, "Ok" does not go back here, and the solving timer runs,
    // because the puzzle's data is in place.
    EXPECT_EQ(h.currentScene(), P::kSceneGrid);
    EXPECT_TRUE(P::getState().get("timers").get("solving").asBool());
}

TEST_F(PlayTest, ACluesWordHintsAndTheLastWordRunInOrder) {
    // Keeps the percent messages out of the recorded calls while the words are solved.
    ConfigManager::setPopupPercent(0);
    auto v = open(kCross);
    const int64_t score0 = ConfigManager::getScore();
    // Tap the clue of БАК and type it.
    P::onTapCell(1, 4);
    EXPECT_EQ(v->calls.back(), "showKeyboard");
    EXPECT_EQ(v->count("updateZoomBorders"), 1);
    EXPECT_EQ(v->matching("showBigQuestionText").back(), "showBigQuestionText Сосуд-для воды (3)");
    type({"Б", "А", "К"});
    EXPECT_EQ(v->matching("setProgressComplete").back(), "setProgressComplete 1 5");
    EXPECT_EQ(row(kCross).get("words_ids").asText(), "[1]");
    EXPECT_EQ(row(kCross).get("is_sync").asInt(-1), 0);
    // One word of five is 20 percent. The row is also marked as not synchronised, so the change
    // can be sent when the player leaves.
    EXPECT_EQ(percentOf(kCross), 20);
    EXPECT_EQ(ConfigManager::getScore(), score0 + 1);

    // Hints: the balance shown goes down; an open letter spends nothing.
    sql("UPDATE scanword SET percent = 0 WHERE id = ?", {kCross});
    setHints(1);
    P::onTapCell(2, 1);  // ЛОБ, cursor on Л
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(ConfigManager::getHints(), 0);
    EXPECT_EQ(v->matching("setCountHints").back(), "setCountHints 0");
    // The save holds hint letters alone: the three typed letters of БАК are not in it, as a solved
    // word is kept by its id in words_ids.
    ASSERT_EQ(P::dataSave().size(), 1u);
    EXPECT_EQ(P::dataSave()[0].letter, "Л");
    EXPECT_NE(readFile(pathOf(kCross) + "save_v2").find("\"letter\":\"Л\""), std::string::npos);
    // The balance is now zero, so this press opens no letter: the player is offered more hints,
    // the highlighted button is hidden, and the balance does not go below zero.
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(v->matching("showMessageHintsEnded").back(),
              "showMessageHintsEnded Упс, подсказки закончились! / Открыть еще подсказки?");
    EXPECT_EQ(v->calls.back(), "hideHighlightHintButton");
    EXPECT_EQ(ConfigManager::getHints(), 0);

    setHints(1);
    P::onTapCell(2, 2);  // the Л opened by the hint
    // Taken after the tap, so the tap's own sound does not count among those of the hint key.
    const auto before = sounds().size();
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(ConfigManager::getHints(), 1) << "an open letter costs nothing";
    EXPECT_EQ(v->matching("setCountHints").back(), "setCountHints 1");
    EXPECT_EQ(sounds().back(), "tap");
    EXPECT_EQ(sounds().size(), before + 1);

    // Solve the rest by typing; the last letter ends the puzzle.
    // Only the letters still open to typing: Л is a hint's, Б and К are БАК's.
    P::onTapCell(2, 1);
    // Л came from the hint and Б from БАК, so this one letter completes ЛОБ.
    type({"О"});
    P::onTapCell(1, 2);
    type({"Ё", "Д"});
    P::onTapCell(4, 1);
    // Д was just opened by ЛЁД and К by БАК, which leaves О. With БАК, ЛОБ, ЛЁД and ДОК solved at
    // one point each, the score is four above its start.
    type({"О"});
    EXPECT_EQ(ConfigManager::getScore(), score0 + 4);
    // Read just before the last letter, so the differences below belong to the end of the puzzle
    // alone.
    const int64_t solved0 = ConfigManager::getSolved();
    const int64_t hints0 = ConfigManager::getHints();
    P::onTapCell(3, 1);  // the picture ЁЖ; Ё is already open
    const size_t soundsBefore = sounds().size();
    type({"Ж"});
    EXPECT_TRUE(P::isCompleted());
    const auto all = sounds();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(soundsBefore), all.end()),
              (std::vector<std::string>{"answer", "complete", "tap"}));
    EXPECT_EQ(percentOf(kCross), 100);
    // The fifth id is not added; the percent of 100 is what marks the puzzle as finished.
    EXPECT_EQ(row(kCross).get("words_ids").asText(), "[1,2,3,4]") << "the last word stores no ids";
    EXPECT_EQ(ConfigManager::getScore(), score0 + 4) << "the last word adds no score";
    EXPECT_EQ(ConfigManager::getSolved(), solved0 + 1);
    EXPECT_EQ(ConfigManager::getHints(), hints0 + 5);
    EXPECT_EQ(v->matching("setProgressComplete").back(), "setProgressComplete 5 5");
    // The window with the granted hints opens a moment after the last word and needs its scene
    // registered, which SetUp does.
    h.advance(500);
    EXPECT_EQ(h.overlay(), View::Win::HintsGranted::kSceneName);
    const auto* submit = engine::sdk::playGames().log().last("submitScore");
    ASSERT_NE(submit, nullptr);
}

TEST_F(PlayTest, AHintThatCompletesTheLastWordIsSpentAndStoredFirst) {
    // Leaves ЁЖ as the one unsolved word, with a single letter to open.
    solveWords(kCross, "[1,2,3,4]");
    auto v = open(kCross);
    setHints(1);
    P::onTapCell(3, 1);  // ЁЖ: Ё is open through ЛЁД, the cursor on Ж
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_TRUE(P::isCompleted());
    EXPECT_EQ(ConfigManager::getHints(), 5) << "1 - 1 + 5";
    EXPECT_EQ(v->matching("setCountHints").back(), "setCountHints 5");
    // The letter is written to the save although the same key press finished the puzzle.
    EXPECT_NE(readFile(pathOf(kCross) + "save_v2").find("\"letter\":\"Ж\""), std::string::npos);
}

TEST_F(PlayTest, HintLettersMarkThePuzzleBegunOnlyWithoutASolvedWord) {
    open(kCross);
    app::model::GridManagerEvent e;
    e.type = "insertHintLetter";
    // With one word solved the percent stays at 0, with none it becomes 1. The event carries no
    // letters, so what gets written to the save is an empty list.
    for (int done : {1, 0}) {
        sql("UPDATE scanword SET percent = 0 WHERE id = ?", {kCross});
        const int64_t hints = ConfigManager::getHints();
        e.countCompleted = done;
        P::_onEventGridManager(e);
        EXPECT_EQ(ConfigManager::getHints(), hints - 1) << "an empty letter list still spends one";
        EXPECT_EQ(percentOf(kCross), done == 0 ? 1 : 0);
        EXPECT_EQ(readFile(pathOf(kCross) + "save_v2"), "[]");
    }
    // With no hint left the key marks a fresh puzzle begun and spends nothing.
    sql("UPDATE scanword SET percent = 0 WHERE id = ?", {kCross});
    setHints(0);
    // The key needs a selected clue, hence the tap. Unlike the events above, this goes through the
    // key itself with an empty balance, and the percent still moves from 0 to 1.
    P::onTapCell(2, 1);
    P::onEventKeyboard(KeyboardEvent::hint());
    EXPECT_EQ(percentOf(kCross), 1);
    EXPECT_EQ(ConfigManager::getHints(), 0);
}

TEST_F(PlayTest, PercentPopupsAndTheSuggestionWindow) {
    // Of 50 words each is worth 2 percent and the marks are 15, 50, 75 and 90. From 7 words (14)
    // to 8 (16) the step crosses 15. From 20 words (40) to 40 (80) it crosses 50 and 75, and the
    // higher one alone is shown.
    struct Case {
        const char* name;
        int opened;  // solved at opening, of 50
        int popupOption, suggestionOption;
        std::vector<int> steps;  // solved counts reported in turn
        std::vector<std::string> popups;
        int suggestions;
    } cases[] = {
        {"14 to 16 shows 15", 7, 1, 0, {8}, {"showMessagePercentComplete 15"}, 0},
        {"40 to 80 shows 75 only", 0, 1, 0, {20, 40}, {"showMessagePercentComplete 15",
                                                    "showMessagePercentComplete 75"}, 0},
        {"reopened at 60 shows 50", 30, 1, 0, {31}, {"showMessagePercentComplete 50"}, 0},
        {"option off", 30, 0, 0, {31, 46}, {}, 0},
        {"suggestion at 50 and 90", 0, 0, 1, {25, 45}, {}, 0},
        {"suggestion at 51 once", 0, 0, 1, {26, 27}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigManager::setPopupPercent(c.popupOption);
        ConfigManager::setSuggestion(c.suggestionOption);
        solveWords(k50, idsUpTo(c.opened));
        auto v = open(k50);
        // Cleared after the opening, so that scene names recorded on the way in are not counted
        // with those of the steps.
        skipped.clear();
        for (int done : c.steps) P::_onEventGridManager(completed(done, 50));
        h.advance(50);
        const auto suggestions = std::count(skipped.begin(), skipped.end(), "Overlay.wordSuggestion");
        EXPECT_EQ(v->matching("showMessagePercentComplete"), c.popups);
        EXPECT_EQ(suggestions, c.suggestions);
        EXPECT_EQ(P::getState().get("isSuggestionShown").asBool(), c.suggestions > 0);
    }
    // A new opening may offer it again.
    solveWords(k50, "[]");
    open(k50);
    EXPECT_FALSE(P::getState().get("isSuggestionShown").asBool());
    P::_onEventGridManager(completed(26, 50));
    EXPECT_TRUE(P::getState().get("isSuggestionShown").asBool());
}

TEST_F(PlayTest, AchievementsAtTheLastWord) {
    const auto list = AchievementSolvedList();
    // The levels show in the numbers: 5 solved unlocks one and leaves 45 to the next, at 50; 1000
    // unlocks the fifth and last, after which there is nothing to announce. With 4 solved no toast
    // appears, although the first level is one puzzle away.
    struct Case {
        int64_t solvedBefore;
        std::string toast;
        size_t unlocks;
    } cases[] = {
        {3, "", 0},
        {4, "До следующего достижения осталось разгадать ещё 45 сканвордов", 1},
        {48, "До следующего достижения осталось разгадать ещё 1 сканворд", 1},
        {998, "До следующего достижения осталось разгадать ещё 1 сканворд", 4},
        {999, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solvedBefore + 1);
        ConfigManager::setSolved(c.solvedBefore);
        open(k40);
        toasts.clear();
        // The log grows over the cases, so the count before is subtracted. Levels passed earlier
        // are sent again: 49 solved unlocks one although nothing new was reached.
        const size_t unlocksBefore = engine::sdk::playGames().log().count("unlockAchievement");
        P::_onEventGridManager(completed(40, 40));
        // Toasts with another beginning are left out, so a further message at the last word would
        // not disturb the comparison. Duration and position are joined to the text to be checked
        // with it.
        std::vector<std::string> got;
        for (const auto& t : toasts)
            if (t.message.rfind("До следующего", 0) == 0) got.push_back(t.message + " " + t.duration + " " + t.gravity);
        EXPECT_EQ(got, c.toast.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.toast + " long TopCenter"});
        EXPECT_EQ(engine::sdk::playGames().log().count("unlockAchievement") - unlocksBefore, c.unlocks);
        EXPECT_EQ(ConfigManager::getSolved(), c.solvedBefore + 1);
        h.advance(500);
    }
    const auto* last = engine::sdk::playGames().log().last("unlockAchievement");
    ASSERT_NE(last, nullptr);
}

TEST_F(PlayTest, TheVideoTicker) {
    const int64_t now = engine::runtime().epochSeconds();
    // A clock that stands still keeps the distance to the last reward exact while the harness time
    // moves on; otherwise the 299 s case would reach 300 during the opening and the tick.
    P::getVaribles().now = [now] { return now; };
    struct Case {
        const char* name;
        int64_t ago;  // hints.unixtime this many seconds before now (negative: in the future)
        const char* tick;
    } cases[] = {
        {"299 s", 299, "showVideoNotAvailable"},
        {"300 s", 300, "showVideoAvailable"},
        {"a future unixtime", -100000, "showVideoNotAvailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigManager::refreshReward(now - c.ago);
        auto v = open(kCross);
        v->videoImage = false;
        // Empties the log of the opening, so the first entry is what the next one-second tick
        // sent.
        v->calls.clear();
        h.advance(1000);
        ASSERT_FALSE(v->calls.empty());
        EXPECT_EQ(v->calls.front(), c.tick);
    }
    // On the running clock the future moment delays the offer by 300 s at most.
    P::getVaribles().now = [] { return engine::runtime().epochSeconds(); };
    ConfigManager::refreshReward(now + 200000);
    auto v = open(kCross);
    v->videoImage = false;
    // Together with the next step this brackets the 300 s: at about 298 s nothing has been
    // offered, at about 301 s it has. The count of one also shows that the tick after the offer
    // does not repeat it.
    h.advance(298000);
    EXPECT_EQ(v->count("showVideoAvailable"), 0);
    EXPECT_EQ(v->calls.back(), "showVideoNotAvailable");
    h.advance(3000);
    EXPECT_EQ(v->count("showVideoAvailable"), 1);
    EXPECT_EQ(sounds().back(), "hintIncome") << "offered while the menu does not blink";

    // The video button opens the hints screen only while the video is offered.
    int waits = 0;
    engine::scene::addSceneChangeListener([&](const std::string& n, const std::string&) { waits += n == "Overlay.wait"; });
    // With the image cleared and the grid type set, the view reports no video, and the touch ends
    // at the button sound.
    v->videoImage = false;
    v->typeView = "grid";
    P::onTouchVideo(ended());
    h.advance(50);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(sounds().back(), "button");
    v->videoImage = true;
    P::onTouchVideo(ended());
    h.advance(50);
    EXPECT_EQ(waits, 1);
}

TEST_F(PlayTest, JokesAndTheirPopup) {
    ConfigManager::setJoke(1);
    auto v = open(kCross);
    // Jokes come every 240 s. The clock stands one second short of the first here, passes it with
    // the next 1.5 s, and a further 240 s brings the second.
    h.advance(239000);
    EXPECT_EQ(v->count("showJoke"), 0);
    h.advance(1500);
    EXPECT_EQ(v->count("showJoke"), 1);
    h.advance(240000);
    EXPECT_EQ(v->count("showJoke"), 2);

    ConfigManager::setJoke(0);
    auto w = open(k40);
    // 500 s is more than two intervals, so the setting and not a short wait accounts for the zero.
    h.advance(500000);
    EXPECT_EQ(w->count("showJoke"), 0);

    // A popup showing a cropped joke shows it whole at the first tap only.
    PopupOptions po;
    po.parent = engine::display::newGroup();
    po.imageButtonClose = "Assets/Sprites/popup-close.png";
    auto popup = PopupMessage::create("Короткий...", po);
    popup->fullText = "Короткий анекдот целиком";
    PopupEvent e{"touchWindow", "ended", {}, popup.get()};
    EXPECT_TRUE(P::onTapJoke(e));
    EXPECT_TRUE(popup->isFullSize);
    EXPECT_EQ(popup->pendingText(), "Короткий анекдот целиком");
    // Changing the full text shows that the second tap leaves the popup alone: had it been
    // expanded again, this text would appear.
    popup->fullText = "другой";
    P::onTapJoke(e);
    EXPECT_EQ(popup->pendingText(), "Короткий анекдот целиком");
}

TEST_F(PlayTest, AskingFriends) {
    // No clue is selected after opening, so there is nothing to ask about and the player gets a
    // toast in place of the share window.
    open(kCross);
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Выберите слово или картинку.");
    EXPECT_EQ(toasts[0].duration, "long");
    EXPECT_TRUE(shares.empty());

    P::onTapCell(3, 1);  // the picture clue
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].get("message").asText(), "Подскажите, что изображено на картинке?");
    EXPECT_EQ(shares[0].get("image").at(0).get("filename").asText(), "puzzles/cross/hedgehog.jpg");

    // A text clue with 3 of 6 letters open, on a puzzle of its own.
    writeFile("puzzles/six/data.json",
              "[[1, \"Столица\", 0, 0, 1, 1, \"ЛОНДОН\", 1, 0, \"h\", 1],"
              "[null,\"\",1,0],[null,\"\",2,0],[null,\"\",3,0],[null,\"\",4,0],[null,\"\",5,0],[null,\"\",6,0]]");
    // The puzzle needs its row, because opening one the catalogue does not know fails while
    // reading the progress.
    sql("INSERT INTO scanword (id, name, path, series_id) VALUES (9, 'Шесть', 'puzzles/six/', 1)");
    writeFile("puzzles/six/save_v2",
              "[{\"row\":1,\"col\":2,\"letter\":\"Л\"},{\"row\":1,\"col\":4,\"letter\":\"Н\"},"
              "{\"row\":1,\"col\":6,\"letter\":\"О\"}]");
    open(9);
    // The clue stands at 0,0 in the file, which is cell 1,1 for a tap.
    P::onTapCell(1, 1);
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[1].get("message").asText(),
              "Столица - это?\nСлово: Л*Н*О*\nZadezavuz: " + Const::setting("STORE_LINK").asText());
}

TEST_F(PlayTest, GridListGridKeepsOneTimerAndOneListenerAndTheTime) {
    // A start other than zero shows that the timer continues from the stored time: 100 + 75 is
    // 175.
    sql("UPDATE scanword SET solving_time = 100 WHERE id = ?", {kCross});
    auto grid = open(kCross);
    h.advance(75000);
    EXPECT_EQ(P::solvingTime(), 175);

    P::onTouchQuestionList(ended());
    h.advance(1000);
    ASSERT_EQ(h.currentScene(), P::kSceneQuestionsList);
    // The list scene reads the time from the catalogue when it opens, so a store that came after
    // that would lose the 75 s.
    EXPECT_EQ(row(kCross).get("solving_time").asInt(), 175) << "stored before the list loads it";
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(settingsSyncs, 1);
    EXPECT_FALSE(P::gridManager()->getOptions().isUseNearQuestion) << "on the list";
    auto state = P::getState();
    EXPECT_TRUE(state.get("timers").get("solving").asBool());
    EXPECT_TRUE(state.get("timers").get("appListener").asBool()) << "the grid's hide \"did\" must not remove it";

    // Suspends add the whole run time while a play scene shows.
    engine::system::preferences().remove(timeEvents::kSumTimeSessions);
    engine::runtime().dispatchSystem("applicationSuspend");
    const double first = timeEvents::getSumTimeSessions();
    EXPECT_NEAR(first, h.now(), 1);

    const int64_t atList = P::solvingTime();
    h.advance(10000);
    // Grid and list share the count. A grid timer left running beside the list's would add 20 in
    // these ten seconds.
    EXPECT_EQ(P::solvingTime(), atList + 10) << "one timer counts";

    P::onTouchBack(ended());
    h.advance(1500);
    ASSERT_EQ(h.currentScene(), P::kSceneGrid);
    // The list is taken off the stack on the way back and the grid is not added a second time,
    // which leaves the feed and the grid.
    EXPECT_EQ(backEvent::stack().size(), 2u);
    EXPECT_EQ(row(kCross).get("solving_time").asInt(), atList + 10);
    EXPECT_TRUE(P::getState().get("timers").get("appListener").asBool());

    // Leaving the last play scene: no listener, no timer, no more sums.
    P::onTouchBack(ended());
    h.advance(1500);
    ASSERT_EQ(h.currentScene(), "Test.feed");
    EXPECT_FALSE(P::getState().get("timers").get("appListener").asBool());
    EXPECT_FALSE(P::getState().get("timers").get("solving").asBool());
    // Compared before and after a suspend: with the listener gone the sum stands still.
    const double sum = timeEvents::getSumTimeSessions();
    engine::runtime().dispatchSystem("applicationSuspend");
    EXPECT_EQ(timeEvents::getSumTimeSessions(), sum);
    // One upload for each scene left: the grid for the list, the list for the grid, and the grid
    // for the feed.
    EXPECT_EQ(uploads, 3);
}

TEST_F(PlayTest, LeavingACompletePuzzleWritesNoTimeButSyncs) {
    // Ids and percent are both set to the finished state, so the opening finds the puzzle complete
    // and starts no solving timer.
    solveWords(kCross, "[1,2,3,4,5]");
    sql("UPDATE scanword SET percent = 100, solving_time = 40 WHERE id = ?", {kCross});
    open(kCross);
    EXPECT_TRUE(P::isCompleted());
    EXPECT_FALSE(P::getState().get("timers").get("solving").asBool());
    h.advance(5000);
    P::onTouchBack(ended());
    h.advance(1500);
    EXPECT_EQ(row(kCross).get("solving_time").asInt(), 40);
    EXPECT_EQ(uploads, 1);
}

TEST_F(PlayTest, ClueBarArrowsMoveTheView) {
    auto v = open(kCross);
    engine::display::TouchEvent began;
    began.phase = "began";
    // The press is reported as handled but moves nothing; the move waits for the release. It also
    // works straight after opening, with no clue tapped before.
    EXPECT_TRUE(P::onEventChangeQuestionButtons(began, 1));
    EXPECT_EQ(v->count("moveToQuestion"), 0);
    EXPECT_TRUE(P::onEventChangeQuestionButtons(ended(), 1));
    ASSERT_EQ(v->count("moveToQuestion"), 1);
    // A direction of 3 is taken as handled as well, yet no further move is sent, so the count
    // stays at one.
    EXPECT_TRUE(P::onEventChangeQuestionButtons(ended(), 3));
    EXPECT_EQ(v->count("moveToQuestion"), 1);
}

// A hint letter is saved at its own cell: reopened, the letter stands where the
// hint opened it, and the mirrored cell (row for column) stays as it was.
TEST_F(PlayTest, AHintLetterReloadsAtItsOwnCell) {
    setHints(3);
    open(kCross);
    // Both cells lie off the diagonal, where swapping row and column leads to another cell: 4,2
    // against 2,4 and 3,2 against 2,3. Л at 2,2 would reload correctly even if the two were
    // swapped.
    struct Case {
        int tapX, tapY;  // the clue tapped
        int x, y;        // the letter the hint opens
        const char* letter;
    } cases[] = {
        {4, 1, 4, 2, "Д"},  // ДОК from its clue; column 2, row 4 is БАК's Б
        {3, 1, 3, 2, "Ё"},  // ЁЖ from its picture; column 2, row 3 is ЛОБ's О
    };
    for (const auto& c : cases) {
        P::onTapCell(c.tapX, c.tapY);
        P::onEventKeyboard(KeyboardEvent::hint());
    }
    // Opening again rebuilds the grid from the catalogue and the save, so the letters checked
    // below have been through the file and are not left over from the hints.
    open(kCross);
    ASSERT_NE(P::gridManager(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        auto* cell = P::gridManager()->getGridData()->getCell(c.x, c.y);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->asLetter(), nullptr);
        EXPECT_EQ(cell->asLetter()->getUserChar(), c.letter);
        // A reloaded hint letter is locked again, which is what keeps it from being typed over.
        EXPECT_TRUE(cell->isLock());
        auto* mirrored = P::gridManager()->getGridData()->getCell(c.y, c.x);
        ASSERT_NE(mirrored, nullptr);
        ASSERT_NE(mirrored->asLetter(), nullptr);
        EXPECT_TRUE(mirrored->asLetter()->getUserChar().empty());
        EXPECT_FALSE(mirrored->isLock());
    }
}

// What a solved word and the last word store and report: the solving time at
// that moment, the score (not the solved count) to the leaderboard, every
// achievement reached by its own id; a hide after the last word keeps its time.
TEST_F(PlayTest, SolvedWordsStoreTheirTimeAndTheLastWordReportsTheScore) {
    const auto list = AchievementSolvedList();
    ASSERT_GE(list.size(), 3u);
    sql("UPDATE scanword SET solving_time = 100 WHERE id = ?", {k40});
    // Two of the 40 words remain: the 39th shows what an ordinary word stores and the 40th what
    // the last one does.
    solveWords(k40, idsUpTo(38));
    ConfigManager::addScore(1234 - ConfigManager::getScore());
    // One short of the second level, so the last word reaches it exactly and the third stays out
    // of reach.
    ConfigManager::setSolved(list[1].count - 1);
    open(k40);
    h.advance(3000);
    P::_onEventGridManager(completed(39, 40));
    EXPECT_EQ(row(k40).get("solving_time").asInt(), 103) << "a solved word stores the time";
    h.advance(4000);
    // Despite its name this is the length of the log over calls of every kind; it serves as the
    // index from which the loop below looks for unlocks.
    const size_t unlocksBefore = engine::sdk::playGames().log().calls().size();
    P::_onEventGridManager(completed(40, 40));
    EXPECT_EQ(row(k40).get("solving_time").asInt(), 107) << "the last word stores the time";

    const auto* submit = engine::sdk::playGames().log().last("submitScore");
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->args.get("leaderboardId").asText(), Const::GPGS_RATING_ID);
    EXPECT_EQ(submit->args.get("score").asInt(), ConfigManager::getScore());
    // 1234 plus one point for the 39th word; the last word adds none.
    EXPECT_EQ(submit->args.get("score").asInt(), 1235) << "the score, not the solved count";
    std::vector<std::string> unlocked;
    const auto& calls = engine::sdk::playGames().log().calls();
    for (size_t i = unlocksBefore; i < calls.size(); ++i)
        if (calls[i].name == "unlockAchievement") unlocked.push_back(calls[i].args.get("achievementId").asText());
    EXPECT_EQ(unlocked, (std::vector<std::string>{list[0].id, list[1].id}));

    // The clock may run on after the last word; leaving stores nothing grown.
    h.advance(20000);
    P::onTouchBack(ended());
    h.advance(1500);
    // 107 was stored at the last word, and the 20 s spent looking at the finished puzzle are not
    // added on leaving.
    EXPECT_EQ(row(k40).get("solving_time").asInt(), 107);
}

// Failures on the input roads: each reports and tells the player in an alert.
TEST_F(PlayTest, InputFailuresAlertThePlayer) {
    struct Case {
        const char* name;
        std::function<void(PlayScene&)> step;
        const char* alert;
        const char* report;
    } cases[] = {
        {"a tap outside the grid", [](PlayScene&) { P::onTapCell(9, 9); }, "Error tap cell", "dataCellIsNil"},
        {"a cell the view lacks",
         [](PlayScene&) {
             app::model::GridManagerEvent e;
             e.type = "error";
             e.name = "viewCellIsNil";
             P::_onEventGridManager(e);
         },
         "Error tap cell", "viewCellIsNil"},
        {"a tap the view fails",
         [](PlayScene& v) {
             v.failStateCell = true;
             P::onTapCell(2, 2);
             // Cleared at once, because this scene stays on screen while the alert is answered and
             // could be asked to mark a cell again.
             v.failStateCell = false;
         },
         "Error tap cell", "Error tap cell.no cell view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = open(kCross);
        ASSERT_TRUE(v);
        const size_t before = reports.size();
        c.step(*v);
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_EQ(reports.back().errorMessage, c.report);
        ASSERT_NE(engine::native::topAlert(), nullptr);
        EXPECT_EQ(engine::native::topAlert()->title, "Error");
        EXPECT_EQ(engine::native::topAlert()->message, c.alert);
        // Answering closes the alert, so the next case cannot mistake this one for its own.
        EXPECT_TRUE(engine::native::answerAlert(1));
        h.advance(500);
        EXPECT_EQ(h.currentScene(), P::kSceneGrid) << "the puzzle stays open";
    }
}

// The menu's side trips name where they came from to the screen they open.
TEST_F(PlayTest, SideTripsNameTheirSource) {
    std::vector<std::pair<std::string, Value>> opened;
    for (const char* name : {"Screens.shop", "Screens.settings"}) {
        engine::scene::Handlers hs;
        // opened is held by reference and name by value, since the loop variable is gone by the
        // time the scene is created.
        hs.create = [&opened, name](engine::scene::Scene&, const engine::scene::SceneEvent& e) {
            opened.emplace_back(name, e.params);
        };
        engine::scene::registerScene(name, hs);
    }
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the presenter's touch handlers share one
        // signature and need no captured state.
        bool (*touch)(const engine::display::TouchEvent&);
        const char* scene;
        const char* source;
    } cases[] = {
        {"cart", P::onTouchCart, "Screens.shop", "scanword_actionbar_cart"},
        {"video", P::onTouchVideo, "Screens.shop", "scanword_actionbar_video"},
        {"settings", P::onTouchSettingsTap, "Screens.settings", "scanword_actionbar_settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = open(kCross);
        ASSERT_TRUE(v);
        v->videoImage = true;  // the video is offered
        // Two cases lead to the shop. A shop scene kept from the first would be shown without its
        // create handler running, and opened would stay empty in the second. It comes after
        // open(), when the former side screen is no longer the current one.
        for (const char* name : {"Screens.shop", "Screens.settings"}) engine::scene::removeScene(name);
        opened.clear();
        c.touch(ended());
        h.advance(2000);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.scene);
        EXPECT_EQ(opened[0].second.get("source").asText(), c.source);
    }
}
