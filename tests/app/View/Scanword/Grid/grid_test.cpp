// The grid view: building from fixture and demo grids, the lock look at
// opening, arrows, the answer frame, the enlarged clue, clue text fitting and
// centring a cell within the zoom margins; screenshots of demo puzzles.
#include <gtest/gtest.h>

#include <cmath>

#include "GridFixture.h"
#include "View/Scanword/Grid/Cells/Image.h"
#include "View/Scanword/Grid/Cells/Question.h"

namespace {

using namespace gridtest;
using State = app::model::Cell::STATE_CELL;

// A grid of cols x rows: row 1 holds a clue in column 1 and letters after it,
// every further row a clue in column 1 whose answer runs right from column 2.
std::string rows(int cols, int nrows, std::string clueText = "Слово") {
    // The clue goes into JSON, where a raw line break inside a string is not allowed, so each one
    // becomes a backslash and an n. The search restarts from the beginning every time and still
    // ends, because the replacement holds no line break itself.
    for (size_t at; (at = clueText.find('\n')) != std::string::npos;) clueText.replace(at, 1, "\\n");
    std::string json = "[";
    int id = 0;
    for (int y = 0; y < nrows; ++y) {
        // The comma goes before every row but the first. Coordinates in the JSON count from 0,
        // while the answer starts in JSON column 1, right after the clue.
        json += (y ? "," : "") + std::string("[") + std::to_string(++id) + ",\"" + clueText + "\",0," +
                std::to_string(y) + ",1,1,\"" + std::string([&] {
                    // The answer has one letter fewer than the row has cells, since the clue takes
                    // the first cell: cols = 7 gives six letters. It must match the letter cells
                    // added below.
                    std::string a;
                    for (int i = 1; i < cols; ++i) a += "А";
                    return a;
                }()) + "\",1," + std::to_string(y) + ",\"h\",1]";
        // A letter cell has null in place of a clue id and an empty text. Starting at 1 leaves
        // column 0 to the clue.
        for (int x = 1; x < cols; ++x) json += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    return json + "]";
}

// Cells are asked for by column and row counted from 1, while the JSON counts from 0, so JSON cell
// (0, 0) is getCell(1, 1).
TEST(GridView, WideGridEveryCellReachedByColumnAndRow) {
    engine::testing::Harness h;
    Puzzle p = build(rows(7, 2));
    ASSERT_EQ(p.grid->getCols(), 7);
    ASSERT_EQ(p.grid->getRows(), 2);
    auto v = ViewGrid::create(*p.grid, [](Cells::CellTouchEvent&) { return false; });
    for (int x = 1; x <= 7; ++x)
        for (int y = 1; y <= 2; ++y) {
            auto* c = v->getCell(x, y);
            ASSERT_TRUE(c) << x << "," << y;
            EXPECT_EQ(c->getDataCell()->getX(), x);
            EXPECT_EQ(c->getDataCell()->getY(), y);
        }
    // One past the last column, one past the last row and column 0 must each give a null cell
    // rather than a neighbour from another row.
    EXPECT_FALSE(v->getCell(8, 1));
    EXPECT_FALSE(v->getCell(1, 3));
    EXPECT_FALSE(v->getCell(0, 1));
    // Two lines per cell and the outer right and bottom edges.
    EXPECT_EQ(v->lines().size(), 14u * 2 + 2);
    // Drawn order: cells, then lines, then arrows on top.
    auto& g = *v->getView();
    // Children are numbered from 1 and later ones are drawn above earlier ones, so
    // child(numChildren()) is the topmost object.
    EXPECT_EQ(g.child(g.numChildren()).get(), v->arrows().back().get());
    EXPECT_LT(v->lines().back()->indexInParent(), v->arrows().front()->indexInParent());
}

TEST(GridView, OuterEdgesOnlyWithACellAtTheLastColumnOfTheLastRow) {
    engine::testing::Harness h;
    // The last row ends before the last column: no outer right and bottom lines.
    Puzzle p = build(R"([
[1, "Верх", 0, 0, 1, 1, "ААА", 1, 0, "h", 1], [null, "", 1, 0], [null, "", 2, 0], [null, "", 3, 0],
[2, "Низ", 0, 1, 1, 1, "А", 1, 1, "h", 1], [null, "", 1, 1]
])");
    auto v = ViewGrid::create(*p.grid, [](Cells::CellTouchEvent&) { return false; });
    // Four cells in the first row and two in the second make 12 lines. The rows differ in length
    // on purpose: with a full last row the count would be 14.
    EXPECT_EQ(v->lines().size(), 6u * 2);
}

// The first clue's answer lies in the row above it and starts at JSON (0, 0); the second's starts
// right below it at (1, 2). The last number of a clue entry is the arrow frame expected further
// down.
TEST(GridView, LockedAtOpeningArrowsAndTheAnswerFrame) {
    engine::testing::Harness h;
    Puzzle p = build(R"([
[null, "", 0, 0], [null, "", 1, 0], [null, "", 2, 0],
[1, "Река", 0, 1, 1, 1, "НИЛ", 0, 0, "h", 7],
[2, "Вниз", 1, 1, 1, 1, "А", 1, 2, "v", 3], [null, "", 1, 2]
])");
    // The lock is set on the model before the view exists and no state change follows, so the
    // colour checked below can only come from the view reading the model while it is built.
    p.grid->getCell(1, 1)->setLock(true);
    auto v = ViewGrid::create(*p.grid, [](Cells::CellTouchEvent&) { return false; });
    const auto& lockC = Const::SCANWORD_LOCKED_CELL_COLOR;
    EXPECT_EQ(v->getCell(1, 1)->getView()->fill.color, d::Color::rgb(lockC.r, lockC.g, lockC.b));
    // One arrow per clue, in the order of the clues: index 0 belongs to the first clue and index 1
    // to the second.
    ASSERT_EQ(v->arrows().size(), 2u);
    auto arrow = std::static_pointer_cast<d::ImageObject>(v->arrows()[0]);
    EXPECT_EQ(arrow->frame(), 7);
    EXPECT_TRUE(arrow->hasPixels());
    // Its top-left corner on the answer's first cell (1, 1).
    EXPECT_DOUBLE_EQ(arrow->x - arrow->width() / 2, 1 * S);
    EXPECT_DOUBLE_EQ(arrow->y - arrow->height() / 2, 1 * S);
    EXPECT_DOUBLE_EQ(arrow->width(), S);
    auto second = std::static_pointer_cast<d::ImageObject>(v->arrows()[1]);
    EXPECT_EQ(second->frame(), 3);
    // The second answer starts in JSON row 2, which is row 3 when counted from 1, so the arrow's
    // top edge is at 3 * S.
    EXPECT_DOUBLE_EQ(second->y - second->height() / 2, 3 * S);

