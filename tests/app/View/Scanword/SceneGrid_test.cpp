// The grid play scene's own parts: the folding menu, the popups, the grid
// column of the play-screen contract and the physical keys; then a demo puzzle
// played on the real scene with the real presenter.
#include <gtest/gtest.h>

#include <functional>

#include "Libs/PopupMessage.h"
#include "Libs/Zoom.h"
#include "View/Scanword/Grid/ZoomGridBordersController.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/ScanwordPresenter.h"
#include "SQLiteHelper.h"
#include "Scenes.h"
#include "View/Scanword/MenuBar.h"
#include "View/Scanword/PopupsScanword.h"
#include "View/Scanword/SceneGrid.h"
#include "app/CatalogFixture.h"
#include "app/ReadableText.h"
#include "backEvent.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "engine/native/Native.h"
#include "onScreenKeyboard.h"

namespace fs = std::filesystem;
namespace display = engine::display;
namespace scene = engine::scene;
namespace P = ScanwordPresenter;
using engine::Value;
using View::Scanword::MenuBar;
using View::Scanword::PopupsScanword;
namespace Borders = View::Scanword::Grid::ZoomGridBordersController;

namespace {

std::shared_ptr<MenuBar> newBar(const display::GroupPtr& parent) {
    auto menu = display::newImageRect(parent, "Assets/Atlas/Menu.png", display::BaseDir::Resource, 64, 42);
    menu->x = 280;
    menu->y = 40;
    auto bar = MenuBar::create(menu, nullptr, {1, 1, 1, 1});
    for (const char* n : {"shop", "video", "vk", "askfriends", "questionList", "settings"})
        bar->addButton(n, std::string(n) == "video" ? "video" : "shop", [](const display::TouchEvent&) { return true; });
    parent->insert(bar->group);
    return bar;
}

// The text a popup shows or is about to show after a resize.
std::string shownText(const PopupMessage& p) { return p.pendingText().empty() ? p.text->text() : p.pendingText(); }

}  // namespace

TEST(MenuBarTest, FoldsUnfoldsAndBlinks) {
    engine::testing::Harness h;
    auto root = display::newGroup();
    auto bar = newBar(root);
    EXPECT_FALSE(bar->isExpanded);
    for (const auto& i : bar->menuItems) {
        EXPECT_EQ(i->alpha, 0);
        EXPECT_EQ(i->y, 40);
    }
    bar->showMenu(0);
    for (size_t i = 0; i < bar->menuItems.size(); ++i)
        EXPECT_DOUBLE_EQ(bar->menuItems[i]->y - 40, 72.0 * static_cast<double>(i + 1)) << bar->menuItems[i]->name;
    EXPECT_EQ(bar->menuItems.front()->name, "shop");

    // A touch on the button folds (150 ms), a second unfolds.
    ASSERT_TRUE(h.tap(bar->menu));
    EXPECT_FALSE(bar->isExpanded);
    h.advance(200);
    for (const auto& i : bar->menuItems) EXPECT_EQ(i->alpha, 0);
    ASSERT_TRUE(h.tap(bar->menu));
    h.advance(200);
    EXPECT_TRUE(bar->isExpanded);
    EXPECT_DOUBLE_EQ(bar->menuItems.back()->y - 40, 432);

    EXPECT_EQ(MenuBar::getImage("video"), "video");
    bar->changeButtonImage("video", "video-cooldown");
    EXPECT_EQ(MenuBar::getImage("video"), "video-cooldown");
    bar->changeButtonImage("nothing", "video");
    EXPECT_EQ(MenuBar::getImage("nothing"), "");

    bar->setHints(int64_t{7});
    EXPECT_EQ(bar->hintText->text(), "7");
    bar->setHints(Value("много"));
    EXPECT_EQ(bar->hintText->text(), "7");
    EXPECT_THROW(bar->setHints(std::nullopt), engine::Error);

    // Blink while folded; it stops at the first tick after unfolding.
    bar->hideNotification();  // none running: nothing changes
    EXPECT_FALSE(MenuBar::getBlinker());
    bar->hideMenu(0);
    h.advance(50);
    bar->showNotification();
    EXPECT_TRUE(MenuBar::getBlinker());
    h.advance(500);
    EXPECT_EQ(bar->lampFrame(), "menu-lamp");
    h.advance(500);
    EXPECT_EQ(bar->lampFrame(), "menu-timer");
    bar->showMenu(0);
    h.advance(500);
    EXPECT_FALSE(MenuBar::getBlinker());
    EXPECT_EQ(bar->lampFrame(), "menu-lamp");

    // Leaving while it blinks stops it; a later bar blinks again.
    bar->hideMenu(0);
    bar->showNotification();
    h.advance(1000);
    bar->hideNotification();
    EXPECT_FALSE(MenuBar::getBlinker());
    auto later = newBar(root);
    later->showNotification();
    EXPECT_TRUE(MenuBar::getBlinker());
    later->hideNotification();
}

