// Rows of the list of clues and their letter boxes: geometry of text and
// picture rows, the looks of the six states, locked letters, shared letters
// and a missing picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/QuestionsList/QuestionListItem.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
namespace d = engine::display;
namespace QLI = View::Scanword::QuestionListItem;
using View::Scanword::QuestionsList::LetterQuestionsList;
using State = app::model::Cell::STATE_CELL;

// A horizontal clue over three letters, a picture clue down through the first
// of them (so that letter is shared), and a long clue whose answer runs far.
const char* kPuzzle = R"([
[1, "Река в Африке", 0, 1, 1, 1, "НИЛ", 1, 1, "h", 1],
[null, "", 1, 1], [null, "", 2, 1], [null, "", 3, 1],
[2, "pic.jpg", 1, 0, 1, 1, "НОС", 1, 1, "v", 7],
[null, "", 1, 2], [null, "", 1, 3],
[3, "Очень длинный вопрос, который не помещается в ширину экрана ни при каком шрифте", 0, 4, 1, 1, "АААААААААААААА", 1, 4, "h", 1],
[null, "", 1, 4], [null, "", 2, 4], [null, "", 3, 4], [null, "", 4, 4], [null, "", 5, 4], [null, "", 6, 4],
[null, "", 7, 4], [null, "", 8, 4], [null, "", 9, 4], [null, "", 10, 4], [null, "", 11, 4], [null, "", 12, 4],
[null, "", 13, 4], [null, "", 14, 4]
])";

// Each test gets its own model and an empty list, then adds the rows it needs through add(). The
// harness is declared first, so it is built before SetUp asks for the screen and destroyed after
// the list, the grid and the descriptors.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder "p/" given to the parser has to match the one picture() writes into, or the
        // picture clue finds no file.
        auto parsed = app::model::ParserDataJson::parseText(kPuzzle, "p/", "p/data.json");
        descriptors = std::move(parsed.descriptors);
        grid = app::model::GridCreator::create(descriptors, app::model::CellBuilders::plain());
        engine::widget::ScrollViewOptions o;
        o.at.left = d::screen().screenOriginX();
        o.at.top = 69;
        o.width = d::screen().actualContentWidth();
        o.height = 400;
        o.hideScrollBar = true;
        o.isBounceEnabled = false;
        list = engine::widget::newScrollView(nullptr, o);
    }
    // Writes a plain 16 by 16 image, 4 bytes a pixel, under the name the puzzle gives its picture
    // clue. Call it before add(0): the row looks for the file while it is being built, and a test
    // that skips this call gets the row without a picture.
    void picture() {
        const fs::path p = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Documents)) / "p";
        fs::create_directories(p);
        std::vector<unsigned char> px(16 * 16 * 4, 200);
        d::writeImageFile(*d::Bitmap::fromRgba(px.data(), 16, 16), (p / "pic.jpg").string());
    }
    // Appends a row below those already added. The argument is a zero-based place in the grid's
    // clue list, not the number in the puzzle text: 0 is the picture clue НОС, 1 is НИЛ, 2 is the
    // long clue.
    QLI::Boxes add(int clue) {
        return QLI::addItem(*list, engine::Value(), *grid->getQuestionsList()[static_cast<size_t>(clue)],
                            [this](View::Scanword::Grid::Cells::CellTouchEvent& e) {
                                // The listener runs for every phase of a touch, so recording just
                                // the end makes one tap one entry.
                                if (e.touch.phase == "ended") touched.push_back(e.target);
                                return true;
                            });
    }
    engine::testing::Harness h;
    engine::Array descriptors;
    std::unique_ptr<app::model::GridCreator> grid;
    std::shared_ptr<engine::widget::ScrollView> list;
    std::vector<View::Scanword::Grid::Cells::Cell*> touched;
};

TEST_F(Rows, TextAndPictureRowsAndTheirBoxes) {
    picture();
    // The clue list runs row by row: the picture clue (row 1) comes first.
    auto* pic = grid->getQuestionsList()[0];
    ASSERT_TRUE(pic->isImage());
    auto picBoxes = add(0);
    auto textBoxes = add(1);
    ASSERT_EQ(picBoxes.size(), 3u);
    ASSERT_EQ(textBoxes.size(), 3u);
    // Picture row at the top: a 40 square centred at (36, 24), boxes right of it.
    auto picObj = h.findByName("row picture");
    ASSERT_TRUE(picObj);
    EXPECT_DOUBLE_EQ(picObj->width(), 40);
    EXPECT_DOUBLE_EQ(picObj->x, 36);
    EXPECT_DOUBLE_EQ(picObj->y, 24);
    EXPECT_EQ(picObj->fill.kind, d::Paint::Kind::Image);
    // Box positions are centres. The picture ends at 36 + 20 = 56, then come a gap of 4 and half
    // of a 24 wide box, which gives 72.
    EXPECT_DOUBLE_EQ(picBoxes[0]->getOriginalX(), 56 + 12 + 4);
    EXPECT_DOUBLE_EQ(picBoxes[0]->getOriginalY(), 24);
    // One box of 24 and a gap of 4 make the step of 28.
    EXPECT_DOUBLE_EQ(picBoxes[1]->getOriginalX() - picBoxes[0]->getOriginalX(), 28);
    // Text row 50 lower: boxes under the text, inside the row.
    for (const auto& b : textBoxes) {
        // The first row takes 0 to 50, so the second starts at 50 and its boxes must begin more
        // than 4 below that. The list's own top is subtracted because contentBounds are in screen
        // coordinates.
        EXPECT_GT(b->getView()->contentBounds().yMin - list->content()->contentBounds().yMin, 50 + 4);
        EXPECT_LT(b->getOriginalY() + 12, 50 + 48);
        EXPECT_DOUBLE_EQ(b->getView()->width(), 24);
        EXPECT_EQ(LetterQuestionsList::getType(), std::string("letterView"));
    }
    // A centre at 28 puts the box's left edge at 16, in line with the left edge of the picture
    // above, 36 - 20.
    EXPECT_DOUBLE_EQ(textBoxes[0]->getOriginalX(), 28);
    // The shared letter: one box in each row, the same model letter.
    EXPECT_EQ(textBoxes[0]->getData(), picBoxes[0]->getData());
    EXPECT_EQ(textBoxes[0]->getQuestionData(), grid->getQuestionsList()[1]);
    EXPECT_EQ(picBoxes[0]->getQuestionData(), pic);
    // The boxes take touches with themselves as the target.
    h.tap(textBoxes[2]->getView());
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0], textBoxes[2].get());
}

