/*
 * Lays out an action bar, a two-tab bar and a scroll list, and fills the list with the clue rows
 * of the chosen tab. The grid arrives through showScanword; onTab then empties the list, and
 * inflate rebuilds the rows together with index_, a table by column and row through which later
 * calls find a cell's boxes. Taps on boxes go to the presenter as onTapCell, while state and text
 * changes come in through changeStateCell and setTextCell. The grid must be set before a tab is
 * filled, since inflate adds nothing without it, and positions absent from the filled tab are
 * ignored.
 */
#include "View/Scanword/SceneQuestionsList.h"

#include <algorithm>

#include "Assets/Atlas/ActionBar.h"
#include "Libs/ActionBar.h"
#include "Libs/DpiLib.h"
#include "Model/Font.h"
#include "Model/Scanword/GridCreator.h"
#include "Presenter/ScanwordPresenter.h"
#include "View/Scanword/PlayKeyboard.h"
#include "const.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "onScreenKeyboard.h"

namespace View::Scanword::SceneQuestionsList {

namespace d = engine::display;
namespace w = engine::widget;
using State = app::model::Cell::STATE_CELL;

namespace {

// Channels run from 0 to 1. The divisor must stay a floating-point 255.0, as 22 / 255 in integers
// would give 0.
const d::Color kTabColour{22 / 255.0, 127 / 255.0, 172 / 255.0, 1};
constexpr double kDragDp = 24;

// Shows "(0)" until setProgressComplete supplies the numbers. The left edge is anchored, so a
// longer number grows to the right, away from the tab's label.
std::shared_ptr<d::TextObject> countLabel(const d::GroupPtr& parent, double x, double y) {
    d::TextOptions o;
    o.text = "(0)";
    o.font = std::string(Font::BOLD);
    o.fontSize = 12;
    auto t = d::newText(parent, o);
    t->anchorX = 0;
    t->x = x;
    t->y = y;
    t->setFillColor(kTabColour);
    return t;
}

}  // namespace

void Scene::create(const engine::scene::SceneEvent& e) {
    // Rows receive these params from inflate, so anything that isn't an object is replaced by an
    // empty one.
    params = e.params.isObject() ? e.params : engine::Value::object();
    const auto& scr = d::screen();

    const auto& c = Const::ACTIONBAR_COLOR;
    ActionBar::Options ao;
    ao.color = d::Color{c.r, c.g, c.b, c.a};
    actionBar = ActionBar::create(ao);
    const auto& sheet = Assets::Atlas::ActionBar();
    auto back = actionBar->addFrameButton(0, sheet.newImageSheet(), sheet.getFrameIndex("back").value_or(0),
                                          [](const d::TouchEvent& ev) { return ScanwordPresenter::onTouchBack(ev); });
    back->id = "questionsList:back";
    ActionBar::StaticTextOptions to;
    to.anchorX = 0;
    to.font = std::string(Font::REGULAR);
    to.fontSize = 16;
    to.color = {1, 1, 1, 1};
    actionBar->addStaticText("СПИСОК ВОПРОСОВ", 54, to);
    view->insert(actionBar->group);

    const double barBottom = actionBar->group->y + ActionBar::getDefaultHeight();
    const double width = scr.actualContentWidth();
    w::TabBarOptions tb;
    tb.at.left = scr.screenOriginX();
    tb.at.top = barBottom;
    tb.width = width;
    tb.height = kTabBarHeight;
    tb.backgroundFile = "Assets/Sprites/TabBar/background.png";
    tb.tabSelectedLeftFile = "Assets/Sprites/TabBar/selected-left.png";
    tb.tabSelectedRightFile = "Assets/Sprites/TabBar/selected-right.png";
    tb.tabSelectedMiddleFile = "Assets/Sprites/TabBar/selected-middle.png";
    tb.tabSelectedFrameWidth = 2;
    tb.tabSelectedFrameHeight = kTabBarHeight;
    // The scene owns the tab bar and the bar owns the callbacks, so a strong pointer here would
    // keep the scene alive for good. self must be set before create runs.
    std::weak_ptr<Scene> weak = self;
    for (int id : {1, 2}) {
        w::TabButtonOptions b;
        b.id = std::to_string(id);
        b.label = id == 1 ? "НЕРЕШЁННЫЕ" : "РЕШЁННЫЕ";
        b.width = width / 2 - 2;
        b.height = kTabBarHeight;
        b.font = std::string(Font::BOLD);
        b.size = 12;
        b.labelColor = {kTabColour, kTabColour};
        // The kit's tab bar centres the label and stretches an icon over the whole
        // tab, where it would cover the label: the label stays centred, no icon.
        b.selected = id == 1;
        b.onPress = [weak, id](const w::TabBarEvent&) {
            if (auto s = weak.lock()) s->onTab(id);
        };
        tb.buttons.push_back(b);
    }
    tabBar = w::newTabBar(view, tb);
    // On the tab labels' line (the labels stay centred, see above).
    const double cx = scr.screenOriginX() + width / 2, cy = barBottom + kTabBarHeight / 2;
    // Each tab's centre lies a quarter of the width from the middle; 49 and 40 move the count past
    // the centred label. With width 320 and origin 0, cx is 160 and the counts start at 129 and
    // 280.
    unsolvedCount = countLabel(view, cx - width / 4 + 49, cy);
    solvedCount = countLabel(view, cx + width / 4 + 40, cy);

    w::ScrollViewOptions so;
    so.at.left = scr.screenOriginX();
    so.at.top = barBottom + kTabBarHeight;
    so.width = width;
    so.height = scr.safeActualContentHeight() - ActionBar::getDefaultHeight() - kTabBarHeight;
    so.backgroundColor = {1, 1, 1, 1};
    so.isBounceEnabled = false;
    so.hideScrollBar = true;
    list = w::newScrollView(view, so);
    popups = PopupsScanword::create();

    auto me = self.lock();
    // Comes last because the presenter may call back into this view, which needs the labels, list
    // and popups in place. The aliasing pointer shares ownership of the scene while pointing at
    // its IView part.
    ScanwordPresenter::create(std::shared_ptr<IView>(me, static_cast<IView*>(me.get())), e);
}

// The presenter handles each phase first, so the list is filled from the state it leaves.
// Refilling on "will" also puts clues solved since the last showing on the right tab.
void Scene::show(const engine::scene::SceneEvent& e) {
    ScanwordPresenter::show(e);
    if (e.phase == "will") {
        tabBar->setSelected(1);
        onTab(1);
    } else if (e.phase == "did") {
        // Two-thumb typing needs the second finger.
        d::touch::setMultitouch(true);
        // Waits for "did", when the transition is over, so the grid scene isn't torn down while it
        // may still be visible.
        engine::scene::removeScene(ScanwordPresenter::kSceneGrid);
    }
}

void Scene::hide(const engine::scene::SceneEvent& e) {
    if (e.phase == "will") d::touch::setMultitouch(false);
    if (e.phase == "did" && popups) popups->removeAllPopup();
    ScanwordPresenter::hide(e);
}

// The argument is ignored: the keyboard is set up from options_, so setOptions has to come first
// or the defaults apply.
void Scene::createKeyboard(const engine::Value&) {
    PlayKeyboard::createKeyboard(
        {options_.keyboardType, options_.wideKetboard, options_.qBarHeight, options_.qBarFontsise},
        [](const d::TouchEvent& ev) { return ScanwordPresenter::onEventChangeQuestionButtons(ev); },
        [](const app::model::KeyboardEvent& ev) { ScanwordPresenter::onEventKeyboard(ev); });
}

// keyboard() can be null, in which case this and the other keyboard calls do nothing.
void Scene::hideKeyboard() {
    if (keyboard()) keyboard()->hide();
}

void Scene::showKeyboard() {
    if (keyboard()) keyboard()->show();
}

void Scene::showBigQuestionText(const std::string& text) {
    if (keyboard()) keyboard()->setMessage(text);
}

// Stores a plain pointer without owning the grid, which must outlive its use here. No rows are
// built until the next onTab.
void Scene::showScanword(app::model::GridCreator& grid, const std::string&) { grid_ = &grid; }

double Scene::keyboardHeight() const { return keyboard() ? keyboard()->getKeyboardHeight() : 0; }

// Takes 1-based coordinates, so (3, 2) reads index_[2][1]. Returns nullptr outside the table and
// also for a cell the current tab doesn't list. The pointer is good only until inflate replaces
// index_.
const Scene::Entry* Scene::entryAt(int x, int y) const {
    if (x < 1 || y < 1 || x > static_cast<int>(index_.size())) return nullptr;
    const auto& col = index_[static_cast<size_t>(x - 1)];
    if (y > static_cast<int>(col.size())) return nullptr;
    const Entry& e = col[static_cast<size_t>(y - 1)];
    return e.question || !e.boxes.empty() ? &e : nullptr;
}

// Removes rows from the last child backwards and jumps to the top without animation. index_ is
// left alone here; inflate replaces it.
void Scene::clean() {
    auto& content = list->content();
    while (content->numChildren() > 0) content->child(content->numChildren())->removeSelf();
    w::ScrollToOptions o;
    o.x = 0;
    o.y = 0;
    o.time = 0;
    list->scrollToPosition(o);
}

// Lists the questions whose isLock() equals solved, so a locked question counts as solved. It
// appends to the list, hence clean must run first.
void Scene::inflate(bool solved) {
    const double kh = keyboardHeight();
    if (!grid_) return;
    // Starts from an empty table, which drops the previous tab's boxes and clue pointers.
    index_.assign(static_cast<size_t>(grid_->getCols()), std::vector<Entry>(static_cast<size_t>(grid_->getRows())));
    std::weak_ptr<Scene> weak = self;
    auto handler = [weak](Grid::Cells::CellTouchEvent& ev) {
        auto s = weak.lock();
        return s ? s->onBoxTouch(ev) : false;
    };
    for (app::model::Question* q : grid_->getQuestionsList()) {
        if (q->isLock() != solved) continue;
        auto boxes = QuestionListItem::addItem(*list, params, *q, handler);
        index_[static_cast<size_t>(q->getX() - 1)][static_cast<size_t>(q->getY() - 1)].question = q;
        for (const auto& b : boxes) {
            auto* l = b->getData();
            // Boxes are filed under their letter's grid position, not their row. A letter where
            // two listed clues cross therefore collects two boxes under one entry.
            index_[static_cast<size_t>(l->getX() - 1)][static_cast<size_t>(l->getY() - 1)].boxes.push_back(b);
        }
    }
    const d::Rect b = list->content()->childrenBounds();
    list->setScrollWidth(b.width());
    // The keyboard's height is added so the last rows can be scrolled clear of it: rows of 900
    // with a keyboard of 200 give a scroll height of 1100.
    list->setScrollHeight(b.height() + kh);
}

void Scene::onTab(int id) {
    currentTab = id;
    clean();
    inflate(id == 2);
}

// Tracks each finger by its touch id from "began" to its end. The cast relies on this handler
// being attached only to the boxes that addItem makes.
bool Scene::onBoxTouch(Grid::Cells::CellTouchEvent& e) {
    auto* box = static_cast<QuestionsList::LetterQuestionsList*>(e.target);
    const auto& t = e.touch;
    if (t.phase == "began") {
        d::touch::setFocus(box->getView(), t.id);
        boxTouchStart_[t.id] = {t.x, t.y};
        return true;
    }
    // Only a touch that began on a box counts; a cancelled one selects nothing.
    auto it = boxTouchStart_.find(t.id);
    if (it == boxTouchStart_.end()) return true;
    if (t.phase == "moved") {
        const double limit = DpiLib::dpi(kDragDp);
        // Past the limit on either axis the press becomes a scroll. Its record is erased before
        // the list takes the touch, so a later "ended" finds nothing and selects no cell.
        if (std::abs(t.x - it->second.first) > limit || std::abs(t.y - it->second.second) > limit) {
            boxTouchStart_.erase(it);
            list->takeFocus(t);
        }
        return true;
    }
    boxTouchStart_.erase(it);
    // Focus is released only if this box still holds it, so another object's focus isn't
    // disturbed.
    if (d::touch::focus(t.id) == box->getView().get()) d::touch::setFocus(nullptr, t.id);
    if (t.phase != "ended") return true;
    app::model::Question* q = box->getQuestionData();
    app::model::Letter* letter = box->getData();
    // Set before the taps, because changeStateCell uses it to tell which of several boxes at a
    // crossing belongs to the chosen clue.
    selectedQuestion = q;
    ScanwordPresenter::onTapCell(q->getX(), q->getY());
    // Compared after the first tap, which may itself have made this letter active through
    // changeStateCell; a second tap is then skipped.
    if (letter != lastActiveLetter) ScanwordPresenter::onTapCell(letter->getX(), letter->getY());
    return true;
}

// For a clue cell only SELECT matters: it becomes the selected question and is scrolled into view.
// For a letter, ACTIVE and the remaining states reach all its boxes, but SELECT marks just the box
// in the selected clue's row. The clue must therefore be selected before its letters.
void Scene::changeStateCell(int x, int y, int state) {
    const Entry* e = entryAt(x, y);
    if (!e) return;
    if (e->question) {
        if (state == State::SELECT) {
            selectedQuestion = e->question;
            scrollToSelected();
        }
        return;
    }
    for (const auto& b : e->boxes) {
        // Clearing first means a crossing letter's box in another clue's row doesn't keep an old
        // highlight when SELECT passes it over.
        b->setState(State::CLEAR);
        if (state == State::ACTIVE) {
            lastActiveLetter = b->getData();
            b->setState(State::ACTIVE);
        } else if (state == State::SELECT) {
            if (b->getQuestionData() == selectedQuestion) b->setState(State::SELECT);
        } else {
            b->setState(state);
        }
    }
}

// Writes to all boxes at the position, so a crossing letter reads the same in each row that shows
// it.
void Scene::setTextCell(int x, int y, const std::string& text, const engine::Value&) {
    if (const Entry* e = entryAt(x, y))
        for (const auto& b : e->boxes) b->setText(text);
}

// Locates the row by the clue's first letter. That position may also hold a crossing clue's box,
// so the box is matched by question.
void Scene::scrollToSelected() {
    if (!selectedQuestion || selectedQuestion->getLettersCells().empty()) return;
    const auto* first = selectedQuestion->getLettersCells().front();
    const Entry* e = entryAt(first->getX(), first->getY());
    if (!e) return;
    const QuestionsList::LetterQuestionsList* box = nullptr;
    for (const auto& b : e->boxes)
        if (b->getQuestionData() == selectedQuestion) {
            box = b.get();
            break;
        }
    if (!box) return;
    const double listH = list->viewHeight();
    const double scrollH = list->getScrollHeight();
    if (list->content()->childrenBounds().height() <= listH) return;
    // Offsets are negative going down, and the box is centred in the space above the keyboard.
    // With list height 400, keyboard 200 and scroll height 1200, a box at 500 gives -500 + 100 =
    // -400. One at 950 gives -850, held to -800, and one at 50 gives 50, held to 0.
    double offset = -box->getOriginalY() + (listH - keyboardHeight()) / 2;
    // The inner min keeps the lower bound at or below 0, as std::clamp requires its bounds in
    // order.
    offset = std::clamp(offset, std::min(0.0, listH - scrollH), 0.0);
    w::ScrollToOptions o;
    o.y = offset;
    list->scrollToPosition(o);
}

// A clue that isn't on the current tab is ignored; the tab isn't switched. The answer coordinates
// are unused.
void Scene::moveToQuestion(int qx, int qy, int, int) {
    const Entry* e = entryAt(qx, qy);
    if (!e || !e->question) return;
    selectedQuestion = e->question;
    scrollToSelected();
}

// With 12 done of 40, the tabs read "(28)" and "(12)".
void Scene::setProgressComplete(int done, int total) {
    unsolvedCount->setText("(" + std::to_string(total - done) + ")");
    solvedCount->setText("(" + std::to_string(done) + ")");
}

// Popups stand 15 below the tab bar (under the safe area).
double Scene::popupY() const {
    const auto& scr = d::screen();
    return scr.screenOriginY() + scr.safeTop + ActionBar::getDefaultHeight() + kTabBarHeight + 15;
}

void Scene::showMessagePercentComplete(int percent) {
    popups->showInfoPopup("Вы разгадали " + std::to_string(percent) +
                              "% сканворда! Разгадайте сканворд полностью, чтобы оценить его.",
                          {}, {view, popupY(), ""});
}

void Scene::showJoke(const std::string& text) {
    popups->showJokePopup(text, ScanwordPresenter::onTapJoke, {view, popupY(), ""});
}

void Scene::showMessageHintsEnded(const std::string& title, const std::string& message) {
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    o.params = engine::Value::object({{"title", title}, {"message", message}, {"scene", kSceneName}});
    engine::scene::showOverlay("Overlay.quickBuy", o);
}

void registerScene() {
    engine::scene::registerScene<Scene>(kSceneName);
}

std::shared_ptr<Scene> current() { return engine::scene::liveScene<Scene>(); }

}  // namespace View::Scanword::SceneQuestionsList
