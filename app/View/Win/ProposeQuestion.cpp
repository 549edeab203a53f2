/*
 * Draws the screen where the player writes a clue of their own, and passes each input on to the
 * presenter P. On create the presenter gets the scene as its view, then the parts are stacked from
 * the window's top downwards, each placed from the one above. The presenter later fills in the
 * answer through setWordForReplace. The text box lives only until the hide begins, and textBox()
 * follows that.
 */
#include "View/Win/ProposeQuestion.h"

#include "Libs/Wrapper/Toast.h"
#include "Model/Font.h"
#include "Presenter/Win/ProposeQuestion.h"
#include "View/Win/WinParts.h"
#include "const.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"

namespace View::Win::ProposeQuestion {

namespace display = engine::display;
namespace native = engine::native;
namespace scene = engine::scene;
namespace P = ::ProposeQuestion;
using engine::Value;

namespace {

class ProposeScene : public scene::Scene, public P::IView {
public:
    // Must point at this scene before create runs, because the presenter is handed self.lock(),
    // which is null for an unset pointer.
    std::weak_ptr<ProposeScene> self;
    std::shared_ptr<display::TextObject> answer;
    native::TextFieldPtr box;

    void create(const scene::SceneEvent& e) override {
        P::create(self.lock(), e);
        parts::shading(view);
        const auto win = parts::window(view);
        const double cx = win.cx;
        parts::stillCupOverRays(view, cx, win.cy + 0.35 * win.h + 5, 0.25 * win.h);
        const auto& red = Const::WINDOW_WIN_TEXT_COLOR;
        auto redText = [&](const std::string& s) {
            auto t = parts::text(view, s, true, 16);
            t->setFillColor(red.r, red.g, red.b);
            return t;
        };
        auto first = redText("ПРЕДЛОЖИТЕ");
        first->x = cx;
        first->y = win.top + 1.5 * first->contentHeight();
        auto own = redText("СВОЙ");
        auto variant = redText("ВАРИАНТ ВОПРОСА");
        // The two words are centred on cx as a pair with 6 units between them. With widths 40 and
        // 120, the turned word sits at cx - 63 and the other at cx + 23, so together they reach
        // from cx - 83 to cx + 83.
        own->rotation = -10;
        own->y = variant->y = first->y + own->contentHeight();
        // A few units apart, so the turned word does not touch its neighbour.
        variant->x = cx + own->contentWidth() / 2 + 3;
        own->x = cx - variant->contentWidth() / 2 - 3;
        answer = redText("");
        answer->x = cx;
        answer->y = variant->y + variant->contentHeight();

        // The answer is still empty here, so the line above it sets the least height kept for it.
        // A word set later does not move the box or the buttons.
        const double boxTop = answer->y + std::max(answer->contentHeight(), variant->contentHeight());
        box = native::newTextBox(view, cx, boxTop + 35, 0.9 * win.w, 70);
        box->font = std::string(Font::REGULAR);
        box->size = 16;
        box->setUserInputListener([](const native::UserInputEvent& ev) { P::proposeTextListener(ev); });

        // The box is 70 high and the button 32, so a step of 32 below the box leaves a gap of 16.
        const double sendY = boxTop + 70 + 32;
        parts::button(view, "win:send", "ОТПРАВИТЬ", cx, sendY, 18, {1, 1, 1, 1},
                      [](const display::TouchEvent& t) { return P::onTapButtonSendProposeQuestion(t); },
                      "Images/button_next_default.png", "Images/button_next_over.png");
        auto note = parts::text(view,
                                "Отправляя свой вариант, Вы соглашаетесь с тем, что разработчик может использовать "
                                "его при составлении и публикации сканвордов",
                                true, 14, win.w - 30, "center");
        note->setFillColor(0, 0, 0);
        note->x = cx;
        note->y = sendY + 32 + note->contentHeight() / 2;
        parts::button(view, "win:skip", "ПРОПУСТИТЬ", cx, note->y + note->contentHeight() / 2 + 32, 18, {1, 1, 1, 1},
                      [](const display::TouchEvent& t) { return P::onTapBack(t); }, "Images/button_next_default.png",
                      "Images/button_next_over.png");
    }
    void show(const scene::SceneEvent& e) override { P::onShow(e); }
    void hide(const scene::SceneEvent& e) override {
        // Hide comes in phases; the focus and the box are given up in the first, and later ones
        // change nothing.
        if (e.phase != "will") return;
        native::setKeyboardFocus(nullptr);
        if (box) box->removeSelf();
        box.reset();
    }
    void destroy(const scene::SceneEvent&) override {}

    void setWordForReplace(const Value& word) override {
        // A word that arrives before create has made the text is dropped.
        if (answer) answer->setText(P::wordForReplaceText(word));
    }
    void showThanksToast() override { Toast::show("Спасибо!", {"short", "TopCenter"}); }
};

}  // namespace

void registerScene() {
    scene::registerScene<ProposeScene>(kSceneName);
}

native::TextFieldPtr textBox() {
    auto s = scene::liveScene<ProposeScene>();
    return s ? s->box : nullptr;
}

}  // namespace View::Win::ProposeQuestion
