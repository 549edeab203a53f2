// The list-of-clues scene driven through its view operations as the play
// presenter drives it: tabs and counts, rows staying in their tab, shared
// letters, box touches, scrolling, multitouch, and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Libs/DpiLib.h"
#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "Scenes.h"
#include "View/Scanword/SceneQuestionsList.h"
#include "engine/data/Zip.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "onScreenKeyboard.h"

namespace {

namespace fs = std::filesystem;
namespace d = engine::display;
namespace SQL = View::Scanword::SceneQuestionsList;
using State = app::model::Cell::STATE_CELL;

fs::path docs() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }

// The first demo puzzle, unpacked into documents: its text and folder.
std::pair<std::string, std::string> demoPuzzle() {
    // An unset variable becomes an empty path, because building a path from a null pointer is
    // undefined.
    const char* content = std::getenv("TARVEL_CONTENT_DIR");
    const fs::path zip = fs::path(content ? content : "") / "scanword" / "4" / "issue_1001.zip";
    engine::data::extract(zip.string(), docs().string());
    std::ifstream in(docs() / "1001" / "5001" / "data.json");
    // The folder is relative to documents and ends in a slash, since open() appends "data.json" to
    // it directly.
    return {std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "1001/5001/"};
}

// Tests call open() themselves instead of relying on SetUp, because they play different puzzles.
// The harness is the first member, so it is already running when a test unpacks the demo puzzle
// before open(), and it outlives the scene, which is released before the grid whose clues it
// points to.
class ListScene : public ::testing::Test {
protected:
    // Builds the model, enters the scene and fills the first tab. The scenes must be registered
    // before gotoScene, and the 50 ms let the change finish so that current() has a scene to
    // return. The function has to stay void, as ASSERT_TRUE returns from it without a value.
    void open(const std::string& json, const std::string& folder = "p/") {
        onScreenKeyboard::load();
        app::registerScenes();
        auto parsed = app::model::ParserDataJson::parseText(json, folder, folder + "data.json");
        descriptors = std::move(parsed.descriptors);
        grid = app::model::GridCreator::create(descriptors, app::model::CellBuilders::plain());
        grid->fixLockQuestions();
        engine::scene::gotoScene(SQL::kSceneName);
        h.advance(50);
        scene = SQL::current();
        ASSERT_TRUE(scene);
        View::Scanword::PlayViewOptions o;
        o.wideKetboard = 1;
        o.keyboardType = 1;
        o.qBarHeight = 32;
        o.qBarFontsise = 14;
        scene->setOptions(o);
        scene->createKeyboard({});
        scene->showScanword(*grid, "scanword");
        // Tab 1 lists the unsolved clues and tab 2 the solved ones.
        scene->onTab(1);
    }
    // Zero-based and in grid order, row by row. In kCross, 0 is ЛОБ with its clue at (1, 0) and 1
    // is БАК with its clue at (0, 3); their letters cross at (1, 3).
    app::model::Question* clue(int i) { return grid->getQuestionsList()[static_cast<size_t>(i)]; }
    // Tells whether the open tab has a row for the clue. It gives 1 or 0 rather than a bool so
    // that tests can add the results up into a number of rows.
    int listed(app::model::Question* q) {
        const auto* e = scene->entryAt(q->getX(), q->getY());
        return e && e->question == q ? 1 : 0;
    }
    // The entry gathers the boxes that show this letter in the open tab, so a shared letter has
    // two of them when both its clues are listed.
    const SQL::Scene::Entry* at(app::model::Letter* l) { return scene->entryAt(l->getX(), l->getY()); }
    engine::testing::Harness h;
    engine::Array descriptors;
    std::unique_ptr<app::model::GridCreator> grid;
    std::shared_ptr<SQL::Scene> scene;
};

// Two crossing words: ЛОБ down from (2, 1) and БАК across row 3 sharing its Б.
const char* kCross = R"([
[1, "Часть лица", 1, 0, 1, 1, "ЛОБ", 1, 1, "v", 3],
[null, "", 1, 1], [null, "", 1, 2], [null, "", 1, 3],
[2, "Сосуд для воды", 0, 3, 1, 1, "БАК", 1, 3, "h", 1],
[null, "", 2, 3], [null, "", 3, 3]
])";

