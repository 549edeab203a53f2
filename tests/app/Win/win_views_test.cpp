// The win feedback views driven as a player would: stars, the comment box,
// the answer list and its "ДАЛЕЕ", the proposal box and typed keys.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include "Model/Settings/ConfigManager.h"
#include "Presenter/Win/MarkAndComment.h"
#include "Presenter/Win/SelectQuestion.h"
#include "SQLiteHelper.h"
#include "View/Win/ProposeQuestion.h"
#include "View/Win/WinMarkAndComment.h"
#include "View/Win/WinQuestion.h"
#include "app/CatalogFixture.h"
#include "app/ServicesFixture.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/widget/NativeViews.h"
#include "engine/widget/Switch.h"
#include "func.h"

using engine::Value;
namespace fs = std::filesystem;
namespace sc = engine::scene;

namespace {

// Runs the real views on a stage with the loopback server behind them. Tests act through taps and
// typed text, then look at the stage, the presenters and what the server received.
class WinViewTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        fs::create_directories(docs());
        ASSERT_TRUE(catalog().open((docs() / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 3, 1);
        game->addUser({"7", "Аня", "h+/="});
        // A scene must be registered before it can be opened by name. The empty Play scene gives
        // the overlays something to lie over.
        View::Win::WinMarkAndComment::registerScene();
        View::Win::WinQuestion::registerScene();
        View::Win::ProposeQuestion::registerScene();
        sc::registerScene("Play", sc::Handlers{});
        sc::gotoScene("Play");
    }
    fs::path docs() const { return dir / "data" / "Documents"; }
    // Opened as the win chain opens its views.
    void open(const std::string& name, Value params) {
        sc::Options o;
        o.effect = "zoomOutInFade";
        o.time = 300;
        o.isModal = true;
        o.params = std::move(params);
        sc::showOverlay(name, o);
        // The opening effect takes 300 ms. Waiting 400 lets it finish, so taps and measured
        // positions refer to the window at rest.
        engine::runtime().advance(400);
    }
    // Returns a word instead of failing when the star is absent or is no image, so the comparison
    // in the test fails and prints it.
    std::string starPath(int id) {
        auto s = std::dynamic_pointer_cast<engine::display::ImageObject>(h.findById(std::to_string(id)));
        return s ? s->path() : "missing";
    }
    // Screenshots to look at, next to the built resources.
    void shoot(const std::string& name) {
        // The folder lies beside the resource folder, not in it, so pictures do not mix with the
        // resources.
        fs::path d = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                     "screenshots" / "win";
        fs::create_directories(d);
        EXPECT_TRUE(h.screenshot((d / (name + ".png")).string()));
    }
    engine::testing::Harness h;  // finding and tapping on the stage of the current runtime
};

}  // namespace

TEST_F(WinViewTest, StarsCommentBoxAndLeavingTheMarkScreen) {
    signIn();
    open(View::Win::WinMarkAndComment::kSceneName, Value::object({{"scanword_id", 2}}));
    ASSERT_TRUE(h.findById("3"));
    h.tap(h.findById("3"));
    // The "default" picture is the filled star. A tap on star 3 fills 1, 2 and 3 and leaves 4 and
    // 5 empty.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(starPath(i) == "Images/star_mark-default.png", i <= 3) << i << " " << starPath(i);
    // A tap on a lower star takes the higher ones back, so the mark can be reduced as well as
    // raised.
    h.tap(h.findById("1"));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(starPath(i) == "Images/star_mark-default.png", i == 1) << i;
    EXPECT_EQ(MarkAndComment::mark(), 1);

    // Typing in the box scrolls the window so the box sits at 40 % of the screen.
    auto box = View::Win::WinMarkAndComment::commentBox();
    ASSERT_TRUE(box);
    engine::native::typeInto(*box, "Интересный");
    const auto& m = engine::display::screen();
    auto [bx, by] = box->localToContent(0, 0);
    (void)bx;
    // Dividing the height by 2.5 gives the 40 %. The origin is subtracted because the visible
    // screen may begin above or below content coordinate 0.
    EXPECT_NEAR(by - m.screenOriginY(), m.actualContentHeight() / 2.5, 1.0);
    // This last tap raises the mark from 1 to 3, and the final check expects only the 3 at the
    // server.
    h.tap(h.findById("3"));
    shoot("mark-three-stars-and-comment");

    // The comment is read at hide "will"; after "did" the box is gone.
    auto scene = std::dynamic_pointer_cast<MarkAndComment::IView>(sc::getScene(View::Win::WinMarkAndComment::kSceneName));
    ASSERT_TRUE(scene);
    sc::hideOverlay(true, "zoomOutInFade", 300);
    EXPECT_EQ(scene->getCommentBoxText(), "Интересный") << "still there while it hides";
    // The hide takes 300 ms, so by now its "did" phase has passed and the box has been removed.
    engine::runtime().advance(400);
    EXPECT_EQ(scene->getCommentBoxText(), "");
    EXPECT_FALSE(View::Win::WinMarkAndComment::commentBox());
    ASSERT_TRUE(settle(3));
    std::lock_guard<std::mutex> lock(game->mu);
    ASSERT_EQ(game->comments["2"].size(), 1u);
    EXPECT_EQ(func::decodeFromBase64(game->comments["2"][0]["comment"].get<std::string>()), "Интересный");
    // Stars were tapped three times with 3, 1 and 3, but one mark arrives: taps only change the
    // choice, and leaving sends it.
    EXPECT_EQ(game->marks["2"], std::vector<int>{3});
}

