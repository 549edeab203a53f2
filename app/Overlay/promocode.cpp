/*
 * Shows the promo-code dialog and turns the service's answer into hints or an alert. The window,
 * cross and button are made in create, the text field only once the dialog is on screen. A tap on
 * the button sends the field's text to PromoCode::redeem, and the answer lands in handleAnswer
 * together with the Session of the showing that asked. That Session is the only state the answer
 * shares with the scene, so a request may outlast the dialog.
 */
#include "Overlay/promocode.h"

#include "Assets/Atlas/Common.h"
#include "Model/Font.h"
#include "Model/PromoCode.h"
#include "Model/Settings/ConfigManager.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/native/Native.h"
#include "func.h"

namespace Overlay::promocode {

namespace display = engine::display;
namespace native = engine::native;
using engine::Value;
using PromoCode::Answer;

namespace {

constexpr double kHeaderHeight = 48;

// One showing of the dialog. Answers may arrive after it closed: the service
// may have spent the code by then, so a grant still counts; nothing else shows.
struct Session {
    bool open = true;
    std::weak_ptr<native::TextField> field;

    // Runs when an alert is answered, which can be after the dialog was closed or its field
    // destroyed. The weak pointer covers the second case and the open flag the first; in both the
    // call does nothing.
    void emptyField() {
        if (auto f = field.lock(); f && open) f->text.clear();
    }
};

// The order of the checks matters: a grant is credited, saved and announced before the open flag
// is looked at, while every other answer is dropped once the dialog has closed.
void handleAnswer(const std::shared_ptr<Session>& session, const std::string& code, const Answer& a) {
    if (a.kind == Answer::Kind::Granted) {
        ConfigManager::addHints(a.hints);
        ConfigManager::save();
        native::showAlert("Поздравляем", PromoCode::grantedText(a.hints), {"Ок"},
                          [session](const native::AlertEvent&) { session->emptyField(); });
        return;
    }
    if (!session->open) return;
    switch (a.kind) {
        case Answer::Kind::NoAnswer:
            native::showAlert("Ошибка", "Отсутствует соединение с интернетом", {"Ок"});
            break;
        case Answer::Kind::UnknownCode: native::showAlert("Ошибка", "Неверный код", {"OK"}); break;
        // A used code is emptied from the field once the alert is answered. An unknown code stays
        // there, so the player can correct a typing error.
        case Answer::Kind::AlreadyUsed:
            native::showAlert("Ошибка", "Код '" + code + "' уже использован", {"Ок"},
                              [session](const native::AlertEvent&) { session->emptyField(); });
            break;
        default: break;  // "OK|" without a number, or any other body
    }
}

class PromocodeScene : public engine::scene::Scene {
public:
    std::shared_ptr<native::TextField> input;

    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        const auto& c = Const::ACTIONBAR_COLOR;
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        winW_ = 0.9 * m.actualContentWidth();
        winH_ = 0.85 * winW_;
        winTop_ = cy - winH_ / 2;

        auto win = display::newRect(view, cx, cy, winW_, winH_);
        win->setFillColor(0.97, 0.97, 0.95);
        win->setStrokeColor(0, 0, 0);
        win->strokeWidth = 1;
        win->isHitTestable = true;
        win->addTouchListener([](const display::TouchEvent&) { return true; });

        auto header = display::newRect(view, cx, winTop_ + kHeaderHeight / 2, winW_, kHeaderHeight);
        header->setFillColor(c.r, c.g, c.b);
        display::TextOptions to;
        to.text = "Введите промокод";
        to.font = Font::BOLD;
        to.fontSize = 16;
        auto title = display::newText(view, to);
        title->x = cx;
        title->y = header->y;
        title->setFillColor(1, 1, 1);