TEST_F(ListScene, BuildsWithTabsCountsAndMultitouchWhileShown) {
    open(kCross);
    EXPECT_TRUE(h.findByText("СПИСОК ВОПРОСОВ"));
    EXPECT_TRUE(h.findByText("НЕРЕШЁННЫЕ"));
    EXPECT_TRUE(h.findByText("РЕШЁННЫЕ"));
    EXPECT_EQ(scene->getTypeView(), "questionsList");
    EXPECT_TRUE(scene->isShowRevardVideoHint());
    EXPECT_FALSE(scene->isBlinkMenuBar());
    EXPECT_TRUE(d::touch::isMultitouch()) << "turned on at show did";
    // The arguments are solved and total, so the unsolved count is 2 - 1 = 1. The labels follow
    // these numbers and not the model: no clue is locked here and both are still listed below.
    scene->setProgressComplete(1, 2);
    EXPECT_EQ(scene->unsolvedCount->text(), "(1)");
    EXPECT_EQ(scene->solvedCount->text(), "(1)");
    EXPECT_EQ(listed(clue(0)) + listed(clue(1)), 2);
    engine::scene::gotoScene("Libs.TestLib.EmptyScene");
    h.advance(50);
    EXPECT_FALSE(d::touch::isMultitouch()) << "off from hide will";
}

TEST_F(ListScene, PercentAndJokePopupsBelowTheTabsGoneAtHide) {
    open(kCross);
    scene->showMessagePercentComplete(50);
    scene->showJoke("Короткий анекдот");
    h.advance(500);
    EXPECT_TRUE(h.findTextContaining("Вы разгадали 50% сканворда!", false));
    auto joke = h.findTextContaining("Короткий анекдот", false);
    ASSERT_TRUE(joke);
    // The tabs end at 46 + 23 = 69, the same height at which the list starts in the row tests.
    EXPECT_GT(joke->contentBounds().yMin, 46 + 23);
    ASSERT_EQ(scene->popups->popupList.size(), 2u);
    engine::scene::gotoScene("Libs.TestLib.EmptyScene");
    // These 100 ms are far short of the 12 s after which an untouched popup goes by itself, so it
    // must be the scene's hiding that removes the joke.
    h.advance(100);
    EXPECT_FALSE(h.findTextContaining("Короткий анекдот", false));
}

TEST_F(ListScene, AllSolvedOpensOnAnEmptyFirstTab) {
    open(kCross);
    for (auto* q : grid->getQuestionsList()) q->lockQuestionLetters();
    grid->fixLockQuestions();
    scene->onTab(1);
    EXPECT_EQ(listed(clue(0)) + listed(clue(1)), 0);
    // Checks the list itself too: rows left over from the earlier tab would not show up in the
    // entries.
    EXPECT_EQ(scene->list->content()->numChildren(), 0);
    scene->setProgressComplete(2, 2);
    EXPECT_EQ(scene->unsolvedCount->text(), "(0)");
    EXPECT_EQ(scene->solvedCount->text(), "(2)");
    scene->onTab(2);
    EXPECT_EQ(listed(clue(0)) + listed(clue(1)), 2);
    // The second letter of БАК is not shared, so its entry has one box. It is blue from the moment
    // the row is built, with no changeStateCell call.
    EXPECT_EQ(at(clue(1)->getLetterCellByIndex(2))->boxes[0]->state(), State::LOCK);
}

TEST_F(ListScene, ASolvedWordStaysInItsTabUntilATabPress) {
    open(kCross);
    auto* q = clue(1);
    q->lockQuestionLetters();
    grid->fixLockQuestions();
    // The model is locked first and then each letter is reported to the scene, which recolours the
    // boxes without moving the row.
    for (auto* l : q->getLettersCells()) scene->changeStateCell(l->getX(), l->getY(), State::LOCK);
    EXPECT_EQ(listed(q), 1);
    EXPECT_EQ(at(q->getLetterCellByIndex(2))->boxes[0]->state(), State::LOCK) << "blue boxes";
    // Pressing the tab that is already open is enough to list the clues afresh and drop the solved
    // one.
    scene->onTab(1);
    EXPECT_EQ(listed(q), 0);
    scene->onTab(2);
    EXPECT_EQ(listed(q), 1);
    // ЛОБ now has its Б locked through the crossing, but Л and О are still open, so it does not
    // count as solved.
    EXPECT_EQ(listed(clue(0)), 0);
}

