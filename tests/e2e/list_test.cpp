// A demo puzzle solved in the list of clues through the real start, the real
// play presenter and touches alone: a tap on a letter box, a tap on the
// on-screen key found by its label, until the hints-granted window.
#include <gtest/gtest.h>

#include "E2e.h"
#include "Presenter/WordSuggestionPresenter.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "Overlay/zoomImage.h"
#include "Presenter/ScanwordPresenter.h"
#include "View/Scanword/SceneGrid.h"
#include "View/Scanword/SceneQuestionsList.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Utf8.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "onScreenKeyboard.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace d = engine::display;
namespace P = ScanwordPresenter;
namespace SQL = View::Scanword::SceneQuestionsList;
using engine::Value;

namespace {

// The feed is not part of this build yet: a stand-in that pushes itself on the
// back stack when it shows, as the feed does.
void registerFeedStandIn() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (scene::isRegistered(home) && !e2e::standIns().count(home)) return;
    scene::Handlers h;
    h.show = [](scene::Scene&, const scene::SceneEvent& e) {
        if (e.phase == "will") backEvent::addToStack();
    };
    scene::registerScene(home, h);
    e2e::standIns().insert(home);
}

// The app started on the served demo content with the feed stand-in, the demo
// issue unpacked. Wrap in ASSERT_NO_FATAL_FAILURE.
void startOnTheServedDemo(const devserver::DevServer& content, engine::testing::Harness& h) {
    Const::resetSettings();
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    e2e::registerAppScenes();
    registerFeedStandIn();
    e2e::startWithTheDemoIssue(h);
}

// The on-screen key whose label reads the letter.
d::Ptr keyLabelled(const std::string& letter) {
    for (const auto& k : keyboard()->keys())
        if (k->label->text() == letter) return k->label;
    return nullptr;
}

}  // namespace

// Solves the puzzle in the folder in the list: each letter by a tap on its box,
// then a tap on the on-screen key (or, physical, the letter typed on the
// computer's keyboard).
void solveInList(const std::string& folder, bool physical) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    e2e::ErrorRecorder errors;
    ASSERT_NO_FATAL_FAILURE(startOnTheServedDemo(content, h));
    const Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    ASSERT_TRUE(row.isObject()) << folder << " not in the served catalogue";
    ConfigManager::addHints(3 - ConfigManager::getHints());
    ConfigManager::setSuggestion(0);  // the word-suggestion window past half the words has its own test
    ConfigManager::save();

    scene::Options o;
    o.params = Value::object({{"scanword_id", row.get("id").asInt()}, {"pathToScanword", folder}});
    scene::gotoScene(SQL::kSceneName, o);
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == SQL::kSceneName && h.overlay().empty(); }, 5000));
    auto list = SQL::current();
    ASSERT_TRUE(list);
    ASSERT_FALSE(P::isLoadFailed());
    ASSERT_TRUE(d::touch::isMultitouch());
    auto* grid = P::gridManager()->getGridData();
    const int total = static_cast<int>(grid->getQuestionsList().size());

    // Every unsolved clue in list order: its boxes, each letter by a box tap and a key tap.
    int keyTaps = 0;
    for (auto* q : grid->getQuestionsList()) {
        if (h.overlay() == "View.Win.HintsGranted") break;
        for (auto* letter : q->getLettersCells()) {
            if (letter->isLock()) continue;
            const auto* entry = list->entryAt(letter->getX(), letter->getY());
            ASSERT_TRUE(entry) << q->getQuestionTextLine();
            std::shared_ptr<View::Scanword::QuestionsList::LetterQuestionsList> box;
            for (const auto& b : entry->boxes)
                if (b->getQuestionData() == q) box = b;
            ASSERT_TRUE(box);
            // The player scrolls the row to the top of the list before touching it.
            engine::widget::ScrollToOptions so;
            so.y = -(box->getOriginalY() - 30);
            so.time = 0;
            list->list->scrollToPosition(so);
            h.advance(20);
            // Past half the words the suggestion window offers itself once: the
            // player closes it, and the next box tap brings the keyboard back.
            if (h.overlay() == "Overlay.wordSuggestion") {
                engine::display::TouchEvent ended;
                ended.phase = "ended";
                WordSuggestionPresenter::onTouchClose(ended);
                h.advance(400);
                ASSERT_EQ(h.overlay(), "");
            }
            ASSERT_TRUE(h.tap(box->getView())) << q->getQuestionTextLine();
            h.advance(120);
            if (h.overlay() == Overlay::zoomImage::kSceneName) {
                // A picture clue opens its picture first; a tap closes it and the keyboard comes back.
                h.advance(400);
                h.tap(160, 284);
                ASSERT_TRUE(h.runUntil([&] { return h.overlay().empty(); }, 2000));
                h.advance(200);
            }
            ASSERT_EQ(keyboard()->getStatus(), "show") << "overlay: " << h.overlay() << " clue: " << q->getQuestionTextLine();
            if (physical) {
                ASSERT_TRUE(h.pressKey(engine::data::utf8::lower(letter->getRightChar()),
                                       engine::data::utf8::lower(letter->getRightChar())));
            } else {
                auto key = keyLabelled(letter->getRightChar());
                ASSERT_TRUE(key) << letter->getRightChar();
                ASSERT_TRUE(h.tap(key));
            }
            ++keyTaps;
            h.advance(40);
            // A Ё shows as Е once its word is solved, as on the grid.
            const bool shownAsYe = letter->getRightChar() == "Ё" && letter->isLock();
            EXPECT_EQ(box->text->text(), shownAsYe ? "Е" : letter->getRightChar());
            if (h.overlay() == "View.Win.HintsGranted") break;
        }
        if (h.overlay() != "View.Win.HintsGranted") {
            EXPECT_TRUE(q->isLock()) << q->getQuestionTextLine();
        }
    }
    ASSERT_TRUE(h.runUntil([&] { return h.overlay() == "View.Win.HintsGranted"; }, 3000));
    EXPECT_GT(keyTaps, total);
    EXPECT_EQ(list->solvedCount->text(), "(" + std::to_string(total) + ")");
    EXPECT_EQ(list->unsolvedCount->text(), "(0)");
    EXPECT_TRUE(P::isCompleted());
    EXPECT_EQ(ScanwordStorage::getScanwordDataByScanwordPath(folder).get("percent").asInt(), 100);
    EXPECT_TRUE(errors.messages.empty()) << errors.joined();
    h.advance(600);
    EXPECT_EQ(keyboard()->getStatus(), "hide") << "hidden at the win";
    EXPECT_TRUE(h.findByText("ВАМ НАЧИСЛЕНО"));
    if (!physical) {
        EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "list-solved-win.png").string()));
    }
}

