/*
 * Builds the friends overlay and connects it to FriendsListPresenter. The scene makes the list and
 * the action bar, wraps the list in a View and hands that to the presenter, then passes its own
 * show and hide events on. Records and avatar files come back through the View, while invite taps
 * and the back button go straight to the presenter's functions. The list must exist before the
 * View is made, because the View takes its reference to it at that moment.
 */
#include "Overlay/friendsList.h"

#include <memory>

#include "Libs/ActionBar.h"
#include "Model/Font.h"
#include "Presenter/FriendsListPresenter.h"
#include "View/FriendsList/FriendsListManager.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"

namespace Overlay::friendsList {

namespace display = engine::display;

namespace {

// Holds the list weakly: once the overlay is gone, late answers reach no row.
class View : public FriendsListPresenter::IView {
public:
    explicit View(std::weak_ptr<FriendsListManager> list) : list_(std::move(list)) {}
    void updateFriendsList(const engine::Value& records) override {
        if (auto l = list_.lock()) {
            // Cleaning comes before filling, so a repeated call does not start from the rows of
            // the previous one.
            l->clean();
            l->update(records, FriendsListPresenter::onInvite);
        }
    }
    void updateAvatar(const engine::Value& id, const std::string& file) override {
        if (auto l = list_.lock()) l->updateAvatar(id, file);
    }
    void close(const std::string& effect, double time) override { engine::scene::hideOverlay(effect, time); }

private:
    std::weak_ptr<FriendsListManager> list_;
};

class FriendsListScene : public engine::scene::Scene {
public:
    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        auto bg = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                   m.actualContentHeight());
        bg->setFillColor(0.93, 0.94, 0.96);
        bg->isHitTestable = true;
        // Returning true marks the touch as handled, so it does not go on to whatever lies under
        // the overlay.
        bg->addTouchListener([](const display::TouchEvent&) { return true; });

        // Distance from the screen's top edge to the safe area. With a screen origin of -40 and a
        // safe origin of 4 it is 44, and the list starts one bar height below that.
        const double barTop = m.safeScreenOriginY() - m.screenOriginY();
        FriendsListManager::Options lo;
        lo.parent = view;
        lo.margin_top = barTop + ActionBar::getDefaultHeight();
        list_ = FriendsListManager::create(lo);

        ActionBar::Options bo;
        bo.color = engine::display::Color{0.2, 0.45, 0.85, 1};  // the invite buttons' blue
        bar_ = ActionBar::create(bo);
        view->insert(bar_->getGroup());
        auto back = bar_->addButton(0, {"Images/back-default.png", "Images/back-over.png"}, false,
                                    [](const display::TouchEvent& ev) { return FriendsListPresenter::onBack(ev); });
        back->id = "friendsList:back";
        ActionBar::StaticTextOptions to;
        to.anchorX = 0;
        to.font = Font::BOLD;
        to.fontSize = 18;
        bar_->addStaticText("Друзья", 64, to);

        view_ = std::make_shared<View>(list_);
        FriendsListPresenter::init(view_);
    }
    void show(const engine::scene::SceneEvent& e) override { FriendsListPresenter::show(e); }
    void hide(const engine::scene::SceneEvent& e) override { FriendsListPresenter::hide(e); }

private:
    std::shared_ptr<ActionBar> bar_;
    std::shared_ptr<FriendsListManager> list_;
    std::shared_ptr<View> view_;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<FriendsListScene>(kSceneName);
}

}  // namespace Overlay::friendsList