TEST(PopupsScanwordTest, JokesListAndRemoval) {
    engine::testing::Harness h;
    auto root = display::newGroup();
    auto popups = PopupsScanword::create();
    const std::string eighty(80, 'a');
    std::string joke;
    while (joke.size() < 84) joke += 'b';
    joke += " ";
    while (joke.size() < 200) joke += 'c';

    auto whole = popups->showJokePopup(eighty, P::onTapJoke, {root, 60, ""});
    EXPECT_EQ(shownText(*whole), eighty);
    auto cut = popups->showJokePopup(joke, P::onTapJoke, {root, 60, ""});
    EXPECT_EQ(shownText(*cut), joke.substr(0, 84) + "...");
    EXPECT_EQ(cut->titleText->text(), "АНЕКДОТ");
    EXPECT_DOUBLE_EQ(cut->group->x, display::screen().screenOriginX() + display::screen().actualContentWidth() - 100);
    ASSERT_EQ(popups->popupList.size(), 2u);

    // A tap shows the whole joke once; the touched popup stays.
    h.advance(400);
    ASSERT_TRUE(h.tap(cut->window));
    EXPECT_EQ(shownText(*cut), joke);
    EXPECT_TRUE(cut->isFullSize);
    h.advance(13000);
    EXPECT_TRUE(cut->isAlive());
    EXPECT_FALSE(whole->isAlive()) << "left alone, gone at 12 s";
    ASSERT_EQ(popups->popupList.size(), 1u);

    // removeAllPopup: nothing on screen, and no late "destroy".
    int destroys = 0;
    auto info = popups->showInfoPopup("Вы разгадали 15% сканворда!", [&](const PopupEvent& e) {
        destroys += e.type == "destroy";
        return true;
    }, {root, 60, ""});
    popups->removeAllPopup();
    EXPECT_TRUE(popups->popupList.empty());
    EXPECT_TRUE(info->group->isRemoved());
    EXPECT_TRUE(cut->group->isRemoved());
    h.advance(13000);
    EXPECT_EQ(destroys, 0);
    popups->moveAllPopupToFront();
    popups->removeAllPopup();
}

