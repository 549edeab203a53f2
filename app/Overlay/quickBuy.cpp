/*
 * Lays out the dialog offered when hints run out and leaves its decisions to QuickBuyPresenter.
 * Taps, alert answers and the scene's phases go to the presenter, which acts back on the dialog
 * through the IView methods. The layout runs from top to bottom, each part placed by the measured
 * size of the one above it. The video row is the one part the IView methods change, and it lives
 * from create until hide begins.
 */
#include "Overlay/quickBuy.h"

#include "Assets/Atlas/Common.h"
#include "Libs/TestLib/Utils.h"
#include "Model/Font.h"
#include "Presenter/QuickBuyPresenter.h"
#include "View/QuickBuy/IView.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/native/Native.h"
#include "engine/widget/Button.h"
#include "func.h"

namespace Overlay::quickBuy {

namespace display = engine::display;
namespace widget = engine::widget;
namespace native = engine::native;
using engine::Value;
using View::Shop::Views::RevardVideoView;

namespace {

constexpr display::Color kTextColor{0.2, 0.2, 0.2, 1};

// Both the scene and the presenter's view. The presenter gets it through IView::bind from self, so
// self must be set before create runs.
class QuickBuyScene : public engine::scene::Scene, public View::QuickBuy::IView {
public:
    std::weak_ptr<QuickBuyScene> self;
    std::shared_ptr<RevardVideoView> row;

    void create(const engine::scene::SceneEvent& e) override {
        // The presenter is bound before any widget exists. Methods that it can call and that touch
        // the row therefore check it for null.
        QuickBuyPresenter::create(View::QuickBuy::IView::bind(self.lock()), e);
        const Value& p = e.params;
        const std::string title = p.get("title").isText() ? p.get("title").asText() : "title";
        const std::string message = p.get("message").isText() ? p.get("message").asText() : "message";
        // The opener must name a scene as non-empty text, because leaving the dialog through
        // gotoParentScene depends on it. With an empty name that method does nothing. A missing
        // title or message, in contrast, is replaced by a fixed word.
        Utils::assertTrue(Value(p.get("scene").isText() && !p.get("scene").asText().empty()),
                          Value("event.params.scene must be exists"));
        parentScene_ = p.get("scene").asText();

        const auto& m = display::screen();
        const double cw = m.contentWidth, cx = m.contentCenterX(), cy = m.contentCenterY();
        const auto& common = Assets::Atlas::Common();
        auto sheet = common.newImageSheet();

        // The window, its fill turned on its side.
        const double winW = 0.83 * cw, winH = 0.65 * cw;
        // For a content width of 320 the window is 265.6 by 208. Both sides follow the width, so
        // its shape is the same on tall and short screens.
        auto win = display::newRoundedRect(view, cx, cy, winW, winH, 10);
        win->fill.kind = display::Paint::Kind::SheetFrame;
        win->fill.sheet = sheet;
        win->fill.frame = common.getFrameIndex("window-fill").value_or(1);
        win->fill.color = {1, 1, 1, 1};
        win->fill.rotation = 270;
        win->isHitTestable = true;
        win->addTouchListener([](const display::TouchEvent&) { return true; });
        const double winTop = cy - winH / 2;

        display::TextOptions to;
        to.text = title;
        to.font = Font::BOLD;
        to.fontSize = 16;
        to.align = "center";
        auto titleText = display::newText(view, to);
        titleText->x = cx;
        titleText->y = winTop + 32;
        titleText->setFillColor(kTextColor);

        display::TextOptions mo;
        mo.text = message;
        mo.font = Font::REGULAR;
        mo.fontSize = 18;
        mo.width = 0.8 * cw;
        mo.align = "center";
        auto messageText = display::newText(view, mo);
        messageText->x = cx;
        // The title's measured height sets the gap, and the message's own height, which grows as
        // it wraps at 0.8 of the content width, sets where the button starts. A longer message so
        // moves both the button and the video row down.
        messageText->y = titleText->y + 1.5 * titleText->contentHeight();
        messageText->setFillColor(kTextColor);
        const double messageBottom = messageText->y + messageText->contentHeight() / 2;

        widget::ButtonOptions bo;
        bo.id = "quickBuy:cancel";
        bo.sheet = sheet;
        bo.defaultFrame = common.getFrameIndex("button-cancel").value_or(1);
        bo.width = 110;
        bo.height = 38;
        bo.at.x = cx;
        bo.at.top = messageBottom + 15;
        bo.label = "НЕТ";
        bo.font = Font::BOLD;
        bo.fontSize = 32;
        bo.labelColor = widget::StateColors{{1, 1, 1, 1}, {0.9, 0.9, 0.9, 1}};
        bo.onEvent = [](const display::TouchEvent& ev) { return QuickBuyPresenter::onCancelTap(ev); };
        auto cancel = widget::newButton(view, bo);
        // The button is 38 high, so 19 units below its centre is its lower edge.
        const double buttonBottom = cancel->y + 19;

        RevardVideoView::Options ro;
        ro.parent = view;
        ro.top = buttonBottom + 0.1 * winH;
        ro.width = 0.9 * winW;
        ro.listener = [](const display::TouchEvent& ev) { return QuickBuyPresenter::onVideoTap(ev); };
        row = RevardVideoView::create(ro);
        // The whole width of the window takes the touch; only the picture shows.
        row->background->xScale = winW / row->background->width();
        row->background->x = cx;
        row->background->alpha = 0;
        // An object with alpha 0 would otherwise get no touches; this flag keeps the unseen
        // background tappable.
        row->background->isHitTestable = true;
        row->buttonVideo->x = cx - row->buttonVideo->contentWidth() / 2;
        // The text box is at most 0.7 of the window's width and starts 0.27 left of the centre. It
        // so ends by 0.43 right of the centre, inside the window's half width of 0.5.
        func::resizeText(*row->textVideo, 0.7 * winW, row->textVideo->height());
        row->textVideo->anchorX = 0;
        row->textVideo->x = cx - 0.27 * winW;
    }
    void show(const engine::scene::SceneEvent& e) override {
        if (e.phase == "will") QuickBuyPresenter::onShow();
    }
    void hide(const engine::scene::SceneEvent& e) override {
        // The row goes as soon as hiding begins, and the null pointer turns later timer calls into
        // no-ops. The presenter is told afterwards, and it gets every phase, not only "will".
        if (e.phase == "will") {
            if (row) row->destroy();
            row.reset();
        }
        QuickBuyPresenter::onHide(e);
    }
    void destroy(const engine::scene::SceneEvent&) override {
        // Covers a scene destroyed without a hide; after a normal hide the row is already null.
        if (row) row->destroy();
        row.reset();
    }

