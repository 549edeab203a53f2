/*
 * Draws the issue catalogue as two scenes: a list with one button per issue, and a grid of the
 * chosen issue's puzzles. A tap on a row carries the issue's id and name as scene parameters to
 * the grid scene, whose create hands the id to SeriesPresenter. From then on the presenter drives
 * the grid through the ISeries overrides, while touches on tiles and on the download window go
 * back to it through one shared route table. The grid scene also publishes its tile list through a
 * runtime service, which list() reads.
 */
#include "Screens/series.h"

#include <algorithm>
#include <cmath>

#include "Libs/ActionBar.h"
#include "Libs/AudioManager.h"
#include "Libs/DpiLib.h"
#include "Libs/PopupMessage.h"
#include "Model/Font.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Presenter/SeriesPresenter.h"
#include "Screens/TileScreen.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "View/Series/ISeries.h"
#include "backEvent.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"
#include "engine/widget/ScrollView.h"
#include "func.h"

namespace Screens::series {

namespace display = engine::display;
namespace scene = engine::scene;
namespace widget = engine::widget;
using engine::Value;
using Presenter::Home::ScanwordItemPtr;
using View::ScanwordList::ListScanwordsManager;

namespace {

// Holds the tile list weakly, so the scene stays its owner and list() answers nullptr once that
// list is released.
struct Shared {
    std::weak_ptr<ListScanwordsManager> list;
};
Shared& shared() { return engine::runtime().service<Shared>(); }

// One table serves both the tile events in ContentScene::create and the download window, so a
// retry or stop reaches the same presenter whichever of them raised it.
const TileRoutes kRoutes{
    .onReachBottom = SeriesPresenter::onReachBottom,
    .onTapScanword = SeriesPresenter::onTapScanword,
    .onTapComment = SeriesPresenter::onTapComment,
    .onTapDeleteScanword = SeriesPresenter::onTapDeleteScanword,
    .onOpenScanword = SeriesPresenter::onOpenScanword,
    .onRetryDownload = SeriesPresenter::onRetryDownload,
    .onStopDownload = SeriesPresenter::onStopDownload,
};

// A bar in its default look with the back button at its left end and a title.
std::shared_ptr<ActionBar> backBar(const std::string& title, const std::string& idPrefix) {
    const auto& c = Const::ACTIONBAR_COLOR;
    ActionBar::Options o;
    o.color = display::Color{c.r, c.g, c.b, c.a};
    auto bar = ActionBar::create(o);
    // The handler acts on "ended" only, yet returns true for every phase, which marks the whole
    // touch as handled.
    auto back = bar->addButton(0, {"Images/back-default.png", "Images/back-over.png"}, false,
                               [](const display::TouchEvent& e) {
                                   if (e.phase == "ended") {
                                       backEvent::toPrevScene();
                                       AudioManager::playSound("button");
                                   }
                                   return true;
                               });
    // The prefix keeps the ids of the two scenes' buttons apart: "series:back" and "content:back".
    if (back) back->id = idPrefix + ":back";
    ActionBar::StaticTextOptions to;
    to.anchorX = 0;
    to.font = std::string(Font::BOLD);
    to.fontSize = 18;
    to.color = {1, 1, 1, 1};
    // With anchorX 0 the title's left edge sits at 64 and a longer name grows to the right, away
    // from the back button.
    bar->addStaticText(title, 64, to);
    return bar;
}

// ---- the issue list -------------------------------------------------------

class SeriesListScene : public scene::Scene {
public:
    // Fixed pitch of the rows: button height, row offset and separator position all derive from
    // it, so they change together.
    static constexpr double kRowHeight = 64;

    void create(const scene::SceneEvent&) override {
        const auto& m = display::screen();
        widget::ScrollViewOptions so;
        so.id = "series:list";
        so.at.left = m.screenOriginX() + m.safeLeft;
        so.at.top = m.screenOriginY() + m.safeTop + ActionBar::getDefaultHeight();
        so.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
        // Fills what the bar and the safe insets leave. With a content height of 800, insets of 20
        // and 10 and a bar of 50, the list starts 70 below the origin and is 720 high, ending at
        // 790.
        so.height = m.actualContentHeight() - m.safeTop - m.safeBottom - ActionBar::getDefaultHeight();
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.backgroundColor = {1, 1, 1, 1};
        scroll_ = widget::newScrollView(view, so);
        bar_ = backBar("Выпуски", "series");
        view->insert(bar_->getGroup());
    }

