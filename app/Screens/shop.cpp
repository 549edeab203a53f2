/*
 * Shows the shop: an action bar with the hint count, a scrollable row offering a rewarded video,
 * and a description picture along the bottom. ShopPresenter is started once all of these exist and
 * then updates them through the IView overrides, while touches on the row and the back button go
 * to it. The video row is released when the scene begins to hide and the scene itself is removed
 * once hidden, so every visit builds the screen anew.
 */
#include "Screens/shop.h"

#include "Assets/Atlas/ActionBar.h"
#include "Assets/Atlas/Shop.h"
#include "Libs/ActionBar.h"
#include "Libs/networkConnection.h"
#include "Model/Font.h"
#include "Presenter/ShopPresenter.h"
#include "View/Shop/IView.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/widget/ScrollView.h"
#include "func.h"

namespace Screens::shop {

namespace display = engine::display;
namespace widget = engine::widget;
namespace native = engine::native;
using engine::Value;
using View::Shop::Views::RevardVideoView;

namespace {

// Used both when the count is created and as the starting size on each update, so the two must
// stay equal.
constexpr double kCountFontSize = 14;

class ShopScene : public engine::scene::Scene, public View::Shop::IView {
public:
    // Must be set before create, which locks it to bind the presenter to this view.
    std::weak_ptr<ShopScene> self;
    std::shared_ptr<RevardVideoView> row;
    std::shared_ptr<display::TextObject> count;

    void create(const engine::scene::SceneEvent& e) override {
        const auto& m = display::screen();
        auto bg = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                   m.actualContentHeight());
        bg->setFillColor(1, 1, 1);

        const auto& shopSheet = Assets::Atlas::Shop();
        auto bottom = display::newImageFromSheet(view, shopSheet.newImageSheet(),
                                                 shopSheet.getFrameIndex("description").value_or(1));
        // Scaling has to precede the layout below, which reads the picture's final height.
        func::scaleImageByWidth(*bottom);
        bottom->anchorY = 1;
        bottom->x = m.contentCenterX();
        bottom->y = m.screenOriginY() + m.actualContentHeight();

        widget::ScrollViewOptions so;
        so.id = "shop:scroll";
        so.at.left = m.screenOriginX() + m.safeLeft;
        so.at.top = m.screenOriginY() + m.safeTop + ActionBar::getDefaultHeight();
        so.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
        // The picture is anchored at its bottom edge, so y minus its height is its top.
        const double bottomTop = bottom->y - bottom->contentHeight();
        // The list ends at the picture's top or at the safe area, whichever is higher. With a
        // height of 800, insets of 20 and 10, a bar of 50 and a 200-high picture, that is min(600,
        // 790) - 70 = 530. A very tall picture would make the result negative, so it stops at 0.
        so.height = std::max(0.0, std::min(bottomTop, m.screenOriginY() + m.actualContentHeight() - m.safeBottom) -
                                      *so.at.top);
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.backgroundColor = {1, 1, 1, 1};
        scroll_ = widget::newScrollView(view, so);

        // Called after the scroll view is inserted, so the bar is drawn above it. It also creates
        // the count and icon that setCountHints needs.
        buildActionBar();

        auto rowGroup = display::newGroup(nullptr);
        scroll_->insert(rowGroup);
        RevardVideoView::Options ro;
        ro.parent = rowGroup;
        ro.top = 0;
        ro.listener = [](const display::TouchEvent& ev) { return ShopPresenter::onTapRewardedVideo(ev); };
        row = RevardVideoView::create(ro);

        // Last, so that a count or countdown the presenter sends during init finds its widgets;
        // the overrides silently ignore calls for widgets that are not there.
        ShopPresenter::init(View::Shop::IView::bind(self.lock()), e);
    }
    void show(const engine::scene::SceneEvent& e) override { ShopPresenter::onShow(e); }
    // The presenter hears of the hide before the row goes. From "will" on, countdown and blink
    // calls find no row and do nothing.
    void hide(const engine::scene::SceneEvent& e) override {
        ShopPresenter::onHide(e);
        if (e.phase == "will") {
            if (row) row->destroy();
            row.reset();
        } else if (e.phase == "did") {
            engine::scene::removeScene(kSceneName);
        }
    }
    void destroy(const engine::scene::SceneEvent&) override {
        ShopPresenter::onDestroy();
        // Usually hide has already released the row; the check covers a scene destroyed without
        // being hidden and prevents a second destroy.
        if (row) row->destroy();
        row.reset();
        if (bar_) bar_->destroy();
        bar_.reset();
    }

