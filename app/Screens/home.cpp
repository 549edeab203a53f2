/*
 * Connects the feed's widgets with HomePresenter in both directions. Touches on tiles go from the
 * list through routeListEvent and kRoutes to the presenter, and the presenter answers through the
 * view methods, which mostly pass the call to the list, the download window or an overlay. create
 * has to build the bar and the list before it starts the presenter. While the scene is showing, a
 * frame callback drives the list. The list, the side menu and the download window factory are also
 * reachable from outside the scene through a shared service.
 */
#include "Screens/home.h"

#include "Assets/Atlas/ActionBar.h"
#include "Libs/ActionBar.h"
#include "Libs/AudioManager.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Libs/PopupMessage.h"
#include "Libs/Wrapper/Toast.h"
#include "Model/Font.h"
#include "Presenter/Home/HomePresenter.h"
#include "Screens/TileScreen.h"
#include "SidebarGeneral.h"
#include "View/Home/IView.h"
#include "View/ScanwordList/ComingSoonItemView.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "View/Tutorial/AdapterTutorialCoordinates.h"
#include "View/Tutorial/TutorialManager.h"
#include "backEvent.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "func.h"

namespace Screens::home {

namespace display = engine::display;
namespace scene = engine::scene;
using engine::Value;
using Presenter::Home::ScanwordItemPtr;
using View::ScanwordList::ListScanwordsManager;

namespace {

// Kept in the runtime and not in the scene, so the free functions at the end of the file can reach
// it without a scene pointer. The list is weak, so this record does not keep a closed feed's tiles
// alive; the menu handle is strong and stays after the scene has gone.
struct Shared {
    std::weak_ptr<ListScanwordsManager> list;
    std::shared_ptr<Slidemenu::Handle> slidemenu;
    DownloadWindowFactory windowFactory;
};
Shared& shared() { return engine::runtime().service<Shared>(); }

// One table serves both the tile list and the download window, so a retry or a stop reaches the
// same presenter function from either. Designated initialisers must follow the order in which
// TileRoutes declares its members.
const TileRoutes kRoutes{
    .onReachBottom = HomePresenter::onReachBottom,
    .onTapScanword = HomePresenter::onTapScanword,
    .onTapComment = HomePresenter::onTapComment,
    .onTapDeleteScanword = HomePresenter::onTapDeleteScanword,
    .onOpenScanword = HomePresenter::onOpenScanword,
    .onRetryDownload = HomePresenter::onRetryDownload,
    .onStopDownload = HomePresenter::onStopDownload,
};

class HomeScene : public scene::Scene, public View::Home::IView {
public:
    // Must be set before create runs, because the presenter receives its view by locking this
    // pointer.
    std::weak_ptr<HomeScene> self;

    void create(const scene::SceneEvent&) override {
        Slidemenu::Options so;
        so.top = 0;
        so.VERSION_POSITION = "left|bottom";
        shared().slidemenu = SidebarGeneral::newSidebar(
            [](const Value& event) {
                // The wheel entry is handled here; the listener returns false for that entry as
                // well as for the others.
                if (event.get("menuId").asText() == "WHEEL") HomePresenter::tryShowWheelFortune(true);
                return false;
            },
            so);

        buildActionBar();

        View::ScanwordList::ListOptions lo;
        lo.listener = [](const View::ScanwordList::ListEvent& e) { routeListEvent(e, kRoutes); };
        lo.onReachTop = [] { HomePresenter::onReachTop(); };
        lo.scanwordCreator = View::ScanwordList::ScanwordItemView::create;
        lo.comingSoonCreator = View::ScanwordList::ComingSoonItemView::create;
        lo.countCols = 4;
        lo.tileMarginBottom = 0;
        placeUnderActionBar(lo);
        lo.parent = view;
        list_ = ListScanwordsManager::create(lo);
        // Published for list() as a weak copy, while list_ keeps the tiles alive.
        shared().list = list_;
        view->insert(bar_->getGroup());  // the bar lies over the list's top edge

        // Comes after the bar and the list are built, so the presenter may call the view's methods
        // straight away.
        HomePresenter::create(self.lock());
        backEvent::addToStack();
    }