// The real scene over a demo-like puzzle, with the real presenter.
class SceneGridTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    void SetUp() override {
        const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
        fs::create_directories(docs);
        const char* src = std::getenv("TARVEL_SOURCE_DIR");
        fs::copy(fs::path(src ? src : ".") / "tests/fixtures/puzzles", docs / "puzzles", fs::copy_options::recursive);
        if (path_.rfind("puzzles/", 0) != 0) {
            const char* content = std::getenv("TARVEL_CONTENT_DIR");
            ASSERT_TRUE(content);
            ASSERT_TRUE(engine::data::extract((fs::path(content) / "scanword/4/issue_1001.zip").string(), docs.string()).ok);
        }
        ASSERT_TRUE(catalog().open((docs / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 1, 1);
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET path = '" + path_ + "' WHERE id = 1");
        ConfigManager::load();
        app::registerScenes();
        P::reset();
        scene::registerScene("Test.feed", scene::Handlers{});
        scene::gotoScene("Test.feed");
        h.advance(50);
        backEvent::addToStack();
        scene::Options o;
        o.params = Value::object({{"scanword_id", 1}, {"pathToScanword", path_}});
        scene::gotoScene(View::Scanword::SceneGrid::kSceneName, o);
        h.advance(1000);
    }
    void TearDown() override {
        P::reset();
    }
    // The puzzle the scene opens: the small fixture, or a demo puzzle of issue 1001.
    std::string path_ = "puzzles/cross/";
    // Where a cell's centre lands on the screen.
    std::pair<double, double> cellOnScreen(int x, int y) {
        auto g = View::Scanword::SceneGrid::parts().grid;
        auto* c = g->getCell(x, y);
        return g->getView()->localToContent(c->getOriginalX(), c->getOriginalY());
    }
};

TEST_F(SceneGridTest, TheGridColumnOfTheContract) {
    auto p = View::Scanword::SceneGrid::parts();
    ASSERT_TRUE(p.view);
    ASSERT_TRUE(p.grid);
    EXPECT_EQ(p.view->getTypeView(), "grid");
    EXPECT_EQ(p.menuBar->hintText->text(), "20");
    EXPECT_TRUE(p.menuBar->isExpanded);
    const auto& m = display::screen();
    ASSERT_EQ(p.labels.size(), 4u);
    const int marks[] = {15, 50, 75, 90};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.labels[i]->text(), std::to_string(marks[i]) + "%");
        EXPECT_DOUBLE_EQ(p.labels[i]->x, m.screenOriginX() + m.actualContentWidth() / 100 * marks[i] + 8);
    }
    for (auto [done, total] : {std::pair{0, 2}, {1, 2}, {2, 2}}) {
        p.view->setProgressComplete(done, total);
        h.advance(400);
        EXPECT_DOUBLE_EQ(p.progress->getProgress(), done / 2.0);
    }
    // The video item: folded, the offer starts the blink; unfolded it does not.
    p.view->showVideoNotAvailable();
    EXPECT_FALSE(p.view->isShowRevardVideoHint());
    p.view->showVideoAvailable();
    EXPECT_TRUE(p.view->isShowRevardVideoHint());
    EXPECT_FALSE(p.view->isBlinkMenuBar()) << "the menu is unfolded";
    p.menuBar->hideMenu(0);
    p.view->showVideoAvailable();
    EXPECT_TRUE(p.view->isBlinkMenuBar());
    p.view->updateZoomBorders();  // no keyboard: bottom 0, and nothing raises
    const auto* zoom = Zoom::state(p.grid->getView().get());
    ASSERT_TRUE(zoom);
    const auto want = Borders::computeMargins(*p.grid->getView(), {p.headerHeight, 0.0, {}, {}});
    EXPECT_DOUBLE_EQ(zoom->marginBottom, want.marginBottom);
    EXPECT_DOUBLE_EQ(zoom->marginTop, want.marginTop);
}