TEST(ListToTheEnd, ADemoPuzzleSolvedInTheListByTouches) { solveInList("1001/5002/", false); }

TEST(ListToTheEnd, ADemoPuzzleSolvedInTheListByTheComputersKeyboard) { solveInList("1001/5003/", true); }

// Typing that stays reliable in the list, with the real presenter, judged by
// the letters that land in the puzzle.
TEST(ListTyping, ReliabilityWithTheRealPresenter) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    ASSERT_NO_FATAL_FAILURE(startOnTheServedDemo(content, h));
    const std::string folder = "1001/5001/";
    const Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    ASSERT_TRUE(row.isObject());
    scene::Options o;
    o.params = Value::object({{"scanword_id", row.get("id").asInt()}, {"pathToScanword", folder}});
    scene::gotoScene(SQL::kSceneName, o);
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == SQL::kSceneName && h.overlay().empty(); }, 5000));
    auto list = SQL::current();
    auto* grid = P::gridManager()->getGridData();
    // The first clue with three open letters in a row.
    app::model::Question* q = nullptr;
    for (auto* c : grid->getQuestionsList()) {
        int open = 0;
        for (auto* l : c->getLettersCells()) open += !l->isLock();
        if (open == c->getCountLetters() && open >= 3) {
            q = c;
            break;
        }
    }
    ASSERT_TRUE(q);
    auto boxOf = [&](int i) {
        auto* l = q->getLetterCellByIndex(i);
        for (const auto& b : list->entryAt(l->getX(), l->getY())->boxes)
            if (b->getQuestionData() == q) return b;
        return std::shared_ptr<View::Scanword::QuestionsList::LetterQuestionsList>();
    };
    auto keyAt = [&](const std::string& letter) {
        auto b = keyLabelled(letter)->contentBounds();
        return std::pair{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    };
    auto typed = [&] {
        std::string s;
        for (auto* l : q->getLettersCells()) s += l->getUserChar().empty() ? "." : l->getUserChar();
        return s;
    };
    // Empties the clue with the delete key and puts the cursor on its first box.
    auto start = [&] {
        for (int i = q->getCountLetters(); i >= 1; --i) {
            h.tap(boxOf(1)->getView());
            h.advance(50);
            if (q->getLetterCellByIndex(1)->getUserChar().empty()) break;
            auto [dx, dy] = [&] {
                auto b = keyboard()->findKey(onScreenKeyboard::DELETE)->group->contentBounds();
                return std::pair{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
            }();
            for (int k = 0; k < q->getCountLetters(); ++k) {
                h.touch("began", dx, dy);
                h.touch("ended", dx, dy);
            }
        }
        engine::widget::ScrollToOptions so;
        so.y = -(boxOf(1)->getOriginalY() - 30);
        so.time = 0;
        list->list->scrollToPosition(so);
        h.advance(20);
        h.tap(boxOf(1)->getView());
        h.advance(150);
    };
    const std::string a = q->getLetterCellByIndex(1)->getRightChar(), b = q->getLetterCellByIndex(2)->getRightChar(),
                      c = q->getLetterCellByIndex(3)->getRightChar();
    std::string rest(static_cast<size_t>(q->getCountLetters() - 3), '.');

    start();
    {
        SCOPED_TRACE("two overlapping fingers");
        auto [ax, ay] = keyAt(a);
        auto [bx, by] = keyAt(b);
        h.touch("began", ax, ay, 1);
        h.touch("began", bx, by, 2);
        h.touch("ended", ax, ay, 1);
        h.touch("ended", bx, by, 2);
        h.advance(50);
        EXPECT_EQ(typed(), a + b + "." + rest);
    }
    start();
    {
        SCOPED_TRACE("three fingers, a cancelled one and a release off the key");
        auto [ax, ay] = keyAt(a);
        auto [bx, by] = keyAt(b);
        auto [cx, cy] = keyAt(c);
        h.touch("began", ax, ay, 1);
        h.touch("began", bx, by, 2);
        h.touch("began", cx, cy, 3);
        h.touch("ended", ax, ay, 1);
        h.touch("moved", bx, by - 200, 2);
        h.touch("ended", bx, by - 200, 2);
        h.touch("cancelled", cx, cy, 3);
        h.advance(50);
        EXPECT_EQ(typed(), a + b + "." + rest);
    }
    start();
    {
        SCOPED_TRACE("taps 30 ms apart");
        for (const auto& k : {a, b, c}) {
            auto [x, y] = keyAt(k);
            h.touch("began", x, y);
            h.advance(15);
            h.touch("ended", x, y);
            h.advance(15);
        }
        EXPECT_EQ(typed(), a + b + c + rest);
    }
}

// A demo puzzle solved on the grid: each letter by a tap on its cell and a tap
// on the on-screen key found by its label (or the computer's keyboard).
void solveOnGrid(const std::string& folder, bool physical) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    e2e::ErrorRecorder errors;
    ASSERT_NO_FATAL_FAILURE(startOnTheServedDemo(content, h));
    const Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    ASSERT_TRUE(row.isObject());
    ConfigManager::setSuggestion(0);
    ConfigManager::save();
    scene::Options o;
    o.params = Value::object({{"scanword_id", row.get("id").asInt()}, {"pathToScanword", folder}});
    scene::gotoScene(View::Scanword::SceneGrid::kSceneName, o);
    ASSERT_TRUE(h.runUntil(
        [&] { return h.currentScene() == View::Scanword::SceneGrid::kSceneName && h.overlay().empty(); }, 5000));
    h.advance(500);
    auto view = View::Scanword::SceneGrid::parts().grid;
    ASSERT_TRUE(view);
    auto* grid = P::gridManager()->getGridData();
    for (auto* q : grid->getQuestionsList()) {
        if (h.overlay() == "View.Win.HintsGranted") break;
        for (auto* letter : q->getLettersCells()) {
            if (letter->isLock()) continue;
            // The keyboard hides by its own key, so that no cell lies under it.
            if (keyboard() && keyboard()->getStatus() == "show") {
                auto hide = keyboard()->findKey(onScreenKeyboard::HIDEKEYBOARD);
                ASSERT_TRUE(h.tap(hide->group));
                h.advance(150);
            }
            auto* cell = view->getCell(letter->getX(), letter->getY());
            ASSERT_TRUE(h.tap(cell->getView())) << q->getQuestionTextLine();
            h.advance(300);
            ASSERT_TRUE(keyboard());
            ASSERT_EQ(keyboard()->getStatus(), "show");
            if (physical) {
                ASSERT_TRUE(h.pressKey(engine::data::utf8::lower(letter->getRightChar()),
                                       engine::data::utf8::lower(letter->getRightChar())));
            } else {
                auto key = keyLabelled(letter->getRightChar());
                ASSERT_TRUE(key) << letter->getRightChar();
                ASSERT_TRUE(h.tap(key));
            }
            h.advance(40);
            EXPECT_EQ(letter->getUserChar(), letter->getRightChar());
            if (h.overlay() == "View.Win.HintsGranted") break;
        }
    }
    ASSERT_TRUE(h.runUntil([&] { return h.overlay() == "View.Win.HintsGranted"; }, 3000));
    EXPECT_TRUE(P::isCompleted());
    EXPECT_EQ(ScanwordStorage::getScanwordDataByScanwordPath(folder).get("percent").asInt(), 100);
    EXPECT_TRUE(errors.messages.empty()) << errors.joined();
}

TEST(GridToTheEnd, ADemoPuzzleSolvedOnTheGridByTouches) { solveOnGrid("1001/5001/", false); }

TEST(GridToTheEnd, ADemoPuzzleSolvedOnTheGridByTheComputersKeyboard) { solveOnGrid("1001/5003/", true); }