    void setCountHints(int64_t n) override {
        if (!count || !icon_) return;
        count->setText(std::to_string(n));
        // Returns to full size before fitting, so a reduction made for a long number does not
        // carry over to a short one. The limit is 70% of the icon's width, for example 28 for an
        // icon 40 wide.
        count->setFontSize(kCountFontSize);
        func::resizeText(*count, icon_->contentWidth() * 0.7, icon_->contentHeight());
    }
    // Asks before playing, because the video has sound. Without a connection it only reports that,
    // and the presenter is not called.
    void showVideoInfo() override {
        if (networkConnection::isAvailable()) {
            native::showAlert("Рекламная пауза",
                              "Посмотреть рекламное видео и получить +1 подсказку? Внимание! Есть звуковое "
                              "сопровождение.",
                              {"Да", "Нет"}, [](const native::AlertEvent& ev) {
                                  // Button indexes start at 1, so 1 is "Да". Refusing or closing
                                  // the alert changes nothing.
                                  if (ev.action == "clicked" && ev.index == 1) ShopPresenter::confirmShowRevardVideo();
                              });
        } else {
            native::showAlert("Внимание", "Отсутствует соединение с интернетом", {"OK"});
        }
    }
    void showMessageVideoNotAvailable() override {
        native::showAlert("Ошибка", "К сожалению, видео временно недоступно. Попробуйте позже", {"Ок"});
    }
    void startVideoCountdown(int64_t seconds) override {
        if (row) row->showColldown(seconds);
    }
    void blinkRewardedVideo() override {
        if (row) row->blink();
    }

private:
    std::shared_ptr<ActionBar> bar_;
    std::shared_ptr<display::ImageObject> icon_;
    std::shared_ptr<widget::ScrollView> scroll_;

    void buildActionBar() {
        const auto& m = display::screen();
        const auto& c = Const::ACTIONBAR_COLOR;
        ActionBar::Options o;
        o.color = display::Color{c.r, c.g, c.b, c.a};
        bar_ = ActionBar::create(o);
        view->insert(bar_->getGroup());
        const auto& sheetInfo = Assets::Atlas::ActionBar();
        auto sheet = sheetInfo.newImageSheet();
        auto back = bar_->addFrameButton(0, sheet, sheetInfo.getFrameIndex("back").value_or(1),
                                         [](const display::TouchEvent& ev) { return ShopPresenter::onTouchBack(ev); });
        back->id = "shop:back";
        ActionBar::StaticTextOptions to;
        to.anchorX = 0;
        to.font = Font::BOLD;
        to.fontSize = 18;
        to.color = {1, 1, 1, 1};
        bar_->addStaticText("Магазин", 64, to);
        // Places the icon at the right end with a gap of 4: for a width of 320, no insets and a
        // button of 48, x is 268.
        const double iconX = m.actualContentWidth() - m.safeLeft - m.safeRight - ActionBar::getButtonSize() - 4;
        // No listener is passed: the icon serves as a backdrop for the count.
        icon_ = bar_->addFrameButton(iconX, sheet, sheetInfo.getFrameIndex("hint").value_or(1));
        icon_->id = "shop:hint";
        display::TextOptions co;
        // Dark bold digits on the bulb's light glass: white ones vanish in it.
        co.font = Font::BOLD;
        co.fontSize = kCountFontSize;
        co.align = "center";
        count = display::newText(bar_->getGroup(), co);
        count->id = "shop:count";
        // Centred on the icon, so the digits stay in the middle however many there are. The text
        // is empty until setCountHints first runs.
        count->x = icon_->x;
        count->y = icon_->y;
        count->setFillColor(0.2, 0.16, 0.05);
    }
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<ShopScene>(kSceneName);
}

// Answers nullptr without a live shop scene, and also while the scene is hiding, when its row is
// already released.
std::shared_ptr<RevardVideoView> videoRow() {
    auto s = engine::scene::liveScene<ShopScene>();
    return s ? s->row : nullptr;
}

std::shared_ptr<display::TextObject> countText() {
    auto s = engine::scene::liveScene<ShopScene>();
    return s ? s->count : nullptr;
}

}  // namespace Screens::shop