    void show(const scene::SceneEvent& e) override {
        // The side menu is the feed's: its edge drag and its panel only while the feed shows.
        if (e.phase == "will") setSideMenuActive(true);
        HomePresenter::onShow(e);
        if (e.phase == "will" && list_) {
            // The frame callback holds the list weakly, so a callback that is still registered
            // cannot prolong the list's life.
            std::weak_ptr<ListScanwordsManager> weak = list_;
            // The scene's address is the key under which hide and destroy remove this callback.
            engine::runtime().addEnterFrame(this, [weak](double) {
                if (auto l = weak.lock()) l->enterFrame();
            });
        }
    }

    // The two phases do different work: the menu goes off as soon as hiding begins, but the list
    // keeps its frame updates until the scene is fully hidden, so tiles stay live during the
    // transition.
    void hide(const scene::SceneEvent& e) override {
        if (e.phase == "will") setSideMenuActive(false);
        HomePresenter::onHide(e);
        if (e.phase == "did") engine::runtime().removeEnterFrame(this);
    }

    // Covers a scene destroyed without a finished hide; otherwise the callback would stay
    // registered under the address of a dead object.
    void destroy(const scene::SceneEvent&) override { engine::runtime().removeEnterFrame(this); }

    // The contract.
    bool isShowComingSoon() override { return list_ && list_->isShowCommingSoon(); }
    // Keeps the number of tiles bounded. When the list reports a critical count after an insert,
    // the surplus is taken from the end opposite to the new records, so the tiles just added are
    // not the ones dropped. The presenter is asked to do it, and it can reach the list through
    // removeScanwordsTop and removeScanwordsBottom.
    void addScanwords(const std::vector<ScanwordItemPtr>& records, bool isTop) override {
        if (!list_) return;
        list_->addScanwords(records, isTop);
        if (!list_->isCriticalCount()) return;
        if (isTop)
            HomePresenter::removeFromBottom();
        else
            HomePresenter::removeFromTop();
    }
    void showWheelFortune() override {
        scene::Options o;
        o.isModal = true;
        scene::showOverlay("Overlay.wheelFortuneOverlay", o);
    }
    void onSelectFilter(const std::string& name) override { HomePresenter::onSelectFilter(name); }
    void showSlideMenu() override {
        if (shared().slidemenu) shared().slidemenu->show();
    }
    void showLeaderboards() override { GameServiceManager::showLeaderboards(); }
    void showFilters(const std::string& activeFilter, const std::vector<std::string>& filterList) override {
        engine::Array names;
        for (const auto& n : filterList) names.push_back(Value(n));
        // The overlay gets an object with one callback in place of the scene. The callback
        // captures nothing, so it does not depend on the scene's lifetime, and a call without
        // arguments selects the filter with an empty name.
        Value parent = Value::object({{"onSelectFilter", Value([](const engine::Array& args) {
                                           HomePresenter::onSelectFilter(args.empty() ? "" : args[0].asText());
                                           return Value();
                                       })}});
        scene::Options o;
        o.isModal = true;
        o.effect = "fade";
        o.time = 300;
        o.params = Value::object({{"activeFilter", activeFilter}, {"filterList", names}, {"parent", parent}});
        scene::showOverlay("Overlay.Filter", o);
    }
    // The factory is read at each start, so a window installed after the scene was built is still
    // picked up.
    void startDownloadProgress() override { window_.start(view, shared().windowFactory); }
    void showDownloadProgressError() override { window_.showError(); }
    void setDownloadProgress(double fraction) override { window_.setProgress(fraction); }
    void setDownloadPorgressComplete() override { window_.setComplete(); }
    void showErrorUnzip() override { showUnzipError(); }
    void setSeriesIsDownload(int64_t seriesId, bool flag) override {
        if (list_) list_->setSeriesIsDownload(seriesId, flag);
    }
    // The toast appears even if there is no list to remove the tile from.
    void deleteScanword(int64_t id) override {
        if (list_) list_->deleteScanword(id);
        Toast::show("Сканворд удалён", Toast::Options{"", "TopCenter"});
    }
    void showScanwordComments(int64_t id) override { showComments(id); }
    // Takes no argument and only switches the list's update view off.
    void setIsUpdate() override {
        if (list_) list_->setIsUpdateView(false);
    }
    void showRemoveScanwordMessage() override {
        // The tip is placed just below the action bar, and the member keeps a reference to it.
        tip_ = showDeleteTip(view, HomePresenter::onCloseRemoveScanwordMessage, 4, ActionBar::getDefaultHeight() + 4);
    }
    // Jumps to the top before the tiles go, so the next set starts at the beginning. A time of 0
    // makes it a jump, leaving no scroll animation running over a list that is being emptied.
    void cleanScanwordList() override {
        if (!list_) return;
        engine::widget::ScrollToOptions so;
        so.y = 0;
        so.time = 0;
        list_->scrollView()->scrollToPosition(so);
        list_->clean();
    }
    void showTutorial() override;
    void showAlert(const std::string& text) override { engine::native::showAlert("Упс!", text, {"Закрыть"}); }
    // These two belong to the view contract, but the feed shows nothing for them.
    void notifyScanwordsEnded() override {}
    void setInfoScanword(int64_t, const Value&) override {}

