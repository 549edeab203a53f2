/*
 * Shows the picture-based promo-code dialog, sized throughout from one base width. The static
 * parts are made in create; the title and the text field follow when the dialog is on screen, and
 * the field is removed again as it starts to hide. A tap on the button sends the text to
 * PromoCode::redeem, whose answer reaches handleAnswer with the Session of that showing. A granted
 * code closes the dialog, while the other answers leave it open.
 */
#include "Overlay/promotionalCode.h"

#include "Model/Font.h"
#include "Model/PromoCode.h"
#include "Model/Settings/ConfigManager.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

namespace Overlay::promotionalCode {

namespace display = engine::display;
namespace native = engine::native;
using PromoCode::Answer;

namespace {

// Shared by the scene and the pending answers. hide clears the flag, and an answer reads it to
// learn whether its own showing is still up.
struct Session {
    bool open = true;
};

void close() {
    if (native::keyboardFocus()) native::setKeyboardFocus(nullptr);
    // The overlay is hidden only if it is still this one; by the time this runs another overlay
    // may have taken its place, and that one must stay.
    if (engine::scene::getSceneName("overlay") == kSceneName) engine::scene::hideOverlay("fade", 300);
}

void handleAnswer(const std::shared_ptr<Session>& session, const Answer& a) {
    // The hints are credited and saved even when the dialog was closed while the request ran. Only
    // the closing depends on the flag, and it comes before the alert, so the congratulation does
    // not wait for the dialog.
    if (a.kind == Answer::Kind::Granted) {
        ConfigManager::addHints(a.hints);
        ConfigManager::save();
        if (session->open) close();
        native::showAlert("Поздравляем",
                          "Вы получили " + std::to_string(a.hints) + " " + PromoCode::hintsWord(a.hints), {"OK"});
        return;
    }
    // From here on there is nothing to credit, so an answer for a closed dialog ends without an
    // alert.
    if (!session->open) return;
    switch (a.kind) {
        case Answer::Kind::NoAnswer: native::showAlert("Ошибка", "Отсутствует соединение с интернетом", {"OK"}); break;
        case Answer::Kind::UnknownCode: native::showAlert("Ошибка", "Неверный код", {"OK"}); break;
        case Answer::Kind::AlreadyUsed: native::showAlert("Ошибка", "Код уже использован", {"OK"}); break;
        default: break;
    }
}

class PromotionalCodeScene : public engine::scene::Scene {
public:
    std::weak_ptr<PromotionalCodeScene> self;
    std::shared_ptr<native::TextField> input;

    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        // The base for nearly all sizes below. A content width of 336 gives 240, and from it a
        // window of 264 by 160.
        w_ = m.contentWidth - 96;
        auto bg = display::newImageRect(view, "Images/green-fon.png", display::BaseDir::Resource,
                                        m.actualContentWidth(), m.actualContentHeight());
        bg->x = cx;
        bg->y = cy;
        bg->addTouchListener([](const display::TouchEvent&) { return true; });
        winW_ = 1.1 * w_;
        winH_ = w_ / 1.5;
        auto win = display::newImageRect(view, "Images/filter_fon.png", display::BaseDir::Resource, winW_, winH_);
        win->x = cx;
        win->y = cy;

        // Side of the square close button. With a base of 240 it is 24, and its centre lies 18
        // units in from the window's right and top edges.
        const double s = w_ / 10;
        auto closeButton = display::newImageRect(view, "Images/button-delete.png", display::BaseDir::Resource, s, s);
        closeButton->id = "promotionalCode:close";
        closeButton->x = cx + winW_ / 2 - s * 0.75;
        closeButton->y = cy - winH_ / 2 + s * 0.75;
        closeButton->addTapListener([](const display::TapEvent&) {
            close();
            return true;
        });

        // With a base of 240 the button is 30 high and centred 50 below the middle of the window,
        // so it ends 15 units above the bottom edge.
        auto button = display::newRoundedRect(view, cx, cy + winH_ / 2 - w_ / 8, w_ / 1.75, w_ / 8, 7);
        button->id = "promotionalCode:ok";
        button->setFillColor(0.30, 0.62, 0.22);
        display::TextOptions bo;
        bo.text = "ОК";
        bo.font = Font::BOLD;
        bo.fontSize = w_ / 16;
        auto label = display::newText(view, bo);
        label->x = button->x;
        label->y = button->y;
        label->setFillColor(1, 1, 1);
        // The listener holds the scene weakly, because the scene's view holds the button and a
        // strong pointer would close a circle. self must already be set when create runs.
        std::weak_ptr<PromotionalCodeScene> weak = self;
        button->addTapListener([weak](const display::TapEvent&) {
            if (auto sc = weak.lock()) sc->redeem();
            return true;
        });
    }

    void show(const engine::scene::SceneEvent& e) override {
        // A new Session for each showing keeps late answers of an earlier one from being taken for
        // this one's.
        if (e.phase == "will") session_ = std::make_shared<Session>();
        if (e.phase != "did" || input) return;
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        display::TextOptions to;
        to.text = "Введите промокод";
        to.font = Font::BOLD;
        to.fontSize = 20;
        title_ = display::newText(view, to);
        title_->x = cx;
        title_->y = cy - winH_ / 2 + w_ / 7;
        title_->setFillColor(0, 0, 0);
        // Slightly above the centre: 6 units for a base of 240. The picture and the field share
        // this height; the picture is 30 high there and the field 24, so 3 units of picture show
        // above and below.
        const double fieldY = cy - w_ / 40;
        fieldPicture_ = display::newImageRect(view, "Images/input-promocode.png", display::BaseDir::Resource, w_,
                                              w_ / 10 + 6);
        fieldPicture_->x = cx;
        fieldPicture_->y = fieldY;
        input = native::newTextField(view, cx, fieldY, w_ - 5, w_ / 10);
        input->id = "promotionalCode:field";
        input->inputType = "no-emoji";
        input->placeholder = "Промокод";
        input->font = std::string(Font::REGULAR);
        input->size = 16;
    }

    void hide(const engine::scene::SceneEvent& e) override {
        if (e.phase != "will") return;
        if (session_) session_->open = false;
        // The focus check needs the field's pointer, so it comes before the removal. Resetting
        // input then lets the next "did" make a new field, and until then field() returns nullptr
        // and redeem would send an empty code.
        if (input) {
            if (native::keyboardFocus() == input.get()) native::setKeyboardFocus(nullptr);
            input->removeSelf();
            input.reset();
        }
    }

    void redeem() {
        const std::string code = input ? input->text : "";
        // The callback keeps this showing's Session alive without holding the scene. The code
        // itself is not passed along, since no alert here quotes it.
        auto session = session_;
        PromoCode::redeem(code, [session](const Answer& a) { handleAnswer(session, a); });
    }

private:
    std::shared_ptr<Session> session_ = std::make_shared<Session>();
    std::shared_ptr<display::TextObject> title_;
    std::shared_ptr<display::ImageObject> fieldPicture_;
    double w_ = 0, winW_ = 0, winH_ = 0;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<PromotionalCodeScene>(kSceneName);
}

engine::native::TextFieldPtr field() {
    auto s = engine::scene::liveScene<PromotionalCodeScene>();
    return s ? s->input : nullptr;
}

}  // namespace Overlay::promotionalCode
