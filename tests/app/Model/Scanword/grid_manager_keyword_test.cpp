/*
 * Checks the keyword variant of the manager, where cells with the same answer letter share a
 * number and are filled, emptied and opened together. The fixture loads the cross puzzle through
 * SaveManagerKeyword with a substitute storage row, then drives GridManagerKeyword by text
 * commands. The tests read the result from three sides: the event text, the cells themselves and
 * the marks in the grid's used alphabet. Each test builds on the letters left by its own earlier
 * commands, so the order of the runs within a test matters.
 */
#include "EventLog.h"

#include "Model/Scanword/GridManagerKeyword.h"
#include "Model/Scanword/SaveManagerKeyword.h"

using namespace app::model;
using engine::Value;

class KeywordTest : public ScanwordTest {
protected:
    // Declared before the manager, which is created from its raw pointer: members are destroyed in
    // reverse order, so the grid outlives the manager.
    std::unique_ptr<GridCreator> grid;
    std::unique_ptr<GridManager> m;
    EventLog log;
    // Expected numbers by answer letter, computed with the same id, 7, that the substitute row in
    // SetUp supplies. The two values have to stay equal.
    std::map<std::string, int> numbers = SaveManagerKeyword::numbering(7);

    void SetUp() override {
        ScanwordTest::SetUp();
        // Replaces a process-wide hook, so the fixture needs no stored row for the puzzle. It is
        // set before the load below and must be put back in TearDown, or later tests would get
        // this row too.
        SaveManager::rowByPath() = [](const std::string&) -> std::optional<Value> {
            return Value::object({{"id", 7}, {"percent", 1}});
        };
        grid = build("cross");
        SaveManagerKeyword().load(*grid, folder("cross"));
        m = GridManagerKeyword::create(grid.get(), log.listener());
        // Turns on only autoAim, the third flag, so that the solving test can show that this
        // manager does not follow it.
        m->setOptions(GridManagerOptions{false, false, true, false, false});
    }
    void TearDown() override {
        // Restores the real lookup before the base class cleans up.
        SaveManager::rowByPath() = SaveManager::storageRowByPath;
        ScanwordTest::TearDown();
    }
    // Builds the number as it appears in events, for example "#" followed by the number of О. A
    // letter without a number makes at() throw, which fails the test instead of comparing with a
    // wrong text.
    std::string n(const char* letter) { return "#" + std::to_string(numbers.at(letter)); }
    // Only for positions that hold a letter: the cell pointer is used without a check, and an
    // empty position gives null.
    std::string user(int x, int y) { return grid->getCell(x, y)->asLetter()->getUserChar(); }
    UseMark mark(const char* letter) {
        auto& used = grid->getUsedAlphabet();
        // A letter with no entry counts as Free. Checking with count first keeps this read from
        // adding an entry to the map.
        return used.count(letter) ? used.at(letter) : UseMark::Free;
    }
};

TEST_F(KeywordTest, ALetterFillsItsWholeNumberAndMovesBetweenNumbers) {
    // О stands at (2,3) and (4,3).
    const std::string typed = log.run(*m, "tap 2 3; key Я");
    // The two changes must follow each other directly, one per cell of the number. The newline
    // after the second number also proves that the line ends there, without the " lock" suffix
    // that opened cells carry.
    EXPECT_NE(typed.find("changeTextCell 2 3 \"Я\" " + n("О") + "\nchangeTextCell 4 3 \"Я\" " + n("О") + "\n"),
              std::string::npos) << typed;
    EXPECT_EQ(user(4, 3), "Я");
    EXPECT_EQ(mark("Я"), UseMark::Used);

    // Я moves from О's number to Л's: О's cells are emptied first.
    const std::string moved = log.run(*m, "tap 2 2; key Я");
    const auto empty = moved.find("changeTextCell 2 3 \"\" " + n("О") + "\nchangeTextCell 4 3 \"\" " + n("О"));
    const auto filled = moved.find("changeTextCell 2 2 \"Я\" " + n("Л"));
    ASSERT_NE(empty, std::string::npos) << moved;
    ASSERT_NE(filled, std::string::npos) << moved;
    // Both texts were found above, so this compares real positions: the old number has to be
    // emptied before the new one is filled, or a listener would briefly show Я under two numbers.
    EXPECT_LT(empty, filled);
    EXPECT_EQ(user(4, 3), "");
    EXPECT_EQ(user(2, 2), "Я");

    // Backspace empties the number and frees the letter, so it moves nowhere next time.
    log.run(*m, "tap 2 2; back");
    EXPECT_EQ(user(2, 2), "");
    // Typing had moved the cursor on, hence the second tap on (2,2) before the backspace.
    EXPECT_EQ(mark("Я"), UseMark::Free);
    const std::string again = log.run(*m, "tap 2 3; key Я");
    // An emptied cell would be reported with a pair of adjacent quotes. Finding none shows that Я,
    // being free again, was not taken away from another number.
    EXPECT_EQ(again.find("\"\""), std::string::npos) << again;
}

TEST_F(KeywordTest, HintsOpenANumberAndLockedNumbersKeepTheirLetter) {
    const std::string hint = log.run(*m, "tap 2 3; hint");
    EXPECT_NE(hint.find("> hint\ninsertHintLetter 2 3\n"), std::string::npos) << hint;  // no counts
    // The hint was asked for at (2,3), yet (4,3) opens too because it has the same number.
    EXPECT_TRUE(grid->getCell(4, 3)->isLock());
    EXPECT_EQ(user(4, 3), "О");
    EXPECT_NE(hint.find("changeTextCell 4 3 \"О\" " + n("О") + " lock"), std::string::npos) << hint;

    // О now belongs to an opened number: typing it elsewhere does nothing.
    log.run(*m, "tap 3 4");
    // Only the echo of the command remains: the key changes no cell and does not even move the
    // cursor.
    EXPECT_EQ(log.run(*m, "key О"), "> key О\n");
    EXPECT_EQ(user(3, 4), "");

    // Backspace on a locked cursor keeps the letter (and its mark).
    log.run(*m, "tap 2 3");
    log.run(*m, "back");
    EXPECT_EQ(user(2, 3), "О");
}

TEST_F(KeywordTest, SolvingAWordOpensEveryNumberInItAndKeepsTheCursor) {
    log.run(*m, "tap 3 1");
    // The plain manager selects the word and zooms the picture on this tap; here the echo is the
    // whole log.
    EXPECT_EQ(log.lines, std::vector<std::string>{"> tap 3 1"}) << "a picture clue does nothing";

    log.run(*m, "tap 2 1; key Л; key О");
    const std::string solved = log.run(*m, "key Б");
    EXPECT_NE(solved.find("questionComplete 1/5"), std::string::npos) << solved;
    EXPECT_EQ(solved.find("zoomImage"), std::string::npos);
    // Typing О at (2,3) had already filled (4,3). Solving ЛОБ locks the whole number, so a letter
    // of the unsolved ДОК is locked as well, and the count still rises by just one.
    EXPECT_TRUE(grid->getCell(4, 3)->isLock()) << "О of ДОК is opened by ЛОБ";
    EXPECT_EQ(m->getSelectQuestion()->getId(), 2) << "no auto-aim, whatever the options";
    // The cursor remains on the letter typed last, whereas the plain manager leaves a solved word
    // without a cursor.
    EXPECT_EQ(m->getActiveCell(), grid->getCell(2, 4));
    // Every "changeTextCell" of this engine carries the number.
    for (const auto& line : log.lines)
        if (line.rfind("changeTextCell", 0) == 0) {
            EXPECT_NE(line.find(" #"), std::string::npos) << line;
        }
}
