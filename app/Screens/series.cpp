#include "Screens/series.h"

#include <algorithm>
#include <cmath>

#include "Libs/ActionBar.h"
#include "Libs/AudioManager.h"
#include "Libs/Banner/Banner-v2.h"
#include "Libs/DpiLib.h"
#include "Libs/PopupMessage.h"
#include "Model/Font.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Presenter/SeriesPresenter.h"
#include "Screens/home.h"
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

struct Shared {
    std::weak_ptr<ListScanwordsManager> list;
};
Shared& shared() { return engine::runtime().service<Shared>(); }

// A bar in its default look with the back button at its left end and a title.
std::shared_ptr<ActionBar> backBar(const std::string& title, const std::string& idPrefix) {
    const auto& c = Const::ACTIONBAR_COLOR;
    ActionBar::Options o;
    o.color = display::Color{c.r, c.g, c.b, c.a};
    auto bar = ActionBar::create(o);
    auto back = bar->addButton(0, {"Images/back-default.png", "Images/back-over.png"}, false,
                               [](const display::TouchEvent& e) {
                                   if (e.phase == "ended") {
                                       backEvent::toPrevScene();
                                       AudioManager::playSound("button");
                                   }
                                   return true;
                               });
    if (back) back->id = idPrefix + ":back";
    ActionBar::StaticTextOptions to;
    to.anchorX = 0;
    to.font = std::string(Font::BOLD);
    to.fontSize = 18;
    to.color = {1, 1, 1, 1};
    bar->addStaticText(title, 64, to);
    return bar;
}

// ---- the issue list -------------------------------------------------------

class SeriesListScene : public scene::Scene {
public:
    static constexpr double kRowHeight = 64;

