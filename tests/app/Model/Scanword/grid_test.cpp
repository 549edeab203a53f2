/*
 * Tests the grid without a manager: how descriptors become cells, how answers are linked to
 * letters, how lookups and iteration behave, and how locks and letters survive a dump. Most tests
 * use the cross puzzle from the fixture; special layouts are given as JSON text, with positions
 * counted from 0 there and from 1 in getCell. Reading order, row by row and left to right, decides
 * the clue list, the slots of a crossing letter, ties in distance and the order of the dump.
 * Broken puzzles must fail while building, with a message that names the place.
 */
#include "ScanwordFixture.h"

#include "Model/Scanword/Grid/Cells/LetterFantom.h"
#include "engine/core/Error.h"

using namespace app::model;
using engine::Value;

namespace {

std::unique_ptr<GridCreator> buildText(const std::string& json) {
    auto parsed = ParserDataJson::parseText(json, "p/", "p/data.json");
    return GridCreator::create(parsed.descriptors, CellBuilders::plain());
}

// Gives null for an empty position, so a caller can assert on the result instead of crashing.
Letter* letterAt(const GridCreator& g, int x, int y) {
    Cell* c = g.getCell(x, y);
    return c ? c->asLetter() : nullptr;
}

std::vector<int> ids(const std::vector<Question*>& list) {
    std::vector<int> out;
    for (const Question* q : list) out.push_back(q->getId());
    return out;
}

}  // namespace

TEST_F(ScanwordTest, CrossBuildsInReadingOrderWithIdsInFileOrder) {
    auto g = build("cross");
    EXPECT_EQ(g->getCols(), 4);
    EXPECT_EQ(g->getRows(), 4);
    // The clues stand at (2,1), (3,1), (4,1), (1,2) and (1,4), which gives the ids 2, 5, 4, 3, 1
    // row by row.
    EXPECT_EQ(ids(g->getQuestionsList()), (std::vector<int>{2, 5, 4, 3, 1}));
    for (const auto& [id, q] : g->getQuestionsListSortedById()) EXPECT_EQ(q->getId(), id);
    EXPECT_EQ(g->getQuestionsListSortedById().at(1)->getAnswerText(), "БАК");
    // The picture's file name has been given the puzzle's folder as a prefix.
    EXPECT_EQ(g->getQuestionsListSortedById().at(5)->getQuestionText(), "puzzles/cross/hedgehog.jpg");
    EXPECT_EQ(g->getCell(1, 1), nullptr);

    // Slot 1 holds the clue that comes first in reading order.
    struct Link { int x, y, slot1, slot2; };
    // A zero in the last column means that the letter belongs to one word only. At (3,2), clue 5
    // from row 1 comes before clue 3 from row 2.
    const Link links[] = {{2, 2, 2, 3}, {3, 2, 5, 3}, {4, 2, 4, 3}, {2, 4, 2, 1}, {4, 4, 4, 1}, {2, 3, 2, 0}, {3, 4, 1, 0}};
    for (const auto& l : links) {
        SCOPED_TRACE(std::to_string(l.x) + "," + std::to_string(l.y));
        const Letter* letter = letterAt(*g, l.x, l.y);
        ASSERT_NE(letter, nullptr);
        const auto& q = letter->getQuesionsLinks();
        ASSERT_EQ(q.size(), l.slot2 ? 2u : 1u);
        EXPECT_EQ(q[0]->getId(), l.slot1);
        if (l.slot2) {
            EXPECT_EQ(q[1]->getId(), l.slot2);
        }
    }
    EXPECT_EQ(letterAt(*g, 3, 2)->getRightChar(), "Ё");
    const auto& index = g->getIndexLetters();
    ASSERT_EQ(index.at("Л").size(), 1u);
    EXPECT_EQ(index.at("Л")[0], letterAt(*g, 2, 2));
    EXPECT_EQ(index.at("О").size(), 2u);  // (2,3) then (4,3): ЛОБ is linked before ДОК
    EXPECT_EQ(index.at("О")[0], letterAt(*g, 2, 3));
    size_t indexed = 0;
    for (const auto& [ch, cells] : index) indexed += cells.size();
    // The answers have 3+3+3+3+2 = 14 letters, and 5 cells are shared by two words, which leaves
    // 9. A crossing letter indexed twice would raise the sum.
    EXPECT_EQ(indexed, 9u);
    // One less than the number of letter cells, because О occurs twice.
    EXPECT_EQ(g->getFoundAlphabet().size(), 8u);  // Л О Б Ё Ж Д К А
}