TEST_F(SceneGridTest, TapsKeysAndTheWin) {
    auto p = View::Scanword::SceneGrid::parts();
    // Tap the clue of БАК, type it on the physical keyboard, lower case.
    auto [cx, cy] = cellOnScreen(1, 4);
    ASSERT_TRUE(h.tap(cx, cy));
    h.advance(300);
    ASSERT_TRUE(P::gridManager()->getSelectQuestion());
    EXPECT_EQ(P::gridManager()->getSelectQuestion()->getAnswerText(), "БАК");
    for (const char* l : {"б", "а", "к"}) h.pressKey("б", l);
    EXPECT_EQ(P::getState().get("countCompleted").asInt(), 1);
    EXPECT_DOUBLE_EQ(p.progress->getProgress(), 0.2);

    // A pan that starts on a cell is no tap.
    const auto before = P::gridManager()->getSelectQuestion();
    auto [ax, ay] = cellOnScreen(2, 2);
    h.drag({ax, ay}, {ax - 60, ay - 60});
    h.advance(300);
    EXPECT_EQ(P::gridManager()->getSelectQuestion(), before);

    // Solve the rest with hints; keys typed under the win screen change nothing.
    ConfigManager::addHints(20);
    for (int i = 0; i < 40 && !P::isCompleted(); ++i) {
        if (!P::gridManager()->getActiveCell()) P::gridManager()->changeQuestion("next");
        P::onEventKeyboard(app::model::KeyboardEvent::hint());
    }
    ASSERT_TRUE(P::isCompleted());
    h.advance(1000);
    ASSERT_EQ(h.overlay(), "View.Win.HintsGranted");
    const auto dump = P::gridManager()->getGridData()->getDump();
    h.pressKey("deleteBack");
    h.pressKey("я", "я");
    EXPECT_EQ(P::gridManager()->getGridData()->getDump(), dump);
    ASSERT_TRUE(h.tapText("ОК"));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == "Test.feed" && h.overlay().empty(); }, 3000));
}

TEST_F(SceneGridTest, ScreensToLookAt) {
    const auto dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                     "screenshots" / "scene-grid";
    fs::create_directories(dir);
    auto shot = [&](const std::string& name) { EXPECT_TRUE(h.screenshot((dir / (name + ".png")).string())); };
    auto p = View::Scanword::SceneGrid::parts();
    // The keyboard as the app draws it: its module loaded, arrows on the clue
    // bar and pictures on the delete, hide and hint keys.
    onScreenKeyboard::load();
    p.view->createKeyboard(Value::object());
    ASSERT_TRUE(keyboard());
    EXPECT_TRUE(keyboard()->questionbar_arrow_next && keyboard()->questionbar_arrow_prev);
    for (const char* marker : {onScreenKeyboard::DELETE, onScreenKeyboard::HIDEKEYBOARD, onScreenKeyboard::HINT}) {
        auto* key = keyboard()->findKey(marker);
        ASSERT_TRUE(key) << marker;
        EXPECT_EQ(key->canvas->fill.kind, display::Paint::Kind::SheetFrame) << marker;
    }
    shot("fresh-menu-unfolded");
    p.menuBar->hideMenu();
    h.advance(300);
    auto [cx, cy] = cellOnScreen(1, 4);
    ASSERT_TRUE(h.tap(cx, cy));
    h.advance(400);
    shot("selected-clue");
    for (const char* l : {"б", "а", "к"}) h.pressKey("б", l);
    auto [px, py] = cellOnScreen(3, 1);
    ASSERT_TRUE(h.tap(px, py));
    h.advance(400);
    shot("picture-clue-half-solved");
    p.view->showMessagePercentComplete(15);
    p.view->showJoke("Штирлиц шёл по лесу и увидел голубые ели. Подошёл поближе и понял: не голубые ели, а голубые пили.");
    h.advance(600);
    shot("popups");
    {
        auto& g = *p.grid->getView();
        const double sx = g.xScale;
        g.xScale = g.yScale = sx * 4;
        p.view->updateZoomBorders();
        p.grid->moveGrid(2, 2);
        h.advance(400);
        shot("zoom-4x");
        g.xScale = g.yScale = sx;
        p.view->updateZoomBorders();
    }
    for (int i = 0; i < 40 && !P::isCompleted(); ++i) {
        if (!P::gridManager()->getActiveCell()) P::gridManager()->changeQuestion("next");
        ConfigManager::addHints(1);
        P::onEventKeyboard(app::model::KeyboardEvent::hint());
    }
    h.advance(1500);
    shot("win-over-grid");
    keyboard()->destroy();
    keyboard().reset();
}