    // Rebuilds the rows from storage on each "will" phase, so the list follows the catalogue as it
    // stands at that moment. Clearing first keeps a repeated show from stacking a second set over
    // the first.
    void show(const scene::SceneEvent& e) override {
        if (e.phase != "will" || !scroll_) return;
        clearRows();
        const double w = scroll_->viewWidth();
        // The catalogue answers in ascending order; the newest issue comes first.
        struct Row {
            int64_t id;
            std::string name;
        };
        std::vector<Row> rows;
        // A name that is not text becomes an empty label, and the row still opens its issue by id.
        for (const Value& r : ScanwordStorage::getSeriesList())
            rows.push_back({r.get("id").asInt(), r.get("name").isText() ? r.get("name").asText() : ""});
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id > b.id; });
        // The row handlers outlive this call. A strong pointer inside them would let a row keep
        // alive the very scroll view that contains it.
        std::weak_ptr<widget::ScrollView> weakScroll = scroll_;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t id = rows[i].id;
            const std::string name = rows[i].name;
            // Row 0 starts at 0, row 1 at 64 and row 3 at 192.
            const double top = static_cast<double>(i) * kRowHeight;
            widget::ButtonOptions bo;
            bo.id = "series:row:" + std::to_string(id);
            bo.at.left = 0;
            bo.at.top = top;
            bo.width = w;
            bo.height = kRowHeight;
            bo.defaultFile = "Images/slidemenu_button_1.png";
            bo.overFile = "Images/slidemenu_button_2.png";
            bo.label = name;
            bo.fontSize = 16;
            bo.labelColor = {{0, 0, 0, 1}, {0, 0, 0, 1}};
            // Captures id and name by value because the rows vector is gone by the time a touch
            // arrives.
            bo.onEvent = [id, name, weakScroll](const display::TouchEvent& t) {
                // Moving more than 16 density units on either axis counts as a drag and gives the
                // touch to the scroll view. Without this a swipe that begins on a row would be
                // held by the button.
                if (t.phase == "moved" && (std::abs(t.x - t.xStart) > DpiLib::dpi(16) ||
                                          std::abs(t.y - t.yStart) > DpiLib::dpi(16))) {
                    if (auto sv = weakScroll.lock()) sv->takeFocus(t);
                    return true;
                }
                if (t.phase == "ended") {
                    // The scene change is passed to showOverlay as a callback instead of being
                    // made here. The two parameter keys must match those ContentScene::create
                    // reads.
                    func::showOverlay(Value([id, name](const engine::Array&) {
                        scene::Options o;
                        o.params = Value::object({{"series_name", name}, {"series_id", id}});
                        scene::gotoScene(kContentScene, o);
                        return Value();
                    }));
                }
                return true;
            };
            auto b = widget::newButton(nullptr, bo);
            scroll_->insert(b);
            rows_.push_back(b);
            auto line = display::newImageRect(nullptr, "Images/border_line.png", display::BaseDir::Resource, w, 2);
            if (line) {
                line->anchorX = 0;
                // Anchored at its bottom edge, the 2-unit line ends exactly where the row does:
                // for row 3 at 192 + 64 = 256.
                line->anchorY = 1;
                line->x = 0;
                line->y = top + kRowHeight;
                scroll_->insert(line);
                // Lines are kept beside the buttons so that clearRows removes both.
                rows_.push_back(line);
            }
        }
        backEvent::addToStack();
    }

    void hide(const scene::SceneEvent& e) override {
        // Waits for "did", so the rows stay in place while the scene is still leaving the screen.
        if (e.phase == "did") clearRows();
    }

private:
    std::shared_ptr<widget::ScrollView> scroll_;
    std::shared_ptr<ActionBar> bar_;
    std::vector<display::Ptr> rows_;

    void clearRows() {
        for (auto& r : rows_) 
            if (r) r->removeSelf();
        rows_.clear();
    }
};

// ---- one issue's grid -----------------------------------------------------

class ContentScene : public scene::Scene, public View::Series::ISeries {
public:
    // Must be set before create runs, since create locks it to give the presenter a pointer to
    // this view.
    std::weak_ptr<ContentScene> self;

    void create(const scene::SceneEvent& e) override {
        const Value& p = e.params;
        // Without a series_id the scene opens issue 1; a missing name only leaves the title empty.
        const int64_t seriesId = p.get("series_id").isNull() ? 1 : p.get("series_id").asInt();
        const std::string name = p.get("series_name").isText() ? p.get("series_name").asText() : "";
        bar_ = backBar(name, "content");

        View::ScanwordList::ListOptions lo;
        lo.listener = [](const View::ScanwordList::ListEvent& ev) { routeListEvent(ev, kRoutes); };
        lo.scanwordCreator = View::ScanwordList::ScanwordItemView::create;
        lo.countCols = 3;
        lo.tileMarginBottom = 35;
        placeUnderActionBar(lo);
        lo.parent = view;
        list_ = ListScanwordsManager::create(lo);
        shared().list = list_;
        // Inserted after the list, so the bar is drawn above tiles that scroll under it.
        view->insert(bar_->getGroup());
        // Comes last because the presenter may call back into the view, and those calls do nothing
        // while list_ is unset.
        SeriesPresenter::create(self.lock(), seriesId);
    }