TEST_F(ScanwordTest, PlacementAndLinkingRules) {
    // A letter entry twice, a clue over a letter, a letter over a clue.
    auto g = buildText(R"([
        [null,"",1,0], [null,"",1,0],
        [null,"",0,0], [1,"Кот",0,0,1,1,"КОТ",1,0,"h",1], [null,"",0,0],
        [null,"",2,0], [null,"",3,0]])");
    // The clue keeps its position whether the letter entry comes before or after it in the file.
    EXPECT_EQ(g->getCell(1, 1)->getType(), "question");
    EXPECT_EQ(g->getQuestionsList().size(), 1u);
    // The repeated entry at (2,1) does not count as an additional letter.
    EXPECT_EQ(g->getQuestionsList()[0]->getCountLetters(), 3);

    // Three answers through (2,2); the disagreeing later one wins the right letter.
    auto x = buildText(R"([
        [1,"Вниз",1,0,1,1,"АБ",1,1,"v",1],
        [2,"Вправо",0,1,1,1,"ВГ",1,1,"h",1],
        [3,"Тоже вниз",2,0,1,1,"Д",1,1,"v",1],
        [null,"",1,1], [null,"",2,1], [null,"",1,2]])");
    const Letter* l = letterAt(*x, 2, 2);
    ASSERT_EQ(l->getQuesionsLinks().size(), 2u);
    EXPECT_EQ(l->getQuesionsLinks()[0]->getId(), 1);
    // Slot 1 stays with the first clue linked, and slot 2 ends up with the last one, so clue 3 is
    // in neither.
    EXPECT_EQ(l->getQuesionsLinks()[1]->getId(), 2);  // reading order: 1 (2,1), 3 (3,1), 2 (1,2)
    EXPECT_EQ(l->getRightChar(), "В");
    // The index and the right letter differ here: the cell stays listed under А, from the first
    // answer, although В is now its right letter.
    EXPECT_EQ(x->getIndexLetters().at("А")[0], l);
    EXPECT_EQ(x->getIndexLetters().count("В"), 0u);
    EXPECT_EQ(x->getFoundAlphabet().count("А"), 1u);
    EXPECT_EQ(x->getFoundAlphabet().count("Д"), 1u);
}

TEST_F(ScanwordTest, LookupsIteratorAndNearestClue) {
    auto g = build("cross");
    EXPECT_EQ(g->getCell(0, 1), nullptr);
    // Columns and rows run from 1 to the size inclusive, so 0 and size + 1 are the nearest
    // positions outside.
    EXPECT_EQ(g->getCell(g->getCols() + 1, 1), nullptr);
    EXPECT_EQ(g->getCell(1, g->getRows() + 1), nullptr);

    auto a = g->getCellsIterator();
    auto b = g->getCellsIterator();
    int count = 0;
    Cell* first = a();
    EXPECT_EQ(first, g->getCell(2, 1));
    for (Cell* c = first; c; c = a()) ++count;
    // The 4 by 4 grid has 16 positions, two of them empty: 5 clues and 9 letters remain. The
    // iterator skips the gaps, so null can only mean the end.
    EXPECT_EQ(count, 14);
    EXPECT_EQ(a(), nullptr);
    // Each iterator keeps its own position; running a to the end has not moved b.
    EXPECT_EQ(b(), first);

    // (3,3) is 2 from the clue at (3,1) and sqrt(5) from every other one.
    EXPECT_EQ(g->getNearQuestion(*g->getCell(3, 3))->getId(), 5);
    // (2,3) is 2 away from (2,1) [id 2] and sqrt(2) from (1,2) and (1,4): (1,2) comes first in reading order.
    EXPECT_EQ(g->getNearQuestion(*g->getCell(2, 3))->getId(), 3);
    for (Question* q : g->getQuestionsList()) q->setLock(true);
    // Locked clues are not candidates, and with none left the answer is null, which callers have
    // to handle.
    EXPECT_EQ(g->getNearQuestion(*g->getCell(2, 3)), nullptr);

    auto one = buildText(R"([[1,"Пусто",0,0,1,1,"",0,0,"h",1]])");
    auto it = one->getCellsIterator();
    EXPECT_EQ(it(), one->getCell(1, 1));
    EXPECT_EQ(it(), nullptr);
}

