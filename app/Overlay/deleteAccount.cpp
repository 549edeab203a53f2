/*
 * Builds the account deletion screen and connects its controls to DeleteAccountPresenter, which
 * does the deciding. An opaque backdrop and an action bar frame a scroll view, whose contents are
 * placed from top to bottom, each from the measured bottom of the one before. The presenter is
 * given a separate View object for its alerts and scene changes, not the scene itself.
 */
#include "Overlay/deleteAccount.h"

#include <algorithm>
#include <memory>

#include "Libs/ActionBar.h"
#include "Model/CheckboxSheet.h"
#include "Model/DeleteAccount/Messages.h"
#include "Model/Font.h"
#include "Presenter/DeleteAccountPresenter.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"
#include "engine/widget/ScrollView.h"
#include "engine/widget/Switch.h"

namespace Overlay::deleteAccount {

namespace display = engine::display;
namespace widget = engine::widget;
namespace native = engine::native;
namespace Messages = DeleteAccount::Messages;

namespace {

// Needs nothing of the scene: a reply that comes after the overlay closed
// still shows its alert and leads home.
class View : public DeleteAccountPresenter::IView {
public:
    void close(const std::string& effect, double time) override { engine::scene::hideOverlay(effect, time); }
    void goBack() override { engine::scene::gotoScene("Screens.home"); }
    void showDeleteMessageOk(bool hadAppleId) override {
        auto m = Messages::getDeleteMessageOk(hadAppleId);
        native::showAlert(m.title, m.text, {"Ок"}, DeleteAccountPresenter::onDeleteRequestOK);
    }
    // Both alerts end in the same presenter callback, so a failed request is followed by the same
    // step as a successful one once "Ок" is pressed.
    void showDeleteMessageFail(const std::string& reason) override {
        auto m = Messages::getDeleteMessageFail(reason);
        native::showAlert(m.title, m.text, {"Ок"}, DeleteAccountPresenter::onDeleteRequestOK);
    }
};

class DeleteAccountScene : public engine::scene::Scene {
public:
    void create(const engine::scene::SceneEvent& e) override {
        const auto& m = display::screen();
        auto bg = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                   m.actualContentHeight());
        bg->setFillColor(1, 1, 1);
        bg->isHitTestable = true;
        // Takes the touches that no control used, so they do not reach the scene under the
        // overlay.
        bg->addTouchListener([](const display::TouchEvent&) { return true; });

        bar_ = ActionBar::create();
        view->insert(bar_->getGroup());
        const ActionBar::Images backPair{"Images/back-default.png", "Images/back-over.png", ActionBar::onLightPanel()};
        auto back = bar_->addButton(0, backPair, false,
                                    [](const display::TouchEvent& ev) {
                                        return DeleteAccountPresenter::onBackTouch(ev);
                                    });
        back->id = "deleteAccount:back";
        ActionBar::StaticTextOptions to;
        // With the anchor at 0, the 64 passed below is the title's left edge, not its centre.
        to.anchorX = 0;
        to.font = Font::BOLD;
        to.fontSize = 18;
        to.color = {0.85, 0.1, 0.1, 1};
        bar_->addStaticText("Удаление аккаунта", 64, to);

        widget::ScrollViewOptions so;
        so.id = "deleteAccount:scroll";
        so.at.left = m.safeScreenOriginX();
        so.at.top = m.safeScreenOriginY() + ActionBar::getDefaultHeight();
        so.width = m.safeActualContentWidth();
        // The rest of the safe height under the bar. The lower bound of 0 keeps the height from
        // going negative when the bar is taller than the safe area.
        so.height = std::max(0.0, m.safeActualContentHeight() - ActionBar::getDefaultHeight());
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.hideBackground = true;
        auto scroll = widget::newScrollView(view, so);
        // The positions below are in the scroll view's own coordinates, so they are worked out
        // from its width and not from the screen's.
        const double w = so.width;

