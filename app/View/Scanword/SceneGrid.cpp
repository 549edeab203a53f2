/*
 * Shows the puzzle grid with its progress line, back button and fold-out menu, and links them to
 * ScanwordPresenter. create builds the fixed parts and then hands this scene to the presenter,
 * which can build the grid, keyboard, popups and tutorial through the IView methods. Touches and
 * physical keys go to the presenter's static functions. The grid is null until showScanword, so
 * methods that may be called earlier test it first. A static weak pointer to the scene lets
 * parts() copy out its current pieces.
 */
#include "View/Scanword/SceneGrid.h"

#include <map>

#include "Assets/Atlas/Menu.h"
#include "Libs/Zoom.h"
#include "Model/Font.h"
#include "Presenter/ScanwordPresenter.h"
#include "View/Scanword/Grid/ZoomGridBordersController.h"
#include "View/Scanword/KeyboardCalls.h"
#include "View/Scanword/PlayKeyboard.h"
#include "View/Tutorial/AdapterTutorialCoordinates.h"
#include "View/Tutorial/TutorialManager.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

namespace View::Scanword::SceneGrid {

namespace display = engine::display;
namespace widget = engine::widget;
namespace Borders = Grid::ZoomGridBordersController;
using engine::Value;

namespace {

constexpr double kProgressHeight = 10;
constexpr double kBackWidth = 64, kBackHeight = 28;
constexpr double kEdge = 8;
constexpr double kPopupGap = 15;

// Lower-case Cyrillic letters to upper case, Ё included.
const std::map<std::string, std::string>& upperCyrillic() {
    static const std::map<std::string, std::string> m = [] {
        const char* lower[] = {"а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
                               "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};
        const char* upper[] = {"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
                               "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
        std::map<std::string, std::string> out;
        for (size_t i = 0; i < std::size(lower); ++i) {
            out[lower[i]] = upper[i];
            // Upper-case letters map to themselves, so "ж" and "Ж" both give "Ж", and a text
            // absent from the map is not a letter to type.
            out[upper[i]] = upper[i];
        }
        return out;
    }();
    return m;
}

class Scene;
// Held weakly so that this static does not keep a closed scene alive; parts() then finds nothing
// to lock.
std::weak_ptr<Scene>& live() {
    static std::weak_ptr<Scene> s;
    return s;
}

class Scene : public engine::scene::Scene, public IView {
public:
    // Must be set before create runs, which locks it for the presenter and copies it to live().
    std::weak_ptr<Scene> self;
    std::shared_ptr<PopupsScanword> popups;
    std::shared_ptr<widget::ProgressView> progress;
    display::GroupPtr labelGroup;
    std::vector<std::shared_ptr<display::TextObject>> labels;
    std::shared_ptr<display::ImageObject> back, menuButton;
    std::shared_ptr<MenuBar> menuBar;
    std::shared_ptr<Grid::ViewGrid> grid;
    display::Ptr background;
    PlayViewOptions options;
    std::shared_ptr<View::Tutorial::TutorialManager> tutorial;
    // Zero means no listener is registered.
    int keyListener = 0;
    // Gates the keys while the listener stays registered, so hiding and showing the scene again
    // needs no new registration.
    bool keysOn = false;

    // Covers a scene that is freed without a destroy event; destroy zeroes the id, so the listener
    // is not removed twice.
    ~Scene() override {
        if (keyListener) engine::runtime().removeKeyListener(keyListener);
    }

    // A height, not a screen position: callers add screenOriginY themselves. With a safe inset of
    // 20 and the 42-high menu button it is 10 + 42 + 20 = 72; before that button exists the back
    // button's 28 counts instead.
    double headerHeight() const {
        return kProgressHeight + std::max(kBackHeight, menuButton ? menuButton->contentHeight() : 0.0) +
               display::screen().safeTop;
    }
    // A screen position, with the origin included: 0 + 20 + 42 + 15 = 77 for an origin of 0 and a
    // safe inset of 20.
    double popupY() const {
        const auto& m = display::screen();
        return m.screenOriginY() + m.safeTop + (menuButton ? menuButton->contentHeight() : 0) + kPopupGap;
    }

    void create(const engine::scene::SceneEvent& e) override {
        live() = self;
        const auto& m = display::screen();
        popups = PopupsScanword::create();
        // A light sheet under everything, so the grid never stands on the stage's black.
        auto sheetBack = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                          m.actualContentHeight());
        sheetBack->setFillColor(1, 1, 1);
        background = sheetBack;

        // The progress line across the top, under the status area.
        widget::ProgressViewOptions po;
        po.id = "SceneGrid:progress";
        po.at.left = m.screenOriginX();
        po.at.top = m.screenOriginY() + m.safeTop;
        po.width = m.actualContentWidth();
        display::SheetOptions so;
        // Six frames of 10 side by side fill the sheet width of 60: 1 to 3 draw the outer bar and
        // 4 to 6 the inner one.
        so.frameWidth = 10;
        so.frameHeight = 640;
        so.numFrames = 6;
        so.sheetContentWidth = 60;
        so.sheetContentHeight = 640;
        po.sheet = display::newImageSheet("Assets/Sprites/progress-line.png", so);
        po.fillOuterLeftFrame = 1, po.fillOuterMiddleFrame = 2, po.fillOuterRightFrame = 3;
        po.fillInnerLeftFrame = 4, po.fillInnerMiddleFrame = 5, po.fillInnerRightFrame = 6;
        po.fillOuterWidth = 0, po.fillOuterHeight = kProgressHeight;
        po.fillWidth = 0, po.fillHeight = kProgressHeight;
        po.isAnimated = true;
        progress = widget::newProgressView(view, po);
        labelGroup = display::newGroup(view);
        const double progressTop = m.screenOriginY() + m.safeTop;

        // The back button, then the menu button and its bar.
        const auto& menuSheet = Assets::Atlas::Menu();
        auto sheet = menuSheet.newImageSheet();
        back = display::newImageFromSheet(view, sheet, menuSheet.getFrameIndex("back").value_or(0));
        back->setWidth(kBackWidth);
        back->setHeight(kBackHeight);
        back->x = m.screenOriginX() + kEdge + kBackWidth / 2;
        // The centre lies 23.5 below the top of the progress line, so the button's upper edge at
        // 9.5 overlaps the line by half a unit and leaves no seam.
        back->y = progressTop + kProgressHeight - 0.5 + kBackHeight / 2;
        back->addTouchListener([](const display::TouchEvent& t) { return ScanwordPresenter::onTouchBack(t); });

        // Made without a parent because MenuBar::create inserts it into the bar's own group, which
        // joins the view further down.
        menuButton = display::newImageFromSheet(nullptr, sheet, menuSheet.getFrameIndex("menu").value_or(0));
        menuButton->setWidth(kBackWidth);
        menuButton->setHeight(kBackHeight * 1.5);
        menuButton->x = m.screenOriginX() + m.actualContentWidth() - kEdge - kBackWidth / 2;
        // At 42 high and centred 30.5 below the line's top, the button has its upper edge at 9.5,
        // level with the back button's.
        menuButton->y = progressTop + kBackHeight + kProgressHeight / 4;
        menuBar = MenuBar::create(menuButton, back, {1, 1, 1, 1});
        // The first argument is the key by which other methods find the item, such as "video" for
        // its image and "questionList" in the tutorial, so a renamed button must be renamed there
        // too. Calls run from the top of the column downwards.
        menuBar->addButton("shop", "shop", ScanwordPresenter::onTouchCart);
        menuBar->addButton("video", "video", ScanwordPresenter::onTouchVideo);
        menuBar->addButton("vk", "askvk", ScanwordPresenter::onTouchAskVK);
        menuBar->addButton("askfriends", "share", ScanwordPresenter::onTouchRequestHelp);
        menuBar->addButton("questionList", "inline", ScanwordPresenter::onTouchQuestionList);
        menuBar->addButton("settings", "settings", ScanwordPresenter::onTouchSettingsTap);
        view->insert(menuBar->group);
        // A time of 0 places the items at once, so the scene starts with its menu open and without
        // an animation.
        menuBar->showMenu(0);
        popups->moveAllPopupToFront();

        // Comes last because the presenter may call back into this view straight away, and methods
        // such as showJoke use popups without testing it.
        ScanwordPresenter::create(self.lock(), e);
    }

    void show(const engine::scene::SceneEvent& e) override {
        if (e.phase == "did") {
            // Multitouch is a setting for the whole display, so it is on only while this scene is
            // shown and hide turns it off again.
            display::touch::setMultitouch(true);
            keysOn = true;
            // Showing the scene again finds the id set and keeps the listener, so one key press
            // does not reach onKey twice.
            if (!keyListener)
                keyListener = engine::runtime().addKeyListener([w = self](const engine::KeyEvent& k) {
                    auto s = w.lock();
                    return s && s->onKey(k);
                });
        }
        ScanwordPresenter::show(e);
    }

    void hide(const engine::scene::SceneEvent& e) override {
        // Input and the blink stop before the scene leaves, while open popups stay until it has
        // gone in the "did" phase.
        if (e.phase == "will") {
            keysOn = false;
            display::touch::setMultitouch(false);
            if (menuBar) menuBar->hideNotification();
        } else if (e.phase == "did") {
            if (popups) popups->removeAllPopup();
        }
        ScanwordPresenter::hide(e);
    }

    void destroy(const engine::scene::SceneEvent&) override {
        if (keyListener) engine::runtime().removeKeyListener(keyListener);
        keyListener = 0;
        keysOn = false;
    }

    // Keys of a physical keyboard, only while the grid itself takes input.
    bool onKey(const engine::KeyEvent& k) {
        if (!keysOn || k.phase != "down") return false;
        // An open overlay or native alert has the player's attention, so letters typed over it
        // must not land in the grid.
        if (!engine::scene::getSceneName("overlay").empty() || engine::native::topAlert()) return false;
        if (engine::scene::getSceneName("current") != kSceneName) return false;
        // Checked by key name before the letter lookup, since backspace has no entry in the letter
        // map.
        if (k.keyName == "deleteBack") {
            ScanwordPresenter::onEventKeyboard(app::model::KeyboardEvent::backspace());
            return true;
        }
        auto it = upperCyrillic().find(k.text);
        if (it == upperCyrillic().end()) return false;
        ScanwordPresenter::onEventKeyboard(app::model::KeyboardEvent::typed(it->second));
        return true;
    }

    // ---- IView ----------------------------------------------------------------

    void setProgressLinePercents(const std::vector<int>& marks) override {
        // The marks are rebuilt on each call, so the old texts must leave the screen before their
        // pointers are dropped.
        for (auto& l : labels)
            if (!l->isRemoved()) l->removeSelf();
        labels.clear();
        const auto& m = display::screen();
        for (int p : marks) {
            display::TextOptions o;
            o.text = std::to_string(p) + "%";
            o.font = std::string(Font::BOLD);
            o.fontSize = 8;
            auto t = display::newText(labelGroup, o);
            t->anchorX = 0;
            // A mark of 50 on a screen 320 wide starts its text at 168: half the width plus 8,
            // measured from the text's left edge.
            t->x = m.screenOriginX() + m.actualContentWidth() / 100 * p + 8;
            t->y = m.screenOriginY() + m.safeTop + kProgressHeight / 2;
            t->setFillColor(0, 0, 0);
            labels.push_back(t);
        }
    }

    // Copies field by field, so a field not listed here keeps its present value.
    void setOptions(const PlayViewOptions& o) override {
        options.wideKetboard = o.wideKetboard;
        options.keyboardType = o.keyboardType;
        options.isBigQuestionbar = o.isBigQuestionbar;
        options.isAnimateInputLetters = o.isAnimateInputLetters;
        options.isMoveGrid = o.isMoveGrid;
        options.isEnlargeQuestion = o.isEnlargeQuestion;
        options.isEnlargeImage = o.isEnlargeImage;
        options.qBarHeight = o.qBarHeight;
        options.qBarFontsise = o.qBarFontsise;
        passFlags();
    }

    // Called both when options arrive and when a grid is made, so the two may come in either
    // order. A flag that is still absent counts as false.
    void passFlags() {
        if (!grid) return;
        grid->setAnimateInput(options.isAnimateInputLetters.value_or(false));
        grid->setEnlargeQuestion(options.isEnlargeQuestion.value_or(false));
        grid->setEnlargeImage(options.isEnlargeImage.value_or(false));
    }

    void createKeyboard(const Value&) override {
        auto num = [](const std::optional<int>& v) -> std::optional<double> {
            if (!v) return std::nullopt;
            return static_cast<double>(*v);
        };
        // The look is read at this moment: options that arrive later do not restyle a keyboard
        // already built, and a new call is needed to apply them.
        PlayKeyboard::createKeyboard(
            {num(options.keyboardType), num(options.wideKetboard), num(options.qBarHeight), num(options.qBarFontsise)},
            [](const display::TouchEvent& ev) { return ScanwordPresenter::onEventChangeQuestionButtons(ev); },
            [](const app::model::KeyboardEvent& ev) { ScanwordPresenter::onEventKeyboard(ev); });
    }
    void hideKeyboard() override { KeyboardCalls::hide(); }
    void showKeyboard() override { KeyboardCalls::show(); }

    void showScanword(app::model::GridCreator& g, const std::string& type) override {
        Grid::ViewGrid::Options o;
        o.typeScanword = type;
        // The scene owns the grid and the grid keeps these callbacks, so a strong capture would
        // keep both alive for good.
        std::weak_ptr<Scene> weak = self;
        grid = Grid::ViewGrid::create(
            g,
            [weak](Grid::Cells::CellTouchEvent& e) {
                auto s = weak.lock();
                // Only a finished touch counts as a tap; the phases before it do nothing here.
                if (!s || !s->grid || e.touch.phase != "ended") return false;
                const int x = e.target->getDataCell()->getX(), y = e.target->getDataCell()->getY();
                ScanwordPresenter::onTapCell(x, y);
                // The zoom code gets a copy of the touch aimed at the grid's whole view, since the
                // tap itself was aimed at a single cell. The original event keeps its target.
                display::TouchEvent t = e.touch;
                t.target = s->grid->getView().get();
                Zoom::sendEventTouch(t);
                s->grid->moveGrid(x, y);
                return false;
            },
            view, o);
        passFlags();
        // With the keyboard up, answers are brought between the header and the clue bar.
        grid->setVisibleBand([weak]() -> std::optional<std::pair<double, double>> {
            auto s = weak.lock();
            const double covered = KeyboardCalls::shownHeight();
            // The band is worked out on each request, so it follows the keyboard as it comes and
            // goes; with none shown there is no band to keep to.
            if (!s || covered <= 0) return std::nullopt;
            const auto& m = display::screen();
            // On a screen 480 high with its origin at 0, a header of 72 and a keyboard of 200, the
            // band runs from 72 to 280.
            return std::pair{m.screenOriginY() + s->headerHeight(), m.screenOriginY() + m.actualContentHeight() - covered};
        });
        // The order matters: the grid goes behind the buttons first, then the background goes
        // behind the grid. Swapped, the white sheet would cover the grid.
        grid->getView()->toBack();
        if (background) background->toBack();
        Borders::activateZoom(
            grid->getView(),
            [weak](const Zoom::ZoomTouchEvent& e) {
                auto s = weak.lock();
                if (!s || !s->grid) return true;
                Zoom::setEnableZoom(s->grid->getView(), true);
                Zoom::setZoomMode(s->grid->getView(), true);
                // The borders depend on the header and keyboard, not on the finger, so the moves
                // in between skip them. A touch on the grid also folds an open menu out of the
                // way.
                if (e.touch.phase == "began" || e.touch.phase == "ended") {
                    s->updateZoomBorders();
                    if (s->menuBar && s->menuBar->isExpanded) s->menuBar->hideMenu();
                }
                return true;
            },
            {display::screen().contentWidth, display::screen().contentHeight});
        // Sets the borders once now, since the handler above updates them only when a touch
        // arrives.
        updateZoomBorders();
    }

    void changeStateCell(int x, int y, int state) override {
        if (grid) grid->changeStateCell(x, y, state);
    }
    void setTextCell(int x, int y, const std::string& text, const Value&) override {
        if (!grid) return;
        grid->setTextCell(x, y, text);
        // The move follows the text, and only when the player's options ask for it; an absent
        // option means the grid stays put.
        if (options.isMoveGrid.value_or(false)) grid->moveGrid(x, y);
    }
    // The header and keyboard heights are read at the call and not tracked, so this must run again
    // after either changes. With no keyboard shown the second value is 0.
    void updateZoomBorders() override {
        if (!grid) return;
        Borders::setZoomBorder(grid->getView(), Borders::Borders{headerHeight(), KeyboardCalls::shownHeight(), {}, {}});
    }
    void showBigQuestionText(const std::string& text) override { KeyboardCalls::setMessage(text); }
    void showMessagePercentComplete(int percent) override {
        popups->showInfoPopup("Вы разгадали " + std::to_string(percent) +
                                  "% сканворда! Разгадайте сканворд полностью, чтобы оценить его.",
                              {}, {view, popupY(), ""});
    }
    void showJoke(const std::string& text) override {
        popups->showJokePopup(text, ScanwordPresenter::onTapJoke, {view, popupY(), ""});
    }
    void setCountHints(int count) override {
        if (menuBar) menuBar->setHints(static_cast<int64_t>(count));
    }
    void hideHighlightHintButton() override {}
    void showTutorialUI() override {
        using namespace View::Tutorial;
        auto step = [](const display::DisplayObject* o, std::string general, std::optional<std::string> extra = {}) {
            TutorialItem it;
            // A button that was not found leaves its step without coordinates, but the texts are
            // still shown.
            if (o) it.coordinates = AdapterTutorialCoordinates::create(*o);
            it.textGeneral = std::move(general);
            it.textAdditional = std::move(extra);
            return it;
        };
        // Searches by the names given in create and uses menuBar untested, so the tutorial can be
        // shown only after create.
        auto item = [this](const std::string& name) -> const display::DisplayObject* {
            for (const auto& i : menuBar->menuItems)
                if (i->name == name) return i.get();
            return nullptr;
        };
        std::vector<TutorialItem> items = {
            step(back.get(), "Это кнопка \"Назад\" с её помощью вы можете вернуться в главное меню."),
            step(menuButton.get(),
                 "Кол-во подсказок, которыми вы можете открывать буквы в загаданных словах. Нажмите сюда, для того "
                 "чтобы открыть меню.",
                 "Используйте кнопку на клавиатуре."),
            step(item("video"),
                 "Если эта кнопка активна, вы сможете получить бесплатную подсказку за просмотр видео"),
            step(item("vk"), "Спросите подсказку у составителей сканвордов в нашей группе в vk."),
            step(item("askfriends"), "Спросите подсказку у друзей в социальных сетях."),
            step(item("questionList"), "Разгадывайте слова построчно."),
            step(item("settings"), "Настройте приложение по своему вкусу."),
        };
        Views::Selector::Options so;
        so.parent = view;
        auto selector = Views::Selector::create(so);
        auto navigator = Views::NavigatorBottomButtons::create();
        TutorialManager::Options to;
        to.tutorialItems = std::move(items);
        to.navigator = navigator;
        to.selector = selector;
        to.listener = [](const std::string& type) {
            // Other event types are ignored, so the presenter hears of the tutorial's end only on
            // "close".
            if (type == "close") ScanwordPresenter::onTutorialEnded();
        };
        // Kept in a member so the manager outlives this call.
        tutorial = TutorialManager::create(to);
        // The navigator goes in after the selector, so its buttons lie on top.
        view->insert(selector->group);
        view->insert(navigator->group);
    }
    void showHowToPlay() override {}
    void showVideoAvailable() override {
        if (!menuBar) return;
        // An open menu already shows the video button, so the lamp blinks only when it is folded.
        // The blinker test keeps a repeated call from restarting the rhythm.
        if (!menuBar->isExpanded && !MenuBar::getBlinker()) menuBar->showNotification();
        menuBar->changeButtonImage("video", "video");
    }
    // The recorded image name doubles as the state: "video" means the hint is ready and
    // "video-cooldown" that it is not. Another image name given to this button would read as not
    // ready.
    bool isShowRevardVideoHint() override { return MenuBar::getImage("video") == "video"; }
    bool isBlinkMenuBar() override { return MenuBar::getBlinker(); }
    void showVideoNotAvailable() override {
        if (menuBar) menuBar->changeButtonImage("video", "video-cooldown");
    }
    void setProgressComplete(int done, int total) override {
        // A total of 0 gives an empty line instead of a division by zero; 3 of 12 gives 0.25.
        if (progress) progress->setProgress(total > 0 ? static_cast<double>(done) / total : 0);
    }
    std::string getTypeView() override { return "grid"; }
    void highlightAnswerBorder(int x1, int y1, int x2, int y2) override {
        if (grid) grid->highlightAnswerBorder(x1, y1, x2, y2);
    }
    // Only the last pair of coordinates is used, so the grid moves to that cell and the first pair
    // has no effect.
    void moveToQuestion(int, int, int ax, int ay) override {
        if (grid) grid->moveGrid(ax, ay);
    }
    void showMessageHintsEnded(const std::string& title, const std::string& message) override {
        engine::scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        o.params = Value::object({{"title", title}, {"message", message}, {"scene", kSceneName}});
        engine::scene::showOverlay("Overlay.quickBuy", o);
    }
    display::Ptr getScanwordView() override { return grid ? grid->getView() : nullptr; }
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<Scene>(kSceneName);
}

Parts parts() {
    Parts p;
    auto s = live().lock();
    // Without a live scene the caller gets a default Parts, so its members need testing before
    // use.
    if (!s) return p;
    p.progress = s->progress;
    p.labels = s->labels;
    p.back = s->back;
    p.menuButton = s->menuButton;
    p.menuBar = s->menuBar;
    p.grid = s->grid;
    p.popups = s->popups;
    p.view = s;
    // Options, labels and the two heights are copies from the moment of the call and do not follow
    // later changes in the scene.
    p.options = s->options;
    p.headerHeight = s->headerHeight();
    p.popupY = s->popupY();
    return p;
}

}  // namespace View::Scanword::SceneGrid
