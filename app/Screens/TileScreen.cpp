/*
 * Shares the list layout, touch routing, download window and pop-ups between tile screens. List
 * events and window answers arrive as strings and leave as calls to the plain function pointers in
 * TileRoutes, which are called without a null check, so a presenter must fill in those its screen
 * can trigger. The download window lives in a shared State that its listener only observes, and
 * calls that update it do nothing until start() has produced a window.
 */
#include "Screens/TileScreen.h"

#include <cmath>

#include "Libs/ActionBar.h"
#include "Libs/Banner/Banner-v2.h"
#include "Libs/DpiLib.h"
#include "const.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

namespace Screens {

// Top and height must subtract the same bar and inset. With a height of 480, a bar of 50, a top
// inset of 20 and no bottom inset, the list starts at 70 and is 410 high, ending exactly at 480.
void placeUnderActionBar(View::ScanwordList::ListOptions& lo) {
    const auto& m = engine::display::screen();
    lo.padding = 8;
    lo.left = m.screenOriginX() + m.safeLeft;
    lo.top = m.screenOriginY() + ActionBar::getDefaultHeight() + m.safeTop;
    lo.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
    lo.height = m.actualContentHeight() - ActionBar::getDefaultHeight() - m.safeTop - m.safeBottom;
    lo.backgroundColor = {Const::FEED_BACKGROUND_COLOR.r, Const::FEED_BACKGROUND_COLOR.g,
                          Const::FEED_BACKGROUND_COLOR.b, 1};
}

void routeListEvent(const View::ScanwordList::ListEvent& e, const TileRoutes& routes) {
    if (e.phase == "moved" && e.type.empty()) {
        auto l = e.target;
        if (!l) return;
        auto sv = l->scrollView();
        // The content position goes negative as the list scrolls up. Content 2000 high in a view
        // of 800 at position -1150 leaves 50, under the limit of 100, so the next page is
        // requested; abs() treats a pull 50 past the end the same way.
        const double distance = std::abs(sv->getScrollHeight() - sv->viewHeight() + sv->getContentPosition().second);
        if (distance < 100 && l->isUpdateView()) routes.onReachBottom();
        return;
    }
    if (e.phase != "ended") return;
    if (e.type == "tile")
        routes.onTapScanword(e.scanwordId);
    else if (e.type == "comment")
        routes.onTapComment(e.scanwordId);
    else if (e.type == "delete")
        routes.onTapDeleteScanword(e.scanwordId);
}

// Held apart from the host so that the window's listener can refer to it weakly.
struct DownloadWindowHost::State {
    TileRoutes routes;
    std::shared_ptr<home::DownloadWindow> window;

    void onAnswer(const std::string& status) {
        if (status == "ok") {
            routes.onOpenScanword();
            // Checked again because the route just called may itself have destroyed the window
            // through the host.
            if (window) window->destroy();
            window.reset();
        } else if (status == "retry") {
            // The window stays, so the new attempt can go on reporting its progress in it.
            routes.onRetryDownload();
        } else if (status == "close") {
            routes.onStopDownload();
            window.reset();
        }
    }
};

DownloadWindowHost::DownloadWindowHost(const TileRoutes& routes) : state_(std::make_shared<State>()) {
    state_->routes = routes;
}

void DownloadWindowHost::start(const engine::display::GroupPtr& parent, const home::DownloadWindowFactory& factory) {
    // A reference, so the assignments below replace the window held in the state. The old one is
    // destroyed before its pointer is dropped.
    auto& window = state_->window;
    if (window) window->destroy();
    window.reset();
    if (factory) {
        window = factory();
    } else {
        Libs::Banner::BannerV2::Options o;
        o.defaultImage = "Assets/Background/banner.jpg";
        o.bannersDir = Const::HTTP_BANNERS_DIRECTORY;
        window = Libs::Banner::BannerV2::asDownloadWindow(o);
    }
    // A factory may answer null; the host then has no window and later updates are ignored.
    if (!window) return;
    // A strong pointer here would form a cycle, state to window to listener to state, and keep all
    // three alive after the host is gone.
    std::weak_ptr<State> weak = state_;
    window->show(parent, [weak](const std::string& status) {
        if (auto s = weak.lock()) s->onAnswer(status);
    });
    window->setProgress(0);
}

void DownloadWindowHost::showError() {
    auto& window = state_->window;
    if (!window) return;
    window->setProgress(0);
    window->setStatus("errorNetwork");
}

void DownloadWindowHost::setProgress(double fraction) {
    auto& window = state_->window;
    if (!window) return;
    window->setProgress(fraction);
    // At 0.5 only the bar moves; at 1 the message also changes to unpacking, since the download is
    // done but the archive is not yet open.
    if (fraction >= 1) window->setMessage("Распаковка Архива");
}

void DownloadWindowHost::setComplete() {
    auto& window = state_->window;
    if (!window) return;
    window->setProgress(1);
    window->setLoadComplite();
}

// Can be called repeatedly or before start(); the host can be started again afterwards.
void DownloadWindowHost::destroy() {
    if (state_->window) state_->window->destroy();
    state_->window.reset();
}

void showComments(int64_t scanwordId) {
    engine::scene::Options o;
    o.isModal = true;
    o.effect = "fade";
    o.time = 300;
    o.params = engine::Value::object({{"idScanword", scanwordId}});
    engine::scene::showOverlay("Overlay.comments", o);
}

void showUnzipError() { engine::native::showAlert("Ошибка", "Не удаётся распаковать архив.", {"ОК"}); }

std::shared_ptr<PopupMessage> showDeleteTip(const engine::display::GroupPtr& parent, void (*onClose)(), double rightGap,
                                            double top) {
    const auto& m = engine::display::screen();
    PopupOptions o;
    o.parent = parent;
    o.width = 200;
    o.title = "Совет";
    o.fontSize = DpiLib::dpi(14);
    o.imageButtonClose = "Assets/Sprites/popup-close.png";
    o.autoHide = false;
    o.listener = [onClose](const PopupEvent& e) {
        // Other popup events are accepted without reaching onClose, which must not be null.
        if (e.type == "closeWindow") onClose();
        return true;
    };
    auto tip = PopupMessage::create("Чтобы удалить сканворд, нажмите и держите его 2 секунды", o);
    if (tip && tip->group) {
        const auto b = tip->group->contentBounds();
        // Shifts the group by the gap between its measured edge and the wanted one, so its own
        // origin doesn't matter. With a width of 320, no insets, a right edge at 260 and a
        // rightGap of 10, it moves by 50 and ends at 310.
        tip->group->x += m.screenOriginX() + m.actualContentWidth() - m.safeRight - b.xMax - rightGap;
        tip->group->y += m.screenOriginY() + m.safeTop + top - b.yMin;
    }
    return tip;
}

}  // namespace Screens