    // Two frames are asked for in a row, two cells long and then three, to show that the second
    // call replaces the first. The pointer kept in between lets the old frame be examined after it
    // has left the view.
    v->highlightAnswerBorder(1, 1, 2, 1);
    auto first = v->answerFrame();
    v->highlightAnswerBorder(1, 1, 3, 1);
    EXPECT_TRUE(first->isRemoved());
    int frames = 0;
    // Frames are recognised among the children by their stroke width. The comparison adds 1 for a
    // match and 0 otherwise, so a leftover frame would make the count 2.
    for (const auto& c : v->getView()->children()) frames += c->strokeWidth == ViewGrid::kFrameWidth;
    EXPECT_EQ(frames, 1);
    const auto& f = *v->answerFrame();
    EXPECT_DOUBLE_EQ(f.width(), 3 * S);
    EXPECT_DOUBLE_EQ(f.height(), S);
    EXPECT_DOUBLE_EQ(f.x - f.width() / 2, S);
    // The fill is fully transparent; the frame is the topmost child, and an opaque fill would
    // cover the letters it surrounds.
    EXPECT_DOUBLE_EQ(f.fill.color.a, 0);
    EXPECT_EQ(f.indexInParent(), v->getView()->numChildren());
}

TEST(GridView, SelectedClueEnlargesAwayFromItsAnswerAndComesBack) {
    engine::testing::Harness h;
    // Clues left of, above and right of their answers.
    Puzzle p = build(R"([
[1, "Слева", 0, 1, 1, 1, "АА", 1, 1, "h", 1], [null, "", 1, 1], [null, "", 2, 1],
[2, "Сверху", 1, 0, 1, 1, "А", 1, 1, "v", 7],
[3, "Справа", 3, 1, 1, 1, "А", 2, 2, "v", 4], [null, "", 2, 2]
])");
    auto v = ViewGrid::create(*p.grid, [](Cells::CellTouchEvent&) { return false; });
    v->setEnlargeQuestion(true);
    // Scaling a cell to 1.3 about its centre adds 0.3 * S in all, 0.15 * S on each side. Shifting
    // it by that much keeps the side facing the answer where it was, so the clue does not cover
    // the first letter.
    const double dd = 0.15 * S;
    struct Case {
        int x, y;
        double dx, dy;
    };
    // The shift points away from the answer's first cell. Clue (1, 2) has it on the right and
    // moves left, clue (2, 1) has it below and moves up, and clue (4, 2) has it at (3, 3), down
    // and to the left, so it moves right and up.
    for (const Case& c : {Case{1, 2, -dd, 0}, Case{2, 1, 0, -dd}, Case{4, 2, dd, -dd}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto* q = static_cast<Cells::Question*>(v->getCell(c.x, c.y));
        ASSERT_TRUE(q);
        v->changeStateCell(c.x, c.y, State::SELECT);
        const auto& r = *q->getView();
        EXPECT_DOUBLE_EQ(r.xScale, 1.3);
        EXPECT_NEAR(r.x, q->getOriginalX() + c.dx, 1e-9);
        EXPECT_NEAR(r.y, q->getOriginalY() + c.dy, 1e-9);
        EXPECT_DOUBLE_EQ(r.strokeWidth, 2);
        // The clue's text is a separate child of the grid, so both must be raised, the text last;
        // otherwise the enlarged background would hide it.
        EXPECT_EQ(q->text->indexInParent(), v->getView()->numChildren()) << "the text on top";
        EXPECT_EQ(r.indexInParent(), v->getView()->numChildren() - 1) << "above its neighbours";
        EXPECT_DOUBLE_EQ(q->text->xScale, 1.3);
        // Going from selected to locked and selected must not enlarge the clue a second time or
        // shift it further.
        v->changeStateCell(c.x, c.y, State::LOCK_AND_SELECT);
        EXPECT_DOUBLE_EQ(r.xScale, 1.3) << "unchanged";
        for (int back : {State::CLEAR, State::LOCK}) {
            // Each round selects the clue again, so that both ways of leaving the selection start
            // from an enlarged cell. Exact equality with the original position afterwards also
            // shows that repeated shifts do not add up.
            v->changeStateCell(c.x, c.y, State::SELECT);
            v->changeStateCell(c.x, c.y, back);
            EXPECT_DOUBLE_EQ(r.xScale, 1);
            EXPECT_DOUBLE_EQ(r.x, q->getOriginalX());
            EXPECT_DOUBLE_EQ(r.y, q->getOriginalY());
            EXPECT_DOUBLE_EQ(r.strokeWidth, 0);
            EXPECT_DOUBLE_EQ(q->text->xScale, 1);
            // Once back at normal size the text must still lie above its own background.
            EXPECT_LT(r.indexInParent(), q->text->indexInParent());
        }
    }
    // With enlarging switched off, a selection changes the state but leaves the scale at 1.
    v->setEnlargeQuestion(false);
    v->changeStateCell(1, 2, State::SELECT);
    EXPECT_DOUBLE_EQ(v->getCell(1, 2)->getView()->xScale, 1);
}

