// The grid's cell views: each variant built at column 1, row 1, their colours
// in the six states, the two-candidate halves, the letter pop and the touch
// listener's target.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "Model/Scanword/Grid/Cells/LetterFantom.h"
#include "View/Scanword/Grid/Cells/Image.h"
#include "View/Scanword/Grid/Cells/Letter.h"
#include "View/Scanword/Grid/Cells/LetterFantom.h"
#include "View/Scanword/Grid/Cells/LetterKeyword.h"
#include "View/Scanword/Grid/Cells/Question.h"
#include "View/Scanword/Grid/Cells/QuestionFantom.h"
#include "engine/display/Transition.h"

namespace {

using namespace gridtest;
using State = app::model::Cell::STATE_CELL;
using C = Const::Color;

// Letters across row 1 (columns 1 to 3), their clue below the first letter.
const char* kRow = R"([
[null, "", 0, 0], [null, "", 1, 0], [null, "", 2, 0],
[1, "Река", 0, 1, 1, 1, "НИЛ", 0, 0, "h", 5]
])";
// A clue at column 1, row 1, its answer to the right.
const char* kClue = R"([
[1, "Река", 0, 0, 1, 1, "НИЛ", 1, 0, "h", 1],
[null, "", 1, 0], [null, "", 2, 0], [null, "", 3, 0]
])";
// A 2 x 2 picture at column 1, row 1, its answer to the right.
const char* kPicture = R"([
[1, "pic.jpg", 0, 0, 2, 2, "ОК", 2, 0, "h", 1],
[null, "", 2, 0], [null, "", 3, 0]
])";
// Two-candidate letters at row 1, the clue below, candidates "ЫАА" and "ЭББ".
const char* kFantom = R"([
[null, "", 0, 0], [null, "", 1, 0], [null, "", 2, 0],
[1, "Слово", 0, 1, 1, 1, "ЫАБ", 0, 0, "h", 5, "ЫАА", "ЭББ"]
])";

// Reads the box's fill colour back as the constants' own type, so tests can compare it straight
// with kLocked and the like. On a picture cell the same field is the tint laid over the picture.
C colourOf(const Cells::Cell& v) {
    const auto& c = v.getView()->fill.color;
    return {c.r, c.g, c.b, c.a};
}

// One table row for the state test: the puzzle text and builder set give the model, make turns it
// into a view, and the rest is what that view must show. make returns the base CellPtr so one loop
// can drive every variant.
struct Variant {
    const char* name;
    const char* json;
    bool fantom;
    std::function<Cells::CellPtr(app::model::Cell&, const d::GroupPtr&)> make;
    // Column 1 spans S to 2S, so a one-cell view has its centre at 1.5 * S; the 2 x 2 picture
    // spans S to 3S and centres at 2 * S. One number serves both axes because column and row are
    // equal.
    double home;  // getOriginalX and Y
    // Expected box colour after each state; nullopt: unchanged.
    std::array<std::optional<C>, 7> colours;
};

const C kLetterC = Const::SCANWORD_LETTER_CELL_COLOR, kHigh = Const::SCANWORD_HIGHLIGHT_CELL_COLOR,
        kCursor = Const::SCANWORD_CURSOR_CELL_COLOR, kLocked = Const::SCANWORD_LOCKED_CELL_COLOR,
        kQuestion = Const::SCANWORD_QUESTION_CELL_COLOR, kYellow = Const::SCANWORD_HIGHLIGHT_QCELL_COLOR,
        kWhite{1, 1, 1};