    void create(const scene::SceneEvent&) override {
        const auto& m = display::screen();
        widget::ScrollViewOptions so;
        so.id = "series:list";
        so.at.left = m.screenOriginX() + m.safeLeft;
        so.at.top = m.screenOriginY() + m.safeTop + ActionBar::getDefaultHeight();
        so.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
        so.height = m.actualContentHeight() - m.safeTop - m.safeBottom - ActionBar::getDefaultHeight();
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.backgroundColor = {1, 1, 1, 1};
        scroll_ = widget::newScrollView(view, so);
        bar_ = backBar("Выпуски", "series");
        view->insert(bar_->getGroup());
    }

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
        for (const Value& r : ScanwordStorage::getSeriesList())
            rows.push_back({r.get("id").asInt(), r.get("name").isText() ? r.get("name").asText() : ""});
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id > b.id; });
        std::weak_ptr<widget::ScrollView> weakScroll = scroll_;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t id = rows[i].id;
            const std::string name = rows[i].name;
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
            bo.onEvent = [id, name, weakScroll](const display::TouchEvent& t) {
                if (t.phase == "moved" && (std::abs(t.x - t.xStart) > DpiLib::dpi(16) ||
                                          std::abs(t.y - t.yStart) > DpiLib::dpi(16))) {
                    if (auto sv = weakScroll.lock()) sv->takeFocus(t);
                    return true;
                }
                if (t.phase == "ended") {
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
                line->anchorY = 1;
                line->x = 0;
                line->y = top + kRowHeight;
                scroll_->insert(line);
                rows_.push_back(line);
            }
        }
        backEvent::addToStack();
    }

    void hide(const scene::SceneEvent& e) override {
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
    std::weak_ptr<ContentScene> self;

    void create(const scene::SceneEvent& e) override {
        const auto& m = display::screen();
        const Value& p = e.params;
        const int64_t seriesId = p.get("series_id").isNull() ? 1 : p.get("series_id").asInt();
        const std::string name = p.get("series_name").isText() ? p.get("series_name").asText() : "";
        bar_ = backBar(name, "content");

        View::ScanwordList::ListOptions lo;
        lo.listener = [](const View::ScanwordList::ListEvent& ev) { onListEvent(ev); };
        lo.scanwordCreator = View::ScanwordList::ScanwordItemView::create;
        lo.countCols = 3;
        lo.tileMarginBottom = 35;
        lo.padding = 8;
        lo.left = m.screenOriginX() + m.safeLeft;
        lo.top = m.screenOriginY() + ActionBar::getDefaultHeight() + m.safeTop;
        lo.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
        lo.height = m.actualContentHeight() - ActionBar::getDefaultHeight() - m.safeTop - m.safeBottom;
        lo.backgroundColor = {Const::FEED_BACKGROUND_COLOR.r, Const::FEED_BACKGROUND_COLOR.g,
                              Const::FEED_BACKGROUND_COLOR.b, 1};
        lo.parent = view;
        list_ = ListScanwordsManager::create(lo);
        shared().list = list_;
        view->insert(bar_->getGroup());
        SeriesPresenter::create(self.lock(), seriesId);
    }

    void show(const scene::SceneEvent& e) override {
        if (e.phase == "will") backEvent::addToStack();
        SeriesPresenter::onShow(e);
        if (e.phase == "will" && list_) {
            std::weak_ptr<ListScanwordsManager> weak = list_;
            engine::runtime().addEnterFrame(this, [weak](double) {
                if (auto l = weak.lock()) l->enterFrame();
            });
        }
    }

    void hide(const scene::SceneEvent& e) override {
        if (e.phase == "will") SeriesPresenter::onStopDownload();
        if (list_) list_->clean();
        if (e.phase == "did") {
            engine::runtime().removeEnterFrame(this);
            if (scene::getSceneName("current") == kListScene) scene::removeScene(kContentScene);
        }
    }

    void destroy(const scene::SceneEvent&) override {
        engine::runtime().removeEnterFrame(this);
        if (window_) window_->destroy();
        window_.reset();
    }

    // The contract.
    bool isShowComingSoon() override { return list_ && list_->isShowCommingSoon(); }
    void addScanwords(const std::vector<ScanwordItemPtr>& items) override {
        // Every page the presenter keeps is drawn: a page skipped here would
        // leave items without tiles and the next page would start past them.
        if (list_) list_->addScanwords(items, false);
    }
    void startDownloadProgress() override {
        if (window_) window_->destroy();
        Libs::Banner::BannerV2::Options o;
        o.defaultImage = "Assets/Background/banner.jpg";
        o.bannersDir = Const::HTTP_BANNERS_DIRECTORY;
        window_ = Libs::Banner::BannerV2::asDownloadWindow(o);
        if (!window_) return;
        std::weak_ptr<ContentScene> weak = self;
        window_->show(view, [weak](const std::string& status) {
            if (auto s = weak.lock()) s->onWindowAnswer(status);
        });
        window_->setProgress(0);
    }
    void showDownloadProgressError() override {
        if (!window_) return;
        window_->setProgress(0);
        window_->setStatus("errorNetwork");
    }
    void setDownloadProgress(double fraction) override {
        if (!window_) return;
        window_->setProgress(fraction);
        if (fraction >= 1) window_->setMessage("Распаковка Архива");
    }
    void setDownloadPorgressComplete() override {
        if (!window_) return;
        window_->setProgress(1);
        window_->setLoadComplite();
    }
    void showErrorUnzip() override {
        engine::native::showAlert("Ошибка", "Не удаётся распаковать архив.", {"ОК"});
    }
    void setSeriesIsDownload(int64_t seriesId, bool flag) override {
        if (list_) list_->setSeriesIsDownload(seriesId, flag);
    }
    void deleteScanword(int64_t id) override {
        if (list_) list_->deleteScanword(id);
    }
    void showScanwordComments(int64_t id) override {
        scene::Options o;
        o.isModal = true;
        o.effect = "fade";
        o.time = 300;
        o.params = Value::object({{"idScanword", id}});
        scene::showOverlay("Overlay.comments", o);
    }
    void setIsUpdate() override {
        if (list_) list_->setIsUpdateView(false);
    }
    void setIsAllowSound(bool value) override { allowSound_ = value; }
    void showRemoveScanwordMessage() override {
        const auto& m = display::screen();
        PopupOptions o;
        o.parent = view;
        o.width = 200;
        o.title = "Совет";
        o.fontSize = DpiLib::dpi(14);
        o.imageButtonClose = "Assets/Sprites/popup-close.png";
        o.autoHide = false;
        o.listener = [](const PopupEvent& ev) {
            if (ev.type == "closeWindow") SeriesPresenter::onCloseRemoveScanwordMessage();
            return true;
        };
        tip_ = PopupMessage::create("Чтобы удалить сканворд, нажмите и держите его 2 секунды", o);
        if (tip_ && tip_->group) {
            const auto b = tip_->group->contentBounds();
            tip_->group->x += m.screenOriginX() + m.actualContentWidth() - m.safeRight - b.xMax;
            tip_->group->y += m.screenOriginY() + m.safeTop + 1.3 * ActionBar::getDefaultHeight() - b.yMin;
        }
    }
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
    std::shared_ptr<Screens::home::DownloadWindow> window_;
    bool allowSound_ = true;

    void onWindowAnswer(const std::string& status) {
        if (status == "ok") {
            SeriesPresenter::onOpenScanword();
            if (window_) window_->destroy();
            window_.reset();
        } else if (status == "retry") {
            SeriesPresenter::onRetryDownload();
        } else if (status == "close") {
            SeriesPresenter::onStopDownload();
            window_.reset();
        }
    }

    static void onListEvent(const View::ScanwordList::ListEvent& e) {
        if (e.phase == "moved" && e.type.empty()) {
            auto l = e.target;
            if (!l) return;
            auto sv = l->scrollView();
            const double distance =
                std::abs(sv->getScrollHeight() - sv->viewHeight() + sv->getContentPosition().second);
            if (distance < 100 && l->isUpdateView()) SeriesPresenter::onReachBottom();
            return;
        }
        if (e.phase != "ended") return;
        if (e.type == "tile")
            SeriesPresenter::onTapScanword(e.scanwordId);
        else if (e.type == "comment")
            SeriesPresenter::onTapComment(e.scanwordId);
        else if (e.type == "delete")
            SeriesPresenter::onTapDeleteScanword(e.scanwordId);
    }
};

}  // namespace

void registerScenes() {
    scene::registerScene(kListScene, [] { return std::make_shared<SeriesListScene>(); });
    scene::registerScene(kContentScene, [] {
        auto s = std::make_shared<ContentScene>();
        s->self = s;
        return s;
    });
}

std::shared_ptr<ListScanwordsManager> list() { return shared().list.lock(); }

}  // namespace Screens::series