TEST(GridView, ClueTextsShrinkToFitTheirCell) {
    engine::testing::Harness h;
    struct Case {
        const char* text;
        bool shrinks;
    };
    // The short clue fits as it is. The five-line clue presses on the height of the cell, and the
    // single long word, with no space to break at, presses on its width.
    const Case cases[] = {
        {"Река", false},
        {"Большой\nпраздник\nс песнями\nи танцами\nдо утра", true},
        {"Оченьдлинноеслово", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Puzzle p = build(rows(3, 1, c.text));
        auto v = ViewGrid::create(*p.grid, [](Cells::CellTouchEvent&) { return false; });
        auto* q = v->getCell(1, 1);
        // The text must leave 8 units free across the width and 4 across the height of its
        // one-cell clue.
        EXPECT_LE(q->text->width(), S - 8);
        EXPECT_LE(q->text->height(), S - 4);
        // 11 is the size a clue has when nothing forces it smaller, so a size below it means that
        // the text was shrunk.
        EXPECT_EQ(q->text->fontSize() < 11, c.shrinks);
        EXPECT_GE(q->text->fontSize(), 1);
    }
}

TEST(GridView, MoveGridCentresAnInnerCellAndStopsAtTheMargins) {
    engine::testing::Harness h;
    Puzzle p = build(rows(10, 12));
    Stage st;
    st.show(*p.grid);
    st.group()->xScale = st.group()->yScale = 1;  // zoomed in past the fit
    // The margins depend on the scaled size of the grid, so they are computed again after the
    // scale is set by hand. The borders leave a scale above the fit as it is.
    st.borders();
    const auto& scr = d::screen();
    st.view->moveGrid(5, 6);
    // The move is animated; the position is read after 300 ms, when it has come to rest.
    h.advance(300);
    auto [cx, cy] = st.onScreen(5, 6);
    EXPECT_NEAR(cx, scr.contentCenterX(), 0.5);
    EXPECT_NEAR(cy, scr.contentCenterY(), 0.5);
    // At the top-left cell the grid stops with its edges at the screen's left
    // edge and under the header.
    st.view->moveGrid(1, 1);
    h.advance(300);
    auto b = st.gridBounds();
    EXPECT_NEAR(b.xMin, scr.screenOriginX(), 0.5);
    EXPECT_NEAR(b.yMin, scr.screenOriginY() + st.top, 0.5);
    // The opposite corner checks the other two limits: the right edge of the screen, and the
    // bottom less the height reserved below the grid.
    st.view->moveGrid(10, 12);
    h.advance(300);
    b = st.gridBounds();
    EXPECT_NEAR(b.xMax, scr.screenOriginX() + scr.actualContentWidth(), 0.5);
    EXPECT_NEAR(b.yMax, scr.screenOriginY() + scr.actualContentHeight() - st.bottom, 0.5);
}

TEST(GridView, TapOnACellReachesTheListenerAndCentresIt) {
    engine::testing::Harness h;
    Puzzle p = build(rows(10, 12));
    Stage st;
    st.show(*p.grid);
    st.group()->xScale = st.group()->yScale = 1;
    st.borders();
    // The position is taken before the tap, because the tap itself sets the grid moving.
    auto [x, y] = st.onScreen(4, 5);
    h.tap(x, y);
    EXPECT_EQ(st.taps, (std::vector<std::pair<int, int>>{{4, 5}}));
    // No moveGrid call is made here: the centring checked below follows from the tap alone.
    h.advance(300);
    auto [cx, cy] = st.onScreen(4, 5);
    EXPECT_NEAR(cx, d::screen().contentCenterX(), 0.5);
    EXPECT_NEAR(cy, d::screen().contentCenterY(), 0.5);
    // A pan that starts on a cell is no tap.
    std::tie(x, y) = st.onScreen(5, 5);
    // The start point was read again after the grid had moved. The count staying at 1 shows that
    // the touch became a pan.
    h.drag({x, y}, {x - 60, y - 40});
    EXPECT_EQ(st.taps.size(), 1u);
}

// ---- Demo puzzles -------------------------------------------------------

class DemoGrid : public ::testing::Test {
protected:
    void SetUp() override {
        folders = unpackDemoIssue("issue_1001.zip");
        // A fatal failure in SetUp keeps the test body from running, so the tests may take
        // folders.front() without checking.
        ASSERT_FALSE(folders.empty());
        // A light grey backdrop, larger than the screen and centred on it. It is created before
        // the grids and therefore lies behind them.
        bg = d::newRect(nullptr, 160, 284.5, 800, 1400);
        bg->setFillColor(0.93, 0.93, 0.93);
    }
    // Declared first so that it is destroyed last: the backdrop below is a display object and must
    // go before the engine does.
    engine::testing::Harness h;
    std::vector<std::string> folders;
    std::shared_ptr<d::RectObject> bg;
};

TEST_F(DemoGrid, DemoPuzzlesDrawAsScanwords) {
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        Puzzle p = buildFolder(folder);
        Stage st;
        st.show(*p.grid);
        int pictures = 0, clues = 0;
        for (auto* q : p.grid->getQuestionsList()) {
            auto* v = st.view->getCell(q->getX(), q->getY());
            ASSERT_TRUE(v);
            if (q->isImage()) {
                // The cast relies on the model and the view agreeing: a question that is an image
                // gets an Image cell.
                EXPECT_TRUE(static_cast<Cells::Image*>(v)->hasPicture()) << q->getQuestionText();
                ++pictures;
                continue;
            }
            ++clues;
            // A clue may span several cells, so the limit grows with it: two cells wide allows 2 *
            // S - 8. The tiny addition absorbs rounding.
            EXPECT_LE(v->text->width(), q->getWidth() * S - 8 + 1e-9) << q->getQuestionText();
            EXPECT_LE(v->text->height(), q->getHeight() * S - 4 + 1e-9) << q->getQuestionText();
        }
        // Without these counts, a folder with no pictures or no text clues would pass with nothing
        // checked.
        EXPECT_GT(pictures, 0);
        EXPECT_GT(clues, 0);
        // The whole grid is on screen at the fit scale.
        const auto b = st.gridBounds();
        const auto& scr = d::screen();
        EXPECT_GE(b.xMin, scr.screenOriginX() - 0.5);
        EXPECT_LE(b.xMax, scr.screenOriginX() + scr.actualContentWidth() + 0.5);
        // The grid is taken off the stage before the next folder is drawn.
        st.group()->removeSelf();
    }
}