TEST_F(SceneGridTest, SettingsAndBackReopenTheSamePuzzle) {
    auto [cx, cy] = cellOnScreen(1, 4);
    ASSERT_TRUE(h.tap(cx, cy));
    for (const char* l : {"б", "а", "к"}) h.pressKey("б", l);
    P::onTouchSettingsTap(display::TouchEvent{"touch", "ended"});
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == "Screens.settings" && h.overlay().empty(); }, 3000));
    EXPECT_FALSE(scene::getScene(View::Scanword::SceneGrid::kSceneName)) << "the settings screen removed it";
    backEvent::toPrevScene();
    ASSERT_TRUE(h.runUntil(
        [&] { return h.currentScene() == View::Scanword::SceneGrid::kSceneName && h.overlay().empty(); }, 3000));
    EXPECT_EQ(P::pathToScanword(), "puzzles/cross/");
    EXPECT_EQ(P::getState().get("countCompleted").asInt(), 1) << "the solved word came back";
    // The other items do what this build can and never raise.
    for (auto fn : {P::onTouchCart, P::onTouchVideo, P::onTouchAskVK, P::onTouchRequestHelp}) {
        fn(display::TouchEvent{"touch", "ended"});
        h.advance(1000);
    }
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
}

// The play scene with its on-screen keyboard up, as a player sees it.
class SceneGridKeyboardTest : public SceneGridTest {
protected:
    void SetUp() override {
        onScreenKeyboard::load();
        SceneGridTest::SetUp();
        auto p = View::Scanword::SceneGrid::parts();
        p.view->createKeyboard(Value::object());
        auto [cx, cy] = cellOnScreen(1, 4);
        ASSERT_TRUE(h.tap(cx, cy));
        h.advance(400);
        ASSERT_TRUE(keyboard());
        ASSERT_EQ(keyboard()->getStatus(), "show");
    }
    void TearDown() override {
        if (keyboard()) keyboard()->destroy();
        keyboard().reset();
        SceneGridTest::TearDown();
    }
    std::string dump() { return P::gridManager()->getGridData()->getDump(); }
};

// A tap on a popup's close icon closes the popup and nothing else: the letter
// cell under the icon is neither selected nor scrolled to.
TEST_F(SceneGridKeyboardTest, ClosingAPopupOverACellTouchesOnlyThePopup) {
    auto p = View::Scanword::SceneGrid::parts();
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"percent", [&] { p.view->showMessagePercentComplete(15); }},
        {"joke", [&] { p.view->showJoke("Короткий анекдот."); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* before = P::gridManager()->getActiveCell();
        const double ax = p.grid->getView()->anchorX, ay = p.grid->getView()->anchorY;
        c.show();
        h.advance(600);
        ASSERT_FALSE(p.popups->popupList.empty());
        auto popup = p.popups->popupList.back();
        // Lay the popup so that its close icon lies over the letter (3, 3).
        auto [lx, ly] = cellOnScreen(3, 3);
        auto [ix, iy] = popup->buttonClose->localToContent(-popup->buttonClose->contentWidth() / 2,
                                                           popup->buttonClose->contentHeight() / 2);
        popup->group->x += lx - ix;
        popup->group->y += ly - iy;
        ASSERT_EQ(h.findAll([&](const display::DisplayObject& o) {
                       return &o == popup->buttonClose.get();
                   }).size(), 1u);
        // As a mouse press does: a began, a small move and the end, apart in time.
        EXPECT_TRUE(h.touch("began", lx, ly));
        h.advance(50);
        EXPECT_TRUE(h.touch("moved", lx + 1, ly));
        h.advance(50);
        EXPECT_TRUE(h.touch("ended", lx + 1, ly));
        h.advance(400);
        EXPECT_FALSE(popup->isAlive());
        EXPECT_EQ(P::gridManager()->getActiveCell(), before) << "the cell under the icon took the tap";
        EXPECT_DOUBLE_EQ(p.grid->getView()->anchorX, ax);
        EXPECT_DOUBLE_EQ(p.grid->getView()->anchorY, ay);
    }
}