    void startVideoCountdown() override {
        if (row) row->deactivate();
    }
    void onTimerInit(int64_t seconds) override {
        if (!row) return;
        // This call comes first because the timer text is looked up after it. The text may still
        // be null, and then there is nothing to place.
        row->showColldown(seconds);
        if (auto& t = row->timerDesc) {
            t->setFontSize(row->textVideo->fontSize());
            t->anchorX = 0;
            // The row's text is anchored at its left, so its x plus its width is its right end.
            // Starting at 30 with a width of 100, it puts the timer at 131, one unit past the end.
            t->x = row->textVideo->x + 1.01 * row->textVideo->width();
        }
    }
    void showVideoAlert() override {
        // Only asks the question; the presenter gets the alert event and decides what follows
        // either answer.
        native::showAlert("Рекламная пауза",
                          "Посмотреть рекламное видео и получить +1 подсказку? Внимание! Есть звуковое сопровождение.",
                          {"Да", "Нет"}, [](const native::AlertEvent& ev) { QuickBuyPresenter::onTapVideoAlert(ev); });
    }
    void showMessageVideoShownNotAllowed() override {
        native::showAlert("Просмотр временно не доступен", "Просмотр видео будет доступен позже", {"Ok"});
    }
    void showMessageVideoNotAvailable() override {
        native::showAlert("Ошибка", "К сожалению, видео временно недоступно. Попробуйте позже", {"Ок"});
    }
    void gotoParentScene() override {
        if (!parentScene_.empty()) engine::scene::gotoScene(parentScene_);
    }

private:
    std::string parentScene_;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<QuickBuyScene>(kSceneName);
}

std::shared_ptr<RevardVideoView> videoRow() {
    auto s = engine::scene::liveScene<QuickBuyScene>();
    return s ? s->row : nullptr;
}

}  // namespace Overlay::quickBuy