        display::TextOptions wo;
        wo.text = Messages::getWarning();
        wo.width = 0.8 * w;
        wo.font = Font::REGULAR;
        wo.fontSize = 20;
        auto warning = display::newText(nullptr, wo);
        warning->id = "deleteAccount:warning";
        // With both anchors at 0, x and y are the top left corner, so y plus the height gives the
        // bottom edge.
        warning->anchorX = 0;
        warning->anchorY = 0;
        warning->x = 16;
        warning->y = 16;
        warning->setFillColor(0, 0, 0);
        scroll->insert(warning);
        // The checkbox and the agreement share this top. A warning 120 high puts it at 16 + 120 =
        // 136.
        const double boxTop = warning->y + warning->contentHeight();

        widget::SwitchOptions co;
        co.id = "deleteAccount:checkbox";
        co.style = "checkbox";
        co.width = 32;
        co.height = 32;
        co.at.left = 16;
        co.at.top = boxTop;
        co.sheet = CheckboxSheet::sheet();
        co.frameOff = CheckboxSheet::kFrameOff;
        co.frameOn = CheckboxSheet::kFrameOn;
        // Starts unticked, so consent takes an action of the player's.
        co.initialSwitchState = false;
        co.onPress = [](const display::TouchEvent& ev) {
            // The cast gives null when the target is not a switch. The presenter then gets false
            // for both flags, and its first argument tells that case from an unticked box.
            auto* sw = dynamic_cast<widget::Switch*>(ev.target);
            DeleteAccountPresenter::onCheckboxTouch(sw != nullptr, sw && sw->isOn());
            return true;
        };
        auto box = widget::newSwitch(nullptr, co);
        scroll->insert(box);

        display::TextOptions ao;
        ao.text = Messages::getAgree();
        // Together with the left edge at 64 this ends at 0.8 w + 48: for w 320 that is 304, which
        // leaves 16 on the right.
        ao.width = 0.8 * w - 16;
        ao.font = Font::BOLD;
        ao.fontSize = 14;
        auto agree = display::newText(nullptr, ao);
        agree->id = "deleteAccount:agree";
        agree->anchorX = 0;
        agree->anchorY = 0;
        // Margin 16, gap 16 and the checkbox's 32.
        agree->x = 16 + 16 + 32;
        agree->y = boxTop;
        agree->setFillColor(0, 0, 0);
        scroll->insert(agree);
        // The lower of the two bottoms counts. With the top at 136, an agreement 17 high gives
        // 168, the checkbox's bottom, and one 51 high gives 187.
        const double agreeBottom = std::max(boxTop + 32, agree->y + agree->contentHeight());

        widget::ButtonOptions bo;
        bo.id = "deleteAccount:delete";
        bo.shape = "roundedRect";
        bo.width = 0.9 * w;
        bo.height = ActionBar::getDefaultHeight();
        bo.cornerRadius = 8;
        bo.at.x = w / 2;
        // y is the button's centre, hence half its height: after a bottom of 187, a button 50 high
        // is centred at 228.
        bo.at.y = agreeBottom + 16 + bo.height / 2;
        bo.fillColor = widget::StateColors::same({0.6, 0.05, 0.05, 1});
        bo.strokeColor = widget::StateColors::same({1, 1, 1, 1});
        bo.strokeWidth = 4;
        bo.label = "Удалить";
        bo.font = Font::BOLD;
        // The label grows with the width: 20 for w 320.
        bo.fontSize = w / 16;
        bo.labelColor = widget::StateColors::same({1, 1, 1, 1});
        bo.onEvent = [](const display::TouchEvent& ev) { return DeleteAccountPresenter::onDeleteRequestTouch(ev); };
        auto button = widget::newButton(nullptr, bo);
        scroll->insert(button);
        // The button's bottom plus a margin of 16. For the centre 228 and height 50 that is 269,
        // so the button can be scrolled fully into view.
        scroll->setScrollHeight(bo.at.y + bo.height / 2 + 16);

        // The handlers above call the presenter on a later touch, by which time init has given it
        // the view. The shared pointer lets that view outlive the scene.
        DeleteAccountPresenter::init(std::make_shared<View>(), e);
    }

private:
    // Keeps the bar object for as long as the scene lives; the view receives just its group.
    std::shared_ptr<ActionBar> bar_;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<DeleteAccountScene>(kSceneName);
}

}  // namespace Overlay::deleteAccount