// A press on the close icon of a popup that is fading out: the popup stays for
// the finger, so the end of the press is the icon's and never the cell's under it.
TEST_F(SceneGridKeyboardTest, APressOnAFadingPopupsCloseIconStaysThePopups) {
    auto p = View::Scanword::SceneGrid::parts();
    struct FadingCase {
        const char* name;
        std::function<void()> show;
        int x, y;  // the cell the icon lies over
    };
    const FadingCase cases[] = {
        {"percent", [&] { p.view->showMessagePercentComplete(15); }, 3, 3},
        {"joke", [&] { p.view->showJoke("Короткий анекдот."); }, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* before = P::gridManager()->getActiveCell();
        const double ax = p.grid->getView()->anchorX, ay = p.grid->getView()->anchorY;
        c.show();
        h.advance(600);
        ASSERT_FALSE(p.popups->popupList.empty());
        auto popup = p.popups->popupList.back();
        auto [lx, ly] = cellOnScreen(c.x, c.y);
        auto [ix, iy] = popup->buttonClose->localToContent(-popup->buttonClose->contentWidth() / 2,
                                                           popup->buttonClose->contentHeight() / 2);
        popup->group->x += lx - ix;
        popup->group->y += ly - iy;
        h.advance(PopupMessage::kAutoHideDelay + PopupMessage::kFadeOut / 2);  // half faded
        ASSERT_TRUE(popup->isAlive());
        EXPECT_TRUE(h.touch("began", lx, ly));
        h.advance(PopupMessage::kFadeOut);  // held past the end of the fade
        EXPECT_TRUE(popup->isAlive()) << "the popup vanished under the finger";
        EXPECT_DOUBLE_EQ(popup->group->alpha, 1);
        EXPECT_TRUE(h.touch("ended", lx, ly));
        h.advance(400);
        EXPECT_FALSE(popup->isAlive()) << "the icon closes it";
        EXPECT_EQ(P::gridManager()->getActiveCell(), before) << "the cell under the icon took the press";
        EXPECT_DOUBLE_EQ(p.grid->getView()->anchorX, ax);
        EXPECT_DOUBLE_EQ(p.grid->getView()->anchorY, ay);
    }
}

// With the keyboard up, physical keys type into the puzzle only while nothing
// stands over it: not under an alert, an overlay or the wait overlay.
TEST_F(SceneGridKeyboardTest, NoKeyReachesThePuzzleUnderACover) {
    const auto start = dump();
    struct Case {
        const char* name;
        std::function<void()> cover;
        std::function<void()> uncover;
    };
    engine::native::AlertId alert{};
    const Case cases[] = {
        {"alert", [&] { alert = engine::native::showAlert("Ошибка", "Текст", {"OK"}); },
         [&] { engine::native::cancelAlert(alert); }},
        {"overlay",
         [&] {
             scene::registerScene("Test.cover", scene::Handlers{});
             scene::Options o;
             o.isModal = true;
             scene::showOverlay("Test.cover", o);
         },
         [&] { scene::hideOverlay(); }},
        {"wait", [&] { backEvent::toPrevScene(); }, [&] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cover();
        h.advance(50);
        h.pressKey("л", "л");
        h.pressKey("deleteBack");
        EXPECT_EQ(dump(), start);
        c.uncover();
        h.advance(1000);
    }
}

// With the keyboard up, the selected answer is brought into the band between
// the header and the clue bar, not under the bar: a vertical answer at the
// bottom of a zoomed grid, when its clue is tapped and while it is typed.
class SceneGridDemoKeyboardTest : public SceneGridKeyboardTest {
protected:
    SceneGridDemoKeyboardTest() { path_ = "1001/5001/"; }
};

TEST_F(SceneGridDemoKeyboardTest, TheAnswerBeingTypedStaysAboveTheKeyboard) {
    auto p = View::Scanword::SceneGrid::parts();
    auto inBand = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto& m = display::screen();
        const double top = m.screenOriginY() + p.headerHeight;
        const double bottom = m.screenOriginY() + m.actualContentHeight() - keyboard()->getKeyboardHeight();
        for (int y = 6; y <= 10; ++y) {
            const auto b = p.grid->getCell(3, y)->getView()->contentBounds();
            EXPECT_GE(b.yMin, top - 0.5) << "row " << y;
            EXPECT_LE(b.yMax, bottom + 0.5) << "row " << y;
        }
    };
    auto [cx, cy] = cellOnScreen(3, 5);
    ASSERT_TRUE(h.tap(cx, cy));
    h.advance(400);
    ASSERT_TRUE(P::gridManager()->getSelectQuestion());
    ASSERT_EQ(P::gridManager()->getSelectQuestion()->getAnswerText(), "АРЕНА");
    inBand("tapped");
    const auto dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                     "screenshots" / "scene-grid";
    fs::create_directories(dir);
    h.pressKey("а", "а");
    h.pressKey("р", "р");
    h.advance(400);
    inBand("typed");
    EXPECT_TRUE(h.screenshot((dir / "vertical-answer-typed-over-keyboard.png").string()));
    // Hidden keyboard: the whole screen is the grid's again, and the grid
    // settles back as far down as its borders let it.
    const double bottomWithKeyboard = p.grid->getCell(3, 10)->getView()->contentBounds().yMax;
    keyboard()->hide();
    h.advance(200);
    p.view->updateZoomBorders();
    p.grid->moveGrid(3, 10);
    h.advance(400);
    EXPECT_GT(p.grid->getCell(3, 10)->getView()->contentBounds().yMax, bottomWithKeyboard + 40);
}

// The hint counter on the menu button reads at both densities: nothing of the
// button's art under its digits is as light as they are.
TEST_F(SceneGridTest, TheHintCounterReadsOnItsButton) {
    auto p = View::Scanword::SceneGrid::parts();
    for (auto [w, hgt] : {std::pair{320, 569}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        EXPECT_GE(readable::shareReadable(*p.menuBar->hintText, w, hgt), 0.95);
    }
}

// What the scene turns on and off around the puzzle: multitouch while it
// shows, the menu's blink stopped when it hides, the keyboard's height as the
// pan's bottom border, and the typed cell followed only with isMoveGrid.
TEST_F(SceneGridKeyboardTest, WhatTheSceneSetsWhileItShows) {
    auto p = View::Scanword::SceneGrid::parts();
    EXPECT_TRUE(display::touch::isMultitouch());
    p.view->updateZoomBorders();
    const auto* zoom = Zoom::state(p.grid->getView().get());
    ASSERT_TRUE(zoom);
    const auto& g0 = *p.grid->getView();
    const auto with = Borders::computeMargins(g0, {p.headerHeight, keyboard()->getKeyboardHeight(), {}, {}});
    const auto without = Borders::computeMargins(g0, {p.headerHeight, 0.0, {}, {}});
    ASSERT_NE(with.marginBottom, without.marginBottom);
    EXPECT_DOUBLE_EQ(zoom->marginBottom, with.marginBottom) << "the keyboard bounds the pan";

    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "isMoveGrid" : "no isMoveGrid");
        View::Scanword::PlayViewOptions o = p.options;
        o.isMoveGrid = follow;
        p.view->setOptions(o);
        auto& g = *p.grid->getView();
        g.anchorX = g.anchorY = 0.5;
        p.view->setTextCell(4, 4, "К", Value());
        h.advance(400);
        EXPECT_EQ(g.anchorX != 0.5 || g.anchorY != 0.5, follow);
    }

    p.menuBar->hideMenu(0);
    p.view->showVideoAvailable();
    ASSERT_TRUE(MenuBar::getBlinker());
    scene::gotoScene("Test.feed");
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == "Test.feed"; }, 3000));
    h.advance(600);
    EXPECT_FALSE(MenuBar::getBlinker()) << "the blink ends with the scene";
    EXPECT_FALSE(display::touch::isMultitouch());
}