TEST_F(ScanwordTest, LocksAndDump) {
    auto g = build("cross");
    for (Question* q : g->getQuestionsList()) q->setLock(true);
    g->fixLockQuestions();
    // A clue's lock is recalculated from its letters. These were set by hand while no letter was
    // locked, so the call clears them again.
    for (Question* q : g->getQuestionsList()) EXPECT_FALSE(q->isLock());

    auto* bak = g->getQuestionsListSortedById().at(1);
    bak->lockQuestionLetters();
    letterAt(*g, 2, 3)->setUserChar("Я");
    g->fixLockQuestions();
    EXPECT_TRUE(bak->isLock());
    EXPECT_EQ(g->getAnswerCount(), 1);
    // Entries follow reading order, and untouched cells are left out. A clue has only its position
    // and lock, while a letter also carries its text; the unlocked Я is kept because the player
    // typed it.
    EXPECT_EQ(g->getDump(), R"([[2,3,false,"Я"],[1,4,true],[2,4,true,"Б"],[3,4,true,"А"],[4,4,true,"К"]])");

    auto h = build("cross");
    h->loadDump(g->getDump());
    h->fixLockQuestions();
    EXPECT_EQ(h->getDump(), g->getDump());
    // A position outside the grid, an entry that is not an array and one that is too short are
    // each skipped without an exception, as is text that is not JSON, and the state loaded before
    // stays as it was.
    h->loadDump("[[9,9,true],\"x\",[1]]");
    h->loadDump("not json");
    EXPECT_EQ(h->getDump(), g->getDump());
}

TEST_F(ScanwordTest, MalformedGridsAreRefusedWithABuildError) {
    struct Case { const char* name; const char* says; };
    const Case cases[] = {
        {"answer-leaves-grid", "grid: the answer of clue 1 runs over column 5, row 1"},
        {"answer-over-clue", "grid: the answer of clue 1 runs over column 3, row 1"},
        {"answer-over-gap", "grid: the answer of clue 1 runs over column 3, row 1"},
        {"no-clue", "grid: the puzzle has no clue"},
        {"fractional-position", "grid: offsetX of entry 1 is 2.5"},
        {"huge-grid", "grid: x of entry 5 is 100001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            build(std::string("malformed/") + c.name);
            ADD_FAILURE() << "built";
        } catch (const engine::Error& e) {
            // Only the beginning of the message is compared, so more detail may follow it.
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(build("malformed/text-position"), engine::Error);

    engine::Array none;
    try {
        GridCreator::create(none, CellBuilders::plain());
        ADD_FAILURE() << "built";
    } catch (const engine::Error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(": Expected a value > 0, got 0"), std::string::npos) << text;
    }
    engine::Array one{Value::object({{"x", 1}, {"y", 1}, {"question", ""}})};
    // The descriptor list is not empty here, so what is refused is the set of builders without any
    // functions.
    EXPECT_THROW(GridCreator::create(one, CellBuilders{}), engine::Error);
}

TEST_F(ScanwordTest, UnsafePictureNameStaysText) {
    auto g = build("malformed/unsafe-picture");
    const Question* q = g->getQuestionsList()[0];
    // This name leads out of the puzzle's folder, so unlike the picture in the cross puzzle it
    // gets no folder prefix and is kept as an ordinary text clue.
    EXPECT_EQ(q->getQuestionText(), "../../secret.jpg");
    EXPECT_FALSE(q->isImage());
}

TEST_F(ScanwordTest, FantomGridCarriesCandidates) {
    auto g = build("fantom");
    // The cast succeeds only if the grid was built with the builders for this letter type; plain
    // letters would give null here.
    auto* l = dynamic_cast<LetterFantom*>(g->getCell(3, 1));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getRightChar(), "О");
    EXPECT_EQ(l->getUpperChar(), "И");
    EXPECT_EQ(l->getLowerChar(), "О");
    // A fantom file built with plain builders still builds (its extra fields are ignored).
    auto parsed = ParserDataJson::parse(folder("fantom"));
    EXPECT_NO_THROW(GridCreator::create(parsed.descriptors, CellBuilders::plain()));
}