// Each colour list is indexed by state number, so slot 0 is only padding and slots 1 to 6 are
// read. Letter, for example, goes letter colour, highlight, cursor, then locked for 4, 5 and 6,
// while QuestionFantom's box keeps its colour throughout.
std::vector<Variant> variants() {
    return {
        {"Letter", kRow, false, [](auto& c, auto& g) { return Cells::Letter::create(c, g); }, 1.5 * S,
         {std::nullopt, kLetterC, kHigh, kCursor, kLocked, kLocked, kLocked}},
        {"LetterKeyword", kRow, false, [](auto& c, auto& g) { return Cells::LetterKeyword::create(c, g); }, 1.5 * S,
         {std::nullopt, kLetterC, std::nullopt, kCursor, kLocked, std::nullopt, std::nullopt}},
        {"Image", kPicture, false, [](auto& c, auto& g) { return Cells::Image::create(c, g); }, 2 * S,
         {std::nullopt, kWhite, std::nullopt, std::nullopt, kLocked, std::nullopt, std::nullopt}},
        {"LetterFantom", kFantom, true, [](auto& c, auto& g) { return Cells::LetterFantom::create(c, g); }, 1.5 * S,
         {std::nullopt, kLetterC, std::nullopt, std::nullopt, kLocked, kLocked, kLocked}},
        {"Question", kClue, false, [](auto& c, auto& g) { return Cells::Question::create(c, g); }, 1.5 * S,
         {std::nullopt, kQuestion, kYellow, std::nullopt, kLocked, std::nullopt, std::nullopt}},
        {"QuestionFantom", kClue, false, [](auto& c, auto& g) { return Cells::QuestionFantom::create(c, g); },
         1.5 * S, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
}

// Every puzzle above puts the cell under test at 0, 0 in its JSON, which the grid addresses as
// column 1, row 1.
app::model::Cell& modelFor(const Variant&, const Puzzle& p) { return *p.grid->getCell(1, 1); }

TEST(CellViews, EveryVariantAtColumnOneRowOneTakesTheSixStatesInAnyOrder) {
    engine::testing::Harness h;
    writePicture("p/pic.jpg", 8, 8, 200, 40, 40);
    // Rising, falling and mixed orders show that a state's colour does not depend on the one
    // before it, for instance that a letter box leaves the locked colour again at state 1.
    const int orders[][6] = {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 5, 1, 6, 2, 4}};
    for (const auto& v : variants()) {
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(v.name) + " from state " + std::to_string(order[0]));
            // Model, group and view are built anew for each order, since some changes outlive a
            // state: a two-candidate cell never leaves its locked form.
            Puzzle p = build(v.json, "p/", v.fantom);
            auto g = d::newGroup();
            auto& model = modelFor(v, p);
            auto view = v.make(model, g);
            EXPECT_EQ(view->getDataCell(), &model);
            EXPECT_EQ(view->getView().get(), view->rect.get());
            EXPECT_DOUBLE_EQ(view->getOriginalX(), v.home);
            EXPECT_DOUBLE_EQ(view->getOriginalY(), v.home);
            // The colour as built is the baseline, so a first state that should change nothing is
            // checked too.
            C last = colourOf(*view);
            for (int s : order) {
                view->setState(s);
                // An empty slot means the previous colour must survive. LetterKeyword in the order
                // 3, 5, 1, 6, 2, 4 expects cursor, cursor, letter, letter, letter, locked.
                const C want = v.colours[static_cast<size_t>(s)].value_or(last);
                const C got = colourOf(*view);
                EXPECT_NEAR(got.r, want.r, 1e-9) << "state " << s;
                EXPECT_NEAR(got.g, want.g, 1e-9) << "state " << s;
                EXPECT_NEAR(got.b, want.b, 1e-9) << "state " << s;
                last = got;
            }
            // These are the neighbours just outside the range 1 to 6; the colour must stay that of
            // the last valid state.
            view->setState(0);
            view->setState(7);
            EXPECT_EQ(colourOf(*view), last) << "a state outside the six changes nothing";
            g->removeSelf();
        }
    }
}