    void updateTiles() override {
        if (list_) list_->updateTiles();
    }
    void removeScanwordsTop(size_t count) override {
        if (list_) list_->removeFromTop(count);
    }
    void removeScanwordsBottom(size_t count) override {
        if (list_) list_->removeFromBottom(count);
    }

private:
    // Switches the menu's gesture and its panel together, so neither is left active without the
    // other. Before a menu has been made it does nothing.
    static void setSideMenuActive(bool on) {
        if (!shared().slidemenu) return;
        Slidemenu::setIsSlideMenu(on);
        if (auto c = Slidemenu::container()) c->isVisible = on;
    }

    std::shared_ptr<ActionBar> bar_;
    std::shared_ptr<ListScanwordsManager> list_;
    std::shared_ptr<PopupMessage> tip_;
    // Lives as long as the scene, while the window itself is opened by startDownloadProgress; the
    // host gets the routes for the window's answers.
    DownloadWindowHost window_{kRoutes};
    // Kept for showTutorial, which points at these three; the menu button is not part of the tour
    // and is not stored.
    display::Ptr ratingButton_, settingsButton_, filterButton_;
    std::shared_ptr<View::Tutorial::TutorialManager> tutorial_;

    void buildActionBar() {
        const auto& c = Const::ACTIONBAR_COLOR;
        const auto& m = display::screen();
        ActionBar::Options o;
        o.color = display::Color{c.r, c.g, c.b, c.a};
        bar_ = ActionBar::create(o);
        ActionBar::StaticTextOptions to;
        to.font = std::string(Font::BOLD);
        to.fontSize = 18;
        to.color = {1, 1, 1, 1};
        bar_->addStaticText("Zadezavuz", m.contentWidth / 2, to);
        const auto& info = Assets::Atlas::ActionBar();
        auto sheet = info.newImageSheet();
        const double size = ActionBar::getButtonSize();
        // Both edges leave out the safe insets. With a 320 wide screen, no insets and a button
        // size of 48, menu is at 0, rating at 48, filter at 224 and settings at 272.
        const double left = m.screenOriginX() + m.safeLeft;
        const double right = m.screenOriginX() + m.actualContentWidth() - m.safeRight;
        // Makes one bar button from an atlas frame, using frame 0 if the name is not found. The
        // press effect sees each touch phase, but the action runs on "ended" alone, so one tap
        // fires it once. The action is captured by value because the listener outlives this call.
        auto button = [&](const char* frame, double x, std::function<void()> action) {
            auto b = bar_->addFrameButton(x, sheet, info.getFrameIndex(frame).value_or(0),
                                          [action](const display::TouchEvent& e) {
                                              func::scaleButton(e);
                                              if (e.phase == "ended") action();
                                              return true;
                                          });
            b->id = std::string("home:") + frame;
            return b;
        };
        button("menu", left, [] {
            HomePresenter::onTapMenu();
            AudioManager::playSound("button");
        });
        ratingButton_ = button("rating", left + size, [] {
            HomePresenter::onTapRating();
            AudioManager::playSound("button");
        });
        settingsButton_ = button("settings", right - size, [] {
            // The scene change is handed over as a callback, so func::showOverlay decides when it
            // happens.
            func::showOverlay(Value([](const engine::Array&) {
                scene::gotoScene("Screens.settings");
                return Value();
            }));
            AudioManager::playSound("button");
        });
        filterButton_ = button("filter", right - 2 * size, [] {
            HomePresenter::onTapFilter();
            AudioManager::playSound("button");
        });
    }
};

// Builds the tour in the order in which it is shown: the first tile, then the filter, rating and
// settings buttons. With an empty feed the tile step is left out and the tour starts at the
// filter.
void HomeScene::showTutorial() {
    using View::Tutorial::TutorialItem;
    std::vector<TutorialItem> items;
    auto tiles = list_ ? list_->getScanwordItems() : std::vector<std::shared_ptr<View::ScanwordList::IScanwordItem>>{};
    if (!tiles.empty()) {
        // The cast is unchecked. It relies on the list's tiles coming from
        // ScanwordItemView::create, which create installs as scanwordCreator; another tile type
        // there would need a change here.
        auto obj = std::static_pointer_cast<View::ScanwordList::ScanwordItemView>(tiles.front())->tile();
        TutorialItem t;
        t.coordinates = View::Tutorial::AdapterTutorialCoordinates::create(*obj);
        t.coordinates.y += ActionBar::getButtonSize();
        t.textGeneral = "Выберите понравившийся вам сканворд по обложке.";
        t.textAdditional = "Будут закачаны все сканворды, входящие в выпуск, и вы сможете разгадывать их без интернета.";
        t.textWidth = 145;
        t.xOffsetText = 80;
        t.textPosition = "left";
        items.push_back(t);
    }
    // A missing button is skipped, so the tour gets shorter and does not fail.
    auto add = [&](const display::Ptr& target, const char* text) {
        if (!target) return;
        TutorialItem t;
        t.coordinates = View::Tutorial::AdapterTutorialCoordinates::create(*target);
        t.textGeneral = text;
        items.push_back(t);
    };
    add(filterButton_, "Фильтр: Все, Новое, Начатое, Разгадано, Без удаленных");
    add(ratingButton_, "Ваши успехи будут отображаться в рейтинге");
    add(settingsButton_, "Настройте приложение под себя");
    View::Tutorial::Views::Selector::Options so;
    so.parent = view;
    auto selector = View::Tutorial::Views::Selector::create(so);
    auto navigator = View::Tutorial::Views::NavigatorBottomButtons::create();
    View::Tutorial::TutorialManager::Options to;
    to.tutorialItems = items;
    to.navigator = navigator;
    to.selector = selector;
    // Stored in the scene so the manager lives on after this method returns; a second call
    // replaces it.
    tutorial_ = View::Tutorial::TutorialManager::create(to);
    // Inserted last so that they lie over the feed and the bar, with the navigator's buttons above
    // the selector.
    if (selector && selector->group) view->insert(selector->group);
    if (navigator && navigator->group) view->insert(navigator->group);
}

}  // namespace

void registerScene() {
    scene::registerScene<HomeScene>(kSceneName);
}

// The weak pointer yields nullptr once the scene has released its list, so callers must test the
// result and should not hold it for long.
std::shared_ptr<ListScanwordsManager> list() { return shared().list.lock(); }
std::shared_ptr<Slidemenu::Handle> slidemenu() { return shared().slidemenu; }
void setDownloadWindow(DownloadWindowFactory factory) { shared().windowFactory = std::move(factory); }

}  // namespace Screens::home