TEST_F(WinViewTest, TheAnswerListOffersItsItemsAndOneChoice) {
    std::string json = "[";
    // Twelve answers are more than the ten the list shows without scrolling. Numbering from 10
    // keeps two digits in every name, so sorting by bytes leaves them in the order written.
    for (int i = 0; i < 12; ++i)
        json += std::string(i ? "," : "") + "[1, \"Подсказка " + std::to_string(i) + "\", 3, 4, 5, 6, \"СЛОВО" +
                std::to_string(10 + i) + "\"]";
    json += "]";
    fs::create_directories(docs() / "issue1/2");
    std::ofstream(docs() / "issue1/2/data.json") << json;
    int nexts = 0;
    open(View::Win::WinQuestion::kSceneName,
         Value::object({{"scanword_id", 2}, {"listener", Value([&](const engine::Array&) {
                                                  ++nexts;
                                                  return Value();
                                              })}}));
    // The long list opens scrolled down by at most (12 - 10) x 30.
    auto list = View::Win::WinQuestion::list();
    ASSERT_TRUE(list);
    // The content position is negative when the list is scrolled down. Two rows too many at 30
    // each allow -60 at the most, and -1 as the upper bound proves that it moved at all.
    const double y = list->getContentPosition().second;
    EXPECT_LE(y, -1);
    EXPECT_GE(y, -60);

    // "ДАЛЕЕ" does nothing before a choice.
    EXPECT_FALSE(h.findById("win:next"));
    EXPECT_TRUE(h.tapText("ДАЛЕЕ"));
    EXPECT_EQ(nexts, 0);

    auto first = h.findById("СЛОВО10 - Подсказка 0", false);
    auto second = h.findById("СЛОВО11 - Подсказка 1", false);
    ASSERT_TRUE(first && second);
    // The list opened scrolled down, so it is brought back to the top to put the first two rows
    // where a tap can reach them.
    list->scrollToPosition({0.0, 0.0, 0, {}});
    engine::runtime().advance(50);
    h.tap(first);
    ASSERT_TRUE(h.findById("win:next"));
    auto scene = std::dynamic_pointer_cast<SelectQuestion::IView>(sc::getScene(View::Win::WinQuestion::kSceneName));
    EXPECT_EQ(scene->getSelectedWord().value_or(""), "СЛОВО10 - Подсказка 0");
    // Choosing another row switches the first one off, so at most one answer is selected.
    h.tap(second);
    EXPECT_EQ(scene->getSelectedWord().value_or(""), "СЛОВО11 - Подсказка 1");
    EXPECT_FALSE(std::static_pointer_cast<engine::widget::Switch>(first)->isOn());
    shoot("answer-list-with-a-choice");
    h.tap(h.findById("win:next"));
    EXPECT_EQ(nexts, 1);
    // The screen was opened without earlier picks, so the choice is stored as the worst clue.
    EXPECT_EQ(SelectQuestion::questionData().get("worst").asText(), "СЛОВО11 - Подсказка 1");
}

TEST_F(WinViewTest, TheProposalBoxTakesTheWindowsKeysAndGoesAtHide) {
    open(View::Win::ProposeQuestion::kSceneName,
         Value::object({{"scanword_id", 2}, {"questionData", Value::object({{"worst", "ЁЖ - Колючий Зверь"}})}}));
    // Only the capitals of the pick appear: "ЁЖ - Колючий Зверь" gives ЁЖ.
    EXPECT_TRUE(h.findByText("К СЛОВУ ЁЖ"));
    auto box = View::Win::ProposeQuestion::textBox();
    ASSERT_TRUE(box);
    engine::native::setKeyboardFocus(box.get());
    int heardByApp = 0;
    // This listener claims every key it hears. A count of 0 therefore shows that the focused box
    // takes the keys before the app's listeners.
    engine::runtime().addKeyListener([&](const engine::KeyEvent&) {
        ++heardByApp;
        return true;
    });
    for (const char* ch : {"д", "а"}) engine::native::dispatchKey({ch, "down", ch});
    EXPECT_EQ(box->text, "да");
    EXPECT_EQ(heardByApp, 0);
    shoot("proposal");
    sc::hideOverlay(false, "zoomOutInFade", 300);
    // No time has passed since the hide was asked for, so the box goes at its start and does not
    // wait for the 300 ms effect. The test's own pointer keeps the object alive for the next
    // check.
    EXPECT_FALSE(View::Win::ProposeQuestion::textBox()) << "gone as the hide begins";
    EXPECT_TRUE(box->isRemoved());
    engine::runtime().advance(400);
}