TEST(CellViews, LockedLetterKeepsBlackLetterAndPictureIsTinted) {
    engine::testing::Harness h;
    writePicture("p/pic.jpg", 8, 8, 200, 40, 40);
    Puzzle row = build(kRow);
    auto g = d::newGroup();
    // The letter is stored in the model before the view exists, which shows that create picks up
    // an already typed letter without a setText call.
    row.grid->getCell(1, 1)->asLetter()->setUserChar("Н");
    auto letter = Cells::Letter::create(*row.grid->getCell(1, 1), g);
    EXPECT_EQ(letter->text->text(), "Н");
    // All three locking states share one look for a plain letter: locked box, black text. The
    // two-candidate cell differs and turns its letter white.
    for (int s : {State::LOCK, State::LOCK_AND_SELECT, State::LOCK_AND_ACTIVE}) {
        letter->setState(s);
        EXPECT_EQ(colourOf(*letter), kLocked);
        EXPECT_EQ(letter->text->fill.color, d::Color::rgb(0, 0, 0));
    }

    Puzzle pic = build(kPicture);
    auto image = std::static_pointer_cast<Cells::Image>(Cells::Image::create(*pic.grid->getCell(1, 1), g));
    ASSERT_TRUE(image->hasPicture());
    EXPECT_EQ(image->getView()->fill.kind, d::Paint::Kind::Image);
    // The size comes from the 2 x 2 cells the clue covers, not from the 8 x 8 pixel file.
    EXPECT_DOUBLE_EQ(image->getView()->width(), 2 * S);
    image->setState(State::LOCK);
    EXPECT_EQ(image->getView()->fill.kind, d::Paint::Kind::Image) << "a tint keeps the picture";
    EXPECT_EQ(colourOf(*image), kLocked);
    // Setting a question text on a picture cell must not swap the picture for a plain fill.
    image->setTextQuestion("другое");
    EXPECT_EQ(image->getView()->fill.kind, d::Paint::Kind::Image);
}

TEST(CellViews, MissingOrBrokenPictureDrawsAnEmptyBoxThatStillWorks) {
    engine::testing::Harness h;
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"not a picture",
         [] {
             fs::create_directories(docs() / "p");
             std::ofstream(docs() / "p" / "pic.jpg") << "not a picture at all";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder before each case, so a good pic.jpg left there by earlier work cannot
        // be loaded instead.
        fs::remove_all(docs() / "p");
        c.prepare();
        Puzzle pic = build(kPicture);
        auto g = d::newGroup();
        g->x = 0;
        auto image = Cells::Image::create(*pic.grid->getCell(1, 1), g);
        EXPECT_FALSE(image->hasPicture());
        EXPECT_EQ(image->getView()->fill.kind, d::Paint::Kind::Solid);
        EXPECT_EQ(colourOf(*image), kWhite);
        image->setState(State::LOCK);
        EXPECT_EQ(colourOf(*image), kLocked);
        int heard = 0;
        // Adds one only when the event names this very view as its target, so the count checks the
        // target as well as the delivery.
        image->addTouchListener([&](Cells::CellTouchEvent& e) {
            heard += e.target == image.get();
            return true;
        });
        auto [cx, cy] = image->getView()->localToContent(0, 0);
        EXPECT_TRUE(h.tap(cx, cy));
        // One tap arrives as two touches, "began" and "ended".
        EXPECT_EQ(heard, 2);
        g->removeSelf();
    }
}

