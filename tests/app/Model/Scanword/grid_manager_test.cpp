/*
 * Covers what the event tables do not show well: argument checks, option replacement, progress
 * counts read from inside a callback, and cells that belong to no word. Small puzzles are written
 * as JSON text in the tests and built with plain cells; the manager is then driven either through
 * EventLog commands or by direct calls. Positions in the JSON count from 0, while taps and cell
 * lookups count from 1.
 */
#include "EventLog.h"

#include "engine/core/Error.h"

using namespace app::model;
using engine::Value;

namespace {

// The folder and file name are placeholders, since the puzzle comes from the text itself.
std::unique_ptr<GridCreator> buildText(const std::string& json) {
    auto parsed = ParserDataJson::parseText(json, "p/", "p/data.json");
    return GridCreator::create(parsed.descriptors, CellBuilders::plain());
}

// Three one-letter words: А at (2,1), Б at (2,2), В at (2,3).
const char* kThree = R"([
    [1,"Один",0,0,1,1,"А",1,0,"h",1], [2,"Два",0,1,1,1,"Б",1,1,"h",1], [3,"Три",0,2,1,1,"В",1,2,"h",1],
    [null,"",1,0], [null,"",1,1], [null,"",1,2]])";

}  // namespace

TEST_F(ScanwordTest, CreateChecksItsArgumentsAndCountsLockedClues) {
    auto grid = build("cross");
    EXPECT_THROW(GridManager::create(grid.get(), nullptr), engine::Error);
    EXPECT_THROW(GridManager::create(nullptr, [](const GridManagerEvent&) {}), engine::Error);
    try {
        // With both arguments null the message is about the function, so the listener is checked
        // before the grid.
        GridManager::create(nullptr, nullptr);
    } catch (const engine::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Expected type function but got nil"), std::string::npos);
    }

    grid->getQuestionsListSortedById().at(5)->lockQuestionLetters();
    // Locking the letters alone is not enough; this call derives the clue's own lock from them.
    // Both steps come before create, so the manager starts with one solved clue out of five.
    grid->fixLockQuestions();
    EventLog log;
    auto m = GridManager::create(grid.get(), log.listener());
    EXPECT_EQ(m->getCountCompletedQuestions(), 1);
    EXPECT_EQ(m->getCountTotalQuestions(), 5);
    EXPECT_EQ(m->getJsonSaveIdWords(), "[5]");
    EXPECT_EQ(log.run(*m, "key А; hint; back; prev"), "> key А\n> hint\n> back\n> prev\n"
              "changeState 1 4 SELECT\n"
              "changeQuestion \"Сосуд-для воды (3)\"\n"
              "changeState 2 4 SELECT\nchangeState 3 4 SELECT\nchangeState 4 4 SELECT\n"
              "highlightAnswerBorder 2 4 4 4\nchangeState 2 4 ACTIVE\n")
        << "keys before any tap do nothing; prev with no selection takes the last unsolved clue";
}

TEST_F(ScanwordTest, SetOptionsTurnsAbsentOptionsOff) {
    auto grid = build("cross");
    auto m = GridManager::create(grid.get(), [](const GridManagerEvent&) {});
    // Everything is switched on first, so a setOptions that merged instead of replacing would
    // leave the other four flags true.
    m->setOptions(GridManagerOptions{true, true, true, true, true});
    m->setOptions(Value::object({{"autoAim", true}}));
    const auto& o = m->getOptions();
    EXPECT_TRUE(o.autoAim);
    EXPECT_FALSE(o.infinityInput || o.skipLockLetters || o.stopDeleteFirstLetter || o.isUseNearQuestion);
}

TEST_F(ScanwordTest, CountsAreCurrentWhenQuestionCompleteArrives) {
    auto grid = buildText(kThree);
    std::unique_ptr<GridManager> m;
    std::vector<std::string> seen;
    // The callback captures m by reference and uses it while an event is being delivered. That
    // works because m has been assigned by the time a word is completed; a questionComplete sent
    // during create would meet a null pointer.
    m = GridManager::create(grid.get(), [&](const GridManagerEvent& e) {
        if (e.type == "questionComplete")
            seen.push_back(m->getJsonSaveIdWords() + " " + std::to_string(m->getCountCompletedQuestions()));
    });
    EXPECT_EQ(m->getJsonSaveIdWords(), "[]");
    m->setOptions(GridManagerOptions{false, false, true, false, false});
    m->tapCell(1, 3);
    m->insertLetter(KeyboardEvent::typed("В"));  // solves 3, aims at 1 (wrapping)
    EXPECT_EQ(m->getSelectQuestion()->getId(), 1);
    m->insertLetter(KeyboardEvent::typed("А"));
    // Word 3 was solved before word 1, yet the second entry is [1,3]: the ids are written in
    // ascending order, not in solving order. The callback already sees the new count, so it can
    // save at once.
    EXPECT_EQ(seen, (std::vector<std::string>{"[3] 1", "[1,3] 2"}));
    // Two words of three are solved, 2 / 3 * 100.
    EXPECT_DOUBLE_EQ(m->getPercentComplete(), 200.0 / 3.0);
    m->insertLetter({"other", "", ""});  // ignored
    // An unknown direction is ignored; clue 2 had been selected by autoAim after А solved clue 1.
    m->changeQuestion("sideways");       // keeps the selection
    EXPECT_EQ(m->getSelectQuestion()->getId(), 2);
}

TEST_F(ScanwordTest, ALetterNoAnswerPassesThroughGetsNoCursor) {
    auto grid = buildText(R"([[1,"Кот",0,0,1,1,"К",1,0,"h",1],[null,"",1,0],[null,"",3,0]])");
    EventLog log;
    auto m = GridManager::create(grid.get(), log.listener());
    log.run(*m, "tap 1 1");
    // The letter at (4,1) lies beyond a gap and no answer reaches it. Tapping it clears the old
    // word and selects none, in contrast to a tap on an empty position, which keeps the selection.
    EXPECT_EQ(log.run(*m, "tap 4 1; key Я; hint; back"),
              "> tap 4 1\nchangeState 4 1 SELECT\nchangeState 1 1 CLEAR\nchangeState 2 1 CLEAR\n"
              "> key Я\n> hint\n> back\n");
    EXPECT_EQ(m->getActiveCell(), nullptr);
    EXPECT_EQ(m->getSelectQuestion(), nullptr);
    // None of the ignored keys left a trace that would be saved.
    EXPECT_EQ(grid->getDump(), "[]");
}