// The answer choice and the own-clue screens: a still cup, 25 % of the window
// high, over a rays group that holds no item; on the answer choice the buttons
// stand one control height below the list, and every answer row is as tall as
// its text, so a three-line answer overlaps no neighbour.
TEST_F(WinViewTest, TheCupStandsStillAndTheAnswerRowsTakeTheirTextsHeight) {
    const std::string three = "Очень длинное описание слова, которое никак не помещается в одну строку списка "
                              "ответов и занимает целых три строки";
    const std::string json = "[[1, \"Подсказка\", 3, 4, 5, 6, \"СЛОВО\"], [2, \"" + three +
                             "\", 3, 4, 5, 6, \"ДЛИННОЕ\"], [3, \"Ещё\", 3, 4, 5, 6, \"КОРОТКО\"]]";
    fs::create_directories(docs() / "issue1/2");
    std::ofstream(docs() / "issue1/2/data.json") << json;
    // The window takes 90 % of the content height, so the cup is expected at 0.25 x 0.9 = 0.225 of
    // it.
    const double windowH = 0.9 * engine::display::screen().contentHeight;
    for (const char* name : {View::Win::WinQuestion::kSceneName, View::Win::ProposeQuestion::kSceneName}) {
        SCOPED_TRACE(name);
        // With a worst pick passed in, the answer list opens to ask for the best one. The same
        // parameters serve the own-clue screen.
        open(name, Value::object({{"scanword_id", 2}, {"questionData", Value::object({{"worst", "ЁЖ - Зверь"}})}}));
        auto cup = h.find([](const engine::display::DisplayObject& o) {
            auto* img = dynamic_cast<const engine::display::ImageObject*>(&o);
            return img && img->path().find("win-cup.png") != std::string::npos;
        });
        ASSERT_TRUE(cup);
        const double at = cup->contentBounds().yMax - cup->contentBounds().yMin;
        EXPECT_NEAR(at, 0.25 * windowH, 0.5);
        // The height is measured again after 3.5 seconds with a far tighter tolerance, so even a
        // slow growth would show.
        engine::runtime().advance(3500);
        EXPECT_NEAR(cup->contentBounds().yMax - cup->contentBounds().yMin, at, 1e-6) << "the cup does not grow";
        if (std::string(name) == View::Win::WinQuestion::kSceneName) {
            auto list = View::Win::WinQuestion::list();
            ASSERT_TRUE(list);
            const double listBottom = list->contentBounds().yMax + 5;
            auto skip = h.findById("win:skip");
            ASSERT_TRUE(skip);
            const auto b = skip->contentBounds();
            // The centre of the skip button is measured, 32 units below the bottom of the list.
            EXPECT_NEAR((b.yMin + b.yMax) / 2, listBottom + 32, 0.5);
            std::vector<engine::display::Rect> rows;
            // The long answer is looked up by its beginning only, since its text may be broken
            // into lines.
            for (const char* row : {"СЛОВО - Подсказка", "ДЛИННОЕ - ", "КОРОТКО - Ещё"}) {
                auto t = h.findTextContaining(row, false);
                ASSERT_TRUE(t) << row;
                rows.push_back(t->contentBounds());
            }
            // The bound is 2.5 heights instead of 3, which leaves room for line spacing but still
            // rules out two lines.
            EXPECT_GT(rows[1].yMax - rows[1].yMin, 2.5 * (rows[0].yMax - rows[0].yMin)) << "three lines";
            // The list is in its own order: compare the rows from the top.
            std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
            // Once sorted, comparing neighbours is enough: if no row reaches into the next, no two
            // rows overlap.
            for (size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_LE(rows[i].yMax, rows[i + 1].yMin) << "row " << i;
            shoot("answer-list-three-line-row");
        } else {
            shoot("own-clue-still-cup");
        }
        sc::hideOverlay();
        // The overlay must be gone before the next one opens, or the search for the cup could find
        // the old window's.
        engine::runtime().advance(600);
    }
}