TEST(CellViews, TwoCandidateHalvesAndTheLockedForm) {
    engine::testing::Harness h;
    Puzzle p = build(kFantom, "p/", true);
    // The cast holds because the puzzle is built with the fantom cell builders, the true passed to
    // build.
    auto* model = static_cast<app::model::LetterFantom*>(p.grid->getCell(1, 1));
    // The cell is the first of the answer, so its candidates are the first letters of "ЫАА" and
    // "ЭББ".
    ASSERT_EQ(model->getUpperChar(), "Ы");
    ASSERT_EQ(model->getLowerChar(), "Э");
    auto g = d::newGroup();
    auto v = Cells::LetterFantom::create(*model, g);
    ASSERT_TRUE(v->upTriangle && v->downTriangle);
    EXPECT_EQ(v->upText->text(), "Ы");
    EXPECT_EQ(v->downText->text(), "Э");
    // The upper half is the top-left one: its text sits a quarter cell in.
    EXPECT_DOUBLE_EQ(v->upText->x, S + S / 4);
    EXPECT_DOUBLE_EQ(v->downText->y, S + 3 * S / 4);
    const d::Color locked{kLocked.r, kLocked.g, kLocked.b, 1}, white{1, 1, 1, 1}, black{0, 0, 0, 1};

    // Setting a candidate marks its half with the locked colour and a white letter and returns the
    // other half to black on white, so at most one half is marked. Text matching neither
    // candidate, empty or "Ж", leaves the marking alone.
    v->setText("Э");
    EXPECT_EQ(v->downTriangle->fill.color, locked);
    EXPECT_EQ(v->downText->fill.color, white);
    EXPECT_EQ(v->upTriangle->fill.color, white);
    EXPECT_EQ(v->upText->fill.color, black);
    v->setText("Ы");
    EXPECT_EQ(v->upTriangle->fill.color, locked);
    EXPECT_EQ(v->downTriangle->fill.color, white);
    v->setText("");
    EXPECT_EQ(v->upTriangle->fill.color, locked) << "the empty text leaves the marking";
    v->setText("Ж");
    EXPECT_EQ(v->upTriangle->fill.color, locked);

    // Taps propose the candidates in turn.
    std::vector<std::string> proposed;
    // Not every touch carries a letter: two taps send four touches but yield two proposals.
    v->addTouchListener([&](Cells::CellTouchEvent& e) {
        if (e.letter) proposed.push_back(*e.letter);
        return true;
    });
    auto [cx, cy] = v->getView()->localToContent(0, 0);
    h.tap(cx, cy);
    // The next proposal follows the letter stored in the model, not the marked half. With nothing
    // stored the first tap offers "Ы" although that half is already marked; once "Ы" is stored the
    // second offers "Э".
    model->setUserChar("Ы");
    h.tap(cx, cy);
    EXPECT_EQ(proposed, (std::vector<std::string>{"Ы", "Э"}));

    v->setState(State::LOCK_AND_ACTIVE);
    EXPECT_TRUE(v->isLockedForm());
    // Locking drops both halves and their texts for one ordinary text, so code that touches upText
    // or its siblings must expect them to be null afterwards.
    EXPECT_FALSE(v->upText || v->downText || v->upTriangle || v->downTriangle);
    ASSERT_TRUE(v->text);
    EXPECT_EQ(v->text->text(), "Ы") << "the right letter";
    EXPECT_EQ(v->text->fill.color, white);
    // The child count is taken after the change of form, to show that locking again adds no second
    // text and that clearing does not bring the halves back.
    const int children = g->numChildren();
    v->setState(State::LOCK);
    v->setState(State::CLEAR);
    EXPECT_TRUE(v->isLockedForm()) << "the locked form is for good";
    EXPECT_EQ(g->numChildren(), children);
}

TEST(CellViews, LetterShowsAtOnceOrPopsInFourHundredMilliseconds) {
    engine::testing::Harness h;
    Puzzle p = build(kRow);
    auto g = d::newGroup();
    auto v = Cells::Letter::create(*p.grid->getCell(1, 1), g);
    EXPECT_EQ(v->text->text(), "");
    EXPECT_DOUBLE_EQ(v->text->fontSize(), 0.6 * S);
    // No options and an explicit false must act alike: the letter is at full size with no time
    // passing.
    for (auto options : {std::optional<Cells::TextOptions>{}, std::optional<Cells::TextOptions>{{false}}}) {
        v->setText("А", options);
        EXPECT_EQ(v->text->text(), "А");
        EXPECT_DOUBLE_EQ(v->text->xScale, 1);
    }
    v->setText("Б", Cells::TextOptions{true});
    EXPECT_EQ(v->text->text(), "Б");
    EXPECT_NEAR(v->text->xScale, 0.01, 1e-9);
    h.advance(200);
    EXPECT_GT(v->text->xScale, 0.05);
    // The bound lies above 1, which leaves room for the pop to overshoot its final size on the
    // way.
    EXPECT_LT(v->text->xScale, 1.2);
    // 200 + 250 = 450 ms, past the 400 ms pop, so the scale must have settled at exactly 1.
    h.advance(250);
    EXPECT_DOUBLE_EQ(v->text->xScale, 1);
    EXPECT_DOUBLE_EQ(v->text->yScale, 1);
    // A letter typed during the pop shows at once, at full size.
    v->setText("В", Cells::TextOptions{true});
    h.advance(100);
    v->setText("Г");
    // Brings the clock to 500 ms after "В" began, beyond the end of its pop, so nothing left of
    // that animation may have disturbed the size of "Г".
    h.advance(400);
    EXPECT_DOUBLE_EQ(v->text->xScale, 1);
}