    void show(const scene::SceneEvent& e) override {
        if (e.phase == "will") backEvent::addToStack();
        SeriesPresenter::onShow(e);
        if (e.phase == "will" && list_) {
            std::weak_ptr<ListScanwordsManager> weak = list_;
            // Registered under this as the key, which hide and destroy use to remove it. The weak
            // pointer lets a late frame pass harmlessly if the list is already released.
            engine::runtime().addEnterFrame(this, [weak](double) {
                if (auto l = weak.lock()) l->enterFrame();
            });
        }
    }

    // Stops a running download as soon as the scene starts to leave. The tiles are cleaned in both
    // phases, but the frame callback is dropped only after "did".
    void hide(const scene::SceneEvent& e) override {
        if (e.phase == "will") SeriesPresenter::onStopDownload();
        if (list_) list_->clean();
        if (e.phase == "did") {
            engine::runtime().removeEnterFrame(this);
            // The issue is read only in create, so going back to the list must discard this scene;
            // otherwise the next row tapped would meet the old issue's grid. When another scene
            // follows, such as an opened puzzle, the grid is kept.
            if (scene::getSceneName("current") == kListScene) scene::removeScene(kContentScene);
        }
    }

    // Removes the frame callback again, as a scene may be destroyed without passing through the
    // "did" phase of hide.
    void destroy(const scene::SceneEvent&) override {
        engine::runtime().removeEnterFrame(this);
        window_.destroy();
    }

    // The contract.
    bool isShowComingSoon() override { return list_ && list_->isShowCommingSoon(); }
    void addScanwords(const std::vector<ScanwordItemPtr>& items) override {
        // Every page the presenter keeps is drawn: a page skipped here would
        // leave items without tiles and the next page would start past them.
        if (list_) list_->addScanwords(items, false);
    }
    void startDownloadProgress() override { window_.start(view); }
    void showDownloadProgressError() override { window_.showError(); }
    void setDownloadProgress(double fraction) override { window_.setProgress(fraction); }
    void setDownloadPorgressComplete() override { window_.setComplete(); }
    void showErrorUnzip() override { showUnzipError(); }
    void setSeriesIsDownload(int64_t seriesId, bool flag) override {
        if (list_) list_->setSeriesIsDownload(seriesId, flag);
    }
    void deleteScanword(int64_t id) override {
        if (list_) list_->deleteScanword(id);
    }
    void showScanwordComments(int64_t id) override { showComments(id); }
    void setIsUpdate() override {
        if (list_) list_->setIsUpdateView(false);
    }
    void setIsAllowSound(bool value) override { allowSound_ = value; }
    void showRemoveScanwordMessage() override {
        tip_ = showDeleteTip(view, SeriesPresenter::onCloseRemoveScanwordMessage, 0, 1.3 * ActionBar::getDefaultHeight());
    }
    // Brings the list to an empty state for a fresh fill: tiles go, the update flag is cleared and
    // the view jumps to the top. Time 0 makes the jump immediate, so new tiles do not appear at
    // the old scroll offset.
    void cleanScanwordList() override {
        if (!list_) return;
        list_->clean();
        list_->setIsUpdateView(false);
        widget::ScrollToOptions so;
        so.y = 0;
        so.time = 0;
        list_->scrollView()->scrollToPosition(so);
    }
    void showAlert(const std::string& text) override { engine::native::showAlert("Упс!", text, {"Закрыть"}); }
    void updateTileById(int64_t id) override {
        if (list_) list_->updateTileById(id);
    }

    bool allowSound() const { return allowSound_; }

private:
    std::shared_ptr<ActionBar> bar_;
    std::shared_ptr<ListScanwordsManager> list_;
    std::shared_ptr<PopupMessage> tip_;
    DownloadWindowHost window_{kRoutes};
    bool allowSound_ = true;

};

}  // namespace

void registerScenes() {
    scene::registerScene<SeriesListScene>(kListScene);
    scene::registerScene<ContentScene>(kContentScene);
}

// Locks the weak reference, so a caller that keeps the result also keeps the list alive; hold it
// briefly.
std::shared_ptr<ListScanwordsManager> list() { return shared().list.lock(); }

}  // namespace Screens::series