TEST_F(DemoGrid, Screenshots) {
    const std::string folder = folders.front();
    {
        // Every block builds its own puzzle, because the later ones change cell states and locks
        // that would otherwise show up in the next picture.
        Puzzle p = buildFolder(folder);
        Stage st;
        st.show(*p.grid);
        ASSERT_TRUE(h.screenshot(shot("demo-fit.png")));
        st.group()->removeSelf();
    }
    {
        // A selected clue: its letters highlighted, the cursor on the second,
        // the frame around the answer and the clue enlarged.
        Puzzle p = buildFolder(folder);
        Stage st;
        st.show(*p.grid);
        st.view->setEnlargeQuestion(true);
        app::model::Question* q = nullptr;
        // The first text clue with at least three letters will do, enough to tell the cursor cell
        // from those merely selected.
        for (auto* c : p.grid->getQuestionsList())
            if (!c->isImage() && c->getCountLetters() >= 3) {
                q = c;
                break;
            }
        ASSERT_TRUE(q);
        for (auto* l : q->getLettersCells()) st.view->changeStateCell(l->getX(), l->getY(), State::SELECT);
        // Letters are indexed from 1, so 2 is the second one. It is made active after the loop,
        // which would otherwise set it back to selected.
        auto* second = q->getLetterCellByIndex(2);
        st.view->changeStateCell(second->getX(), second->getY(), State::ACTIVE);
        st.view->setTextCell(q->getLetterCellByIndex(1)->getX(), q->getLetterCellByIndex(1)->getY(),
                             q->getLetterCellByIndex(1)->getRightChar());
        st.view->changeStateCell(q->getX(), q->getY(), State::SELECT);
        // The frame runs from the first letter to the last and is drawn after the state changes,
        // so that it ends up on top.
        st.view->highlightAnswerBorder(q->getLetterCellByIndex(1)->getX(), q->getLetterCellByIndex(1)->getY(),
                                       q->getLastLetter()->getX(), q->getLastLetter()->getY());
        ASSERT_TRUE(h.screenshot(shot("demo-selected.png")));
        st.group()->removeSelf();
    }
    {
        // Half solved: every other clue's letters locked and shown.
        Puzzle p = buildFolder(folder);
        int i = 0;
        for (auto* q : p.grid->getQuestionsList())
            if (i++ % 2 == 0) q->lockQuestionLetters();
        // This has to come after the locks and before the view is shown, since the view takes the
        // lock look from the model when it is built.
        p.grid->fixLockQuestions();
        Stage st;
        st.show(*p.grid);
        ASSERT_TRUE(h.screenshot(shot("demo-half-solved.png")));
        st.group()->removeSelf();
    }
    {
        // Zoomed 4 times on the picture clue.
        Puzzle p = buildFolder(folder);
        Stage st;
        st.show(*p.grid);
        app::model::Question* pic = nullptr;
        // There is no break, so the last picture clue of the list is the one used.
        for (auto* c : p.grid->getQuestionsList())
            if (c->isImage()) pic = c;
        ASSERT_TRUE(pic);
        // The scale right after showing is the fit; four times that is also the largest scale the
        // borders allow.
        const double fit = st.group()->xScale;
        st.group()->xScale = st.group()->yScale = std::min(4 * fit, 4 * fit);
        // The margins still belong to the fit scale here. Without new ones the move below would be
        // clamped for a much smaller grid.
        st.borders();
        st.view->moveGrid(pic->getX(), pic->getY());
        h.advance(300);
        ASSERT_TRUE(h.screenshot(shot("demo-picture-4x.png")));
        st.group()->removeSelf();
    }
}

}  // namespace