TEST(CellViews, ListenerSeesTheCellViewAndItsAnswerStopsTheTouch) {
    engine::testing::Harness h;
    Puzzle p = build(kRow);
    auto g = d::newGroup();
    auto v = Cells::Letter::create(*p.grid->getCell(2, 1), g);
    std::vector<std::string> phases;
    int behind = 0;
    // A large rectangle behind the cell counts the touches that get past it. The order matters: it
    // goes to the back and the cell's group to the front, so the cell is asked first.
    auto under = d::newRect(nullptr, 0, 0, 1000, 1000);
    under->toBack();
    under->addTouchListener([&](const d::TouchEvent&) { return ++behind, true; });
    g->toFront();
    // Captured by reference, so the same listener can be switched from stopping touches to passing
    // them on.
    bool answer = true;
    v->addTouchListener([&](Cells::CellTouchEvent& e) {
        EXPECT_EQ(e.target, v.get());
        EXPECT_EQ(e.target->getDataCell()->getX(), 2);
        phases.push_back(e.touch.phase);
        return answer;
    });
    auto [cx, cy] = v->getView()->localToContent(0, 0);
    h.tap(cx, cy);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(behind, 0);
    answer = false;
    h.tap(cx, cy);
    EXPECT_EQ(behind, 2) << "a false answer lets the touch go on";
    int taps = 0;
    // Taps come through their own listener, one event per tap instead of two phases, and still
    // arrive while the touch listener answers false.
    v->addTapListener([&](Cells::CellTapEvent& e) { return taps += e.target == v.get(), true; });
    h.tap(cx, cy);
    EXPECT_EQ(taps, 1);
}

TEST(CellViews, RectColourForms) {
    engine::testing::Harness h;
    writePicture("p/pic.jpg", 8, 8, 10, 200, 10);
    Puzzle p = build(kRow);
    Puzzle pic = build(kPicture);
    auto g = d::newGroup();
    auto v = Cells::Letter::create(*p.grid->getCell(1, 1), g);
    // A colour given without alpha is drawn opaque; the next call shows that an explicit alpha is
    // kept.
    v->setRectColor(C{0.2, 0.3, 0.4});
    EXPECT_EQ(v->getView()->fill.color, d::Color::rgb(0.2, 0.3, 0.4, 1));
    v->setRectColor(C{0.2, 0.3, 0.4, 0.5});
    EXPECT_DOUBLE_EQ(v->getView()->fill.color.a, 0.5);
    v->setRectColor(d::gradientPaint({1, 0, 0, 1}, {0, 0, 1, 1}));
    EXPECT_EQ(v->getView()->fill.kind, d::Paint::Kind::Gradient);
    // This form is drawn by a generator effect on the box, so it is checked through effect and not
    // through the fill kind.
    v->setRectColor(Cells::LinearGradient{{1, 0, 0}, {0, 0, 1}, 0.2, 0.8});
    ASSERT_TRUE(v->getView()->effect);
    EXPECT_EQ(v->getView()->effect->name, "generator.linearGradient");
    auto image = Cells::Image::create(*pic.grid->getCell(1, 1), g);
    // A picture cell treats a gradient differently from the letter above: the image stays as the
    // fill and only its tint changes.
    image->setRectColor(d::gradientPaint({1, 0, 0, 1}, {0, 0, 1, 1}));
    EXPECT_EQ(image->getView()->fill.kind, d::Paint::Kind::Image);
    EXPECT_EQ(image->getView()->fill.color, d::Color::rgb(1, 1, 1, 0.5)) << "the picture at half opacity";
}

}  // namespace