TEST_F(Rows, StateLooks) {
    auto boxes = add(1);
    auto& b = *boxes[0];
    const d::Color white{1, 1, 1, 1}, teal{22 / 255.0, 140 / 255.0, 134 / 255.0, 1},
        rose{186 / 255.0, 76 / 255.0, 108 / 255.0, 1}, blue{0, 123 / 255.0, 177 / 255.0, 1}, black{0, 0, 0, 1};
    struct Case {
        int state;
        d::Color fill, border, letter;
    };
    // Only ACTIVE has the rose border, CLEAR and SELECT look alike, and the three lock states
    // share one blue look. LOCK_AND_SELECT must stay last, because the check after the loop
    // expects the box to be still in that state.
    const Case cases[] = {
        {State::ACTIVE, white, rose, black},        {State::CLEAR, white, teal, black},
        {State::LOCK_AND_ACTIVE, blue, blue, white}, {State::SELECT, white, teal, black},
        {State::LOCK, blue, blue, white},           {State::LOCK_AND_SELECT, blue, blue, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        b.setState(c.state);
        EXPECT_EQ(b.getView()->fill.color, c.fill);
        EXPECT_EQ(b.getView()->stroke.color, c.border);
        EXPECT_DOUBLE_EQ(b.getView()->strokeWidth, 2);
        EXPECT_EQ(b.text->fill.color, c.letter);
    }
    b.setState(9);
    EXPECT_EQ(b.state(), State::LOCK_AND_SELECT) << "a state outside the six changes nothing";
    b.setText("И");
    EXPECT_EQ(b.text->text(), "И");
    // The letter is sized from the box: 0.6 of 24 is 14.4.
    EXPECT_DOUBLE_EQ(b.text->fontSize(), 0.6 * 24);
}

TEST_F(Rows, LockedLettersStartBlueWithTheirRightLetter) {
    // The lock comes before the row is built, and the test calls neither setState nor setText, so
    // both the blue state and the letters must come from the model during addItem.
    grid->getQuestionsList()[1]->lockQuestionLetters();
    auto boxes = add(1);
    const std::string want[] = {"Н", "И", "Л"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i]->state(), State::LOCK);
        EXPECT_EQ(boxes[i]->text->text(), want[i]);
    }
}

TEST_F(Rows, MissingPictureLeavesAnEmptySquareWhoseBoxesWork) {
    auto boxes = add(0);
    auto picObj = h.findByName("row picture");
    ASSERT_TRUE(picObj);
    // Without the file the square keeps its place and its name but has a solid fill instead of an
    // image.
    EXPECT_EQ(picObj->fill.kind, d::Paint::Kind::Solid);
    h.tap(boxes[1]->getView());
    EXPECT_EQ(touched.size(), 1u);
}

TEST_F(Rows, LongRowsRunPastTheScreenEdge) {
    add(1);
    auto boxes = add(2);
    // Stops the test here on a wrong count, since back() on an empty list of boxes is undefined.
    ASSERT_EQ(boxes.size(), 14u);
    const double right = d::screen().screenOriginX() + d::screen().actualContentWidth();
    // At a step of 28 from a first centre at 28, the fourteenth box is centred at 28 + 13 * 28 =
    // 392 and ends at 404.
    EXPECT_GT(boxes.back()->getView()->contentBounds().xMax, right);
    auto text = h.findTextContaining("Очень длинный");
    ASSERT_TRUE(text);
    // The long clue must stay on one line and run off the edge; wrapping would make the row taller
    // and break the fixed step of 50.
    EXPECT_EQ(std::static_pointer_cast<d::TextObject>(text)->lineCount(), 1);
    EXPECT_GT(text->contentBounds().xMax, right);
    EXPECT_DOUBLE_EQ(list->content()->childrenBounds().yMax, 100) << "rows every 50";
}

TEST_F(Rows, Screenshot) {
    picture();
    for (size_t i = 0; i < grid->getQuestionsList().size(); ++i) add(static_cast<int>(i));
    // Letter indices start at 1, so this locks И. Rows already built are left alone; the lock is
    // there for the second НИЛ row added next, whose boxes are indexed from 0.
    grid->getQuestionsList()[1]->getLetterCellByIndex(2)->setLock(true);
    auto more = add(1);
    more[0]->setState(State::ACTIVE);
    more[0]->setText("Н");
    const auto dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                     "screenshots" / "list";
    fs::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "rows.png").string()));
}

}  // namespace