        const auto& common = Assets::Atlas::Common();
        auto sheet = common.newImageSheet();
        // An atlas without this frame name falls back to frame 1, so the picture still gets a
        // valid optional value.
        auto cross = display::newImageFromSheet(view, sheet, common.getFrameIndex("cross").value_or(1), 24, 24);
        cross->id = "promocode:close";
        // Centres the 24-unit cross in the 48-unit header: the inset is 12, which puts the cross's
        // centre 12 + 12 = 24 units from the window's right edge, the same distance as from its
        // top.
        const double inset = (kHeaderHeight - 24) / 2;
        cross->x = cx + winW_ / 2 - inset - 12;
        cross->y = header->y;
        cross->addTouchListener([](const display::TouchEvent& e) {
            func::scaleButton(e);
            if (e.phase == "ended") engine::scene::hideOverlay("fade", 300);
            return true;
        });

        auto button = display::newImageFromSheet(view, sheet, common.getFrameIndex("button").value_or(1), 137, 32);
        button->id = "promocode:ok";
        button->x = cx;
        // The 32-unit button has its centre 24 units above the window's bottom edge, which leaves
        // 8 units free below it. Its top, 16 units above the centre, is kept for placing the field
        // in show.
        button->y = winTop_ + winH_ - 0.75 * 32;
        buttonTop_ = button->y - 16;
        display::TextOptions bo;
        bo.text = "Ок";
        bo.font = Font::REGULAR;
        bo.fontSize = 16;
        auto label = display::newText(view, bo);
        label->x = button->x;
        label->y = button->y;
        label->setFillColor(1, 1, 1);
        // A weak pointer keeps the listener from holding the scene alive through its own button.
        // self must be set before create runs, since it is copied here; with an empty one a tap
        // would redeem nothing.
        std::weak_ptr<PromocodeScene> weak = self;
        button->addTouchListener([weak](const display::TouchEvent& e) {
            func::scaleButton(e);
            if (e.phase == "ended")
                if (auto s = weak.lock()) s->redeem();
            return true;
        });
    }

    void show(const engine::scene::SceneEvent& e) override {
        // Each showing gets its own Session. An answer to a request from an earlier showing still
        // holds the old, closed one, so its errors cannot appear over the new dialog.
        if (e.phase == "will") session_ = std::make_shared<Session>();
        if (e.phase != "did" || input) return;
        const auto& m = display::screen();
        const auto& c = Const::ACTIONBAR_COLOR;
        const double cx = m.contentCenterX();
        // Halfway between the header's bottom and the button's top. For a window 300 wide the
        // height is 255; measured from the window's top, the header ends at 48, the button starts
        // at 215 and the field's centre is at 131.5.
        const double y = (winTop_ + kHeaderHeight + buttonTop_) / 2;
        // The frame is 4 units larger than the field both ways, so a 2-unit coloured border shows
        // around it.
        auto frame = display::newRect(view, cx, y, 0.9 * winW_ + 4, 36);
        frame->setFillColor(c.r, c.g, c.b);
        input = native::newTextField(view, cx, y, 0.9 * winW_, 32);
        input->id = "promocode:field";
        input->inputType = "email";
        input->placeholder = "Здесь";
        input->font = std::string(Font::REGULAR);
        input->size = 32;
        session_->field = input;
    }

    void hide(const engine::scene::SceneEvent& e) override {
        if (e.phase != "will") return;
        // Focus is dropped only when this field has it, so another field's keyboard is left alone.
        if (input && native::keyboardFocus() == input.get()) native::setKeyboardFocus(nullptr);
        // A request already sent runs on: the service may spend the code anyway.
        if (session_) session_->open = false;
    }

    std::weak_ptr<PromocodeScene> self;

private:
    void redeem() {
        const std::string code = input ? input->text : "";
        // The callback takes the Session and the code by value and not the scene, so it stays
        // valid when the answer comes after the scene is gone. Before the field exists, the code
        // passed on is empty.
        auto session = session_;
        PromoCode::redeem(code, [session, code](const Answer& a) { handleAnswer(session, code, a); });
    }

    std::shared_ptr<Session> session_ = std::make_shared<Session>();
    double winW_ = 0, winH_ = 0, winTop_ = 0, buttonTop_ = 0;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<PromocodeScene>(kSceneName);
}

engine::native::TextFieldPtr field() {
    auto s = engine::scene::liveScene<PromocodeScene>();
    return s ? s->input : nullptr;
}

}  // namespace Overlay::promocode