TEST_F(ListScene, ASharedLetterInBothRows) {
    open(kCross);
    auto* shared = clue(0)->getLastLetter();
    // Letter indices start at 1: the last letter of ЛОБ is the first of БАК.
    ASSERT_EQ(shared, clue(1)->getLetterCellByIndex(1));
    const auto* e = at(shared);
    ASSERT_EQ(e->boxes.size(), 2u);
    scene->setTextCell(shared->getX(), shared->getY(), "Б", {});
    for (const auto& b : e->boxes) EXPECT_EQ(b->text->text(), "Б");
    // A SELECT on the clue's own cell chooses the clue. It has to come before the SELECT of the
    // letter, which marks only the box in the chosen clue's row.
    scene->changeStateCell(clue(1)->getX(), clue(1)->getY(), State::SELECT);
    EXPECT_EQ(scene->selectedQuestion, clue(1));
    scene->changeStateCell(shared->getX(), shared->getY(), State::SELECT);
    // The order of the two boxes is not relied on; each check first finds which box belongs to
    // БАК. Its box is selected while the one in the row of ЛОБ stays clear.
    EXPECT_EQ(e->boxes[0]->getQuestionData() == clue(1) ? e->boxes[0]->state() : e->boxes[1]->state(), State::SELECT);
    EXPECT_EQ(e->boxes[0]->getQuestionData() == clue(1) ? e->boxes[1]->state() : e->boxes[0]->state(), State::CLEAR);
    // Unlike SELECT, ACTIVE and LOCK belong to the letter itself and reach its boxes in both rows.
    scene->changeStateCell(shared->getX(), shared->getY(), State::ACTIVE);
    for (const auto& b : e->boxes) EXPECT_EQ(b->state(), State::ACTIVE);
    EXPECT_EQ(scene->lastActiveLetter, shared);
    scene->changeStateCell(shared->getX(), shared->getY(), State::LOCK);
    for (const auto& b : e->boxes) EXPECT_EQ(b->state(), State::LOCK);
    // Positions the tab does not list change nothing.
    scene->changeStateCell(9, 9, State::LOCK);
    scene->setTextCell(1, 1, "Ж", {});
}

