/*
 * Builds a window inviting the player to write a clue, and passes the touches and typed text to
 * WordSuggestionPresenter. The presenter works back through the scene's operations: build the
 * window, set the word, empty the box, leave. The layout runs from top to bottom, each element
 * placed from the one above it, so moving or resizing one shifts those that follow. textBox()
 * gives other code the live scene's input field.
 */
#include "Overlay/wordSuggestion.h"

#include "Assets/Atlas/Common.h"
#include "Model/Font.h"
#include "Presenter/WordSuggestionPresenter.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"

namespace Overlay::wordSuggestion {

namespace display = engine::display;
namespace widget = engine::widget;
namespace native = engine::native;
namespace scene = engine::scene;
namespace P = WordSuggestionPresenter;

namespace {

class SuggestionScene : public scene::Scene, public P::IScene {
public:
    std::weak_ptr<SuggestionScene> self;
    // Both are null until createUI has run, which is why the setters below check them.
    std::shared_ptr<display::TextObject> word;
    native::TextFieldPtr box;

    void create(const scene::SceneEvent&) override {
        // The presenter needs the scene before it can build anything, and the window has to exist
        // before updateUI fills it, so these three calls keep their order.
        P::init(self.lock());
        P::createUI();
        P::updateUI();
    }
    void show(const scene::SceneEvent&) override {}
    void hide(const scene::SceneEvent&) override {}
    void destroy(const scene::SceneEvent&) override {}

    void createUI() override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        // The height follows from the width alone: a safe width of 320 gives a window 288 wide and
        // 345.6 high.
        const double w = 0.9 * m.safeActualContentWidth(), h = 1.2 * w;
        const double top = cy - h / 2, bottom = cy + h / 2;
        const auto& common = Assets::Atlas::Common();
        auto sheet = common.newImageSheet();

        auto win = display::newRoundedRect(view, cx, cy, w, h, 0.04 * w);
        win->setFillColor(212 / 255.0, 229 / 255.0, 240 / 255.0);
        win->isHitTestable = true;
        // Touches on the window's empty parts stop here and do not reach what lies beneath.
        win->addTouchListener([](const display::TouchEvent&) { return true; });

        const double icon = 0.1 * w, inset = icon / 5;
        auto close = display::newImageFromSheet(view, sheet, common.getFrameIndex("button-delete").value_or(1), icon,
                                                icon);
        // Positions are centres, so the icon's own half is added to the margin. In a window 300
        // wide the icon is 30 and the margin 6, which puts its centre 21 from the right and top
        // edges.
        close->x = cx + w / 2 - inset - icon / 2;
        close->y = top + inset + icon / 2;
        close->id = "wordSuggestion:close";
        close->isHitTestable = true;
        close->addTouchListener([](const display::TouchEvent& e) { return P::onTouchClose(e); });

        display::TextOptions to;
        to.text = "Предложите свой вопрос для слова";
        to.font = std::string(Font::REGULAR);
        to.fontSize = icon / 2;
        to.align = "center";
        to.width = 0.9 * w;
        auto title = display::newText(view, to);
        title->x = cx;
        title->y = close->y + icon / 2 + title->contentHeight() / 2 + inset;
        title->setFillColor(50 / 255.0, 50 / 255.0, 50 / 255.0);

        display::TextOptions wo;
        wo.font = std::string(Font::REGULAR);
        wo.fontSize = 0.6 * icon;
        wo.align = "center";
        word = display::newText(view, wo);
        word->x = cx;
        // The word has no text yet, so its place is reckoned from the font size and not from a
        // measured height.
        word->y = title->y + title->contentHeight() / 2 + wo.fontSize;
        word->setFillColor(0, 93 / 255.0, 177 / 255.0);

        const double bw = 0.8 * w, bh = 0.4 * bw;
        box = native::newTextBox(view, cx, word->y + wo.fontSize + bh / 2, bw, bh);
        box->font = std::string(Font::REGULAR);
        box->size = 18;
        box->isEditable = true;
        box->setUserInputListener([](const native::UserInputEvent& e) { P::onInputText(e); });

        // The two buttons, centred between the box and the window's bottom.
        const double gap = 10, pair = 2 * 48 + gap;
        const double boxBottom = box->y + bh / 2;
        // Half of the spare height goes above the pair of buttons. With the box ending at 300 and
        // the window at 430, the 106 high pair leaves 24, so it starts at 312 with button centres
        // at 336 and 394.
        const double pairTop = boxBottom + (bottom - boxBottom - pair) / 2;
        // Builds both buttons alike; y is the button's centre, hence the 24, half of the height of
        // 48, in the calls below.
        auto button = [&](const char* id, const char* label, double y, widget::ButtonListener fn) {
            widget::ButtonOptions o;
            o.id = id;
            o.sheet = sheet;
            o.defaultFrame = common.getFrameIndex("button").value_or(1);
            o.width = 205;
            o.height = 48;
            o.at.x = cx;
            o.at.y = y;
            o.label = label;
            o.font = std::string(Font::REGULAR);
            o.fontSize = 18;
            o.labelColor = widget::StateColors{{1, 1, 1, 1}, {1, 1, 1, 1}};
            o.onEvent = std::move(fn);
            widget::newButton(view, o);
        };
        button("wordSuggestion:next", "Другое слово", pairTop + 24, [](const display::TouchEvent& e) {
            return P::onTouchNext(e);
        });
        button("wordSuggestion:submit", "Отправить", pairTop + 48 + gap + 24, [](const display::TouchEvent& e) {
            return P::onTouchSubmit(e);
        });
    }
    void setSuggestionWord(const std::string& w) override {
        if (word) word->setText(w);
    }
    void cleanTextBox() override {
        if (box) box->text.clear();
    }
    void leaveOverlay() override {
        // Checks that this overlay is still the one shown, as a late call would otherwise hide
        // another overlay.
        if (scene::getSceneName("overlay") == kSceneName) scene::hideOverlay("fade", 300);
    }
};

}  // namespace

void registerScene() {
    scene::registerScene<SuggestionScene>(kSceneName);
}

native::TextFieldPtr textBox() {
    auto s = scene::liveScene<SuggestionScene>();
    // Also nullptr when the scene lives but createUI has not made the box yet.
    return s ? s->box : nullptr;
}

}  // namespace Overlay::wordSuggestion