TEST_F(ListScene, BoxTouchesSelectOnlyOnTheirOwnEnd) {
    open(kCross);
    // К is only in the row of БАК, so a touch on it can select no other clue.
    auto* box = at(clue(1)->getLetterCellByIndex(3))->boxes[0].get();
    // The point is measured once for all the cases, so each case has to leave the list where it
    // found it.
    auto [x, y] = box->getView()->localToContent(0, 0);
    struct Case {
        const char* name;
        std::function<void()> run;
        bool selects;
    };
    const double dp = DpiLib::dpi(1);
    const Case cases[] = {
        {"a tap", [&] { h.tap(x, y); }, true},
        {"a drag of 20 dp", [&] { h.drag({x, y}, {x + 20 * dp, y}, 4); }, true},
        {"a drag of 30 dp scrolls instead",
         [&] {
             // This drag runs along the list's scrolling direction, and the extra 500 ms let the
             // list come to rest before the next case uses the same point.
             h.drag({x, y}, {x, y - 30 * dp}, 4);
             h.advance(500);
         },
         false},
        {"a cancelled touch",
         [&] {
             h.touch("began", x, y);
             h.touch("cancelled", x, y);
         },
         false},
        {"a touch begun elsewhere, released on the box",
         [&] {
             // Two rows of 50 end 100 below the top of the list, so 150 below a box is under them
             // all. The box never sees the beginning of this touch and must ignore its end.
             h.touch("began", x, y + 150);
             h.touch("moved", x, y);
             h.touch("ended", x, y);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, or the selection made by an earlier tap would pass for this
        // one's.
        scene->selectedQuestion = nullptr;
        c.run();
        EXPECT_EQ(scene->selectedQuestion == clue(1), c.selects);
        // A focus left behind would send the next case's touches to the wrong object.
        EXPECT_EQ(d::touch::focus(1), nullptr);
    }
}

TEST_F(ListScene, ScrollsTheSelectedRowAboveTheKeyboardOnlyWhenRowsOverflow) {
    auto [json, folder] = demoPuzzle();
    open(json, folder);
    scene->onTab(1);
    auto* last = clue(static_cast<int>(grid->getQuestionsList().size()) - 1);
    // The premise of the test: with rows that fit the view there would be no scrolling to measure.
    ASSERT_GT(scene->list->content()->childrenBounds().height(), scene->list->viewHeight());
    // The keyboard goes up before the selection because its height decides where the row should
    // land.
    keyboard()->show();
    scene->changeStateCell(last->getX(), last->getY(), State::SELECT);
    h.advance(600);
    const auto* e = at(last->getLetterCellByIndex(1));
    ASSERT_TRUE(e);
    // The first letter may be shared with a crossing clue, so the box in the last clue's own row
    // is picked.
    const auto& box = *(e->boxes[0]->getQuestionData() == last ? e->boxes[0] : e->boxes[1]);
    // Adding half of the 24 high box gives its centre, measured from the top of the list.
    const double onScreen = box.getView()->contentBounds().yMin + 12 - scene->list->contentBounds().yMin;
    const double want = (scene->list->viewHeight() - keyboard()->getKeyboardHeight()) / 2;
    const double maxScroll = scene->list->getScrollHeight() - scene->list->viewHeight();
    // The row aims for the middle of the space above the keyboard, but the list cannot scroll past
    // its end. With a view of 400, a keyboard of 200, a scroll height of 1100 and a box at 1000,
    // the aim is 100; the furthest scroll is 700, which leaves the box at 300, so 300 is expected.
    EXPECT_NEAR(onScreen, std::max(want, box.getOriginalY() - maxScroll), 1);
}

TEST_F(ListScene, RowsThatFitNeverScroll) {
    open(kCross);
    scene->changeStateCell(clue(1)->getX(), clue(1)->getY(), State::SELECT);
    // As long as the wait in the overflow test, so that a scroll wrongly started would have moved
    // the list by now.
    h.advance(600);
    EXPECT_DOUBLE_EQ(scene->list->getContentPosition().second, 0) << "still at the top";
}

TEST_F(ListScene, Screenshots) {
    auto [json, folder] = demoPuzzle();
    open(json, folder);
    // Three clues are locked, which matches the 3 given to setProgressComplete below. Clue 1 is
    // left out so that it can be the selected one in the unsolved tab.
    for (int i : {0, 2, 5}) clue(i)->lockQuestionLetters();
    grid->fixLockQuestions();
    scene->onTab(1);
    const auto dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                     "screenshots" / "list";
    fs::create_directories(dir);
    auto* q = clue(1);
    scene->setProgressComplete(3, static_cast<int>(grid->getQuestionsList().size()));
    scene->changeStateCell(q->getX(), q->getY(), State::SELECT);
    // As the input engine reports them: locked letters in their locked select state.
    for (auto* l : q->getLettersCells())
        scene->changeStateCell(l->getX(), l->getY(), l->isLock() ? State::LOCK_AND_SELECT : State::SELECT);
    // Comes after the loop, whose SELECT would otherwise overwrite the active look of the first
    // letter.
    scene->changeStateCell(q->getLetterCellByIndex(1)->getX(), q->getLetterCellByIndex(1)->getY(), State::ACTIVE);
    keyboard()->setMessage(q->getQuestionTextLine());
    keyboard()->show();
    // Gives the scroll to the selected row time to end before the picture is taken.
    h.advance(700);
    EXPECT_TRUE(h.screenshot((dir / "list-unsolved.png").string()));
    scene->tabBar->setSelected(2);
    scene->onTab(2);
    keyboard()->hide();
    h.advance(200);
    EXPECT_TRUE(h.screenshot((dir / "list-solved.png").string()));
}

}  // namespace
