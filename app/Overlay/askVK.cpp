/*
 * Shows a small modal window that asks whether to seek a hint in the community group. One button
 * opens the community page and closes the overlay, and the close ring only closes it. All parts
 * are placed from the screen centre and added back to front: shade, window, band, text, then
 * buttons. The scene keeps no state, and its button handlers capture nothing.
 */
#include "Overlay/askVK.h"

#include "Libs/FeedbackDialog.h"
#include "Model/Font.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"

namespace Overlay::askVK {
namespace {

namespace display = engine::display;
namespace widget = engine::widget;

// The 26-unit ring in the 36-unit band leaves 5 above and below it.
constexpr double kCloseSize = 26;
constexpr double kBandHeight = 36;

class AskVkScene : public engine::scene::Scene {
public:
    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        const auto& shade = Const::WINDOW_SHADING_COLOR;
        auto bg = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        bg->setFillColor(shade.r, shade.g, shade.b, shade.a);
        bg->isHitTestable = true;
        // Touches outside the window are consumed too, so they neither close the overlay nor reach
        // the scene below.
        bg->addTouchListener([](const display::TouchEvent&) { return true; });

        // The width follows the screen while the height is fixed: a screen 320 wide gives a window
        // of 275.2 by 190.
        const double w = 0.86 * m.actualContentWidth(), h = 190;
        auto win = display::newRect(view, cx, cy, w, h);
        win->setFillColor(1, 1, 1);
        win->setStrokeColor(0.75, 0.75, 0.75);
        win->strokeWidth = 1;
        win->isHitTestable = true;
        win->addTouchListener([](const display::TouchEvent&) { return true; });

        // A band in the bar colour carries the close ring (drawn white).
        const auto& c = Const::ACTIONBAR_COLOR;
        // Centred half a band below the window's top edge, which makes the two top edges meet: 95
        // - 18 = 77 above the screen centre.
        auto band = display::newRect(view, cx, cy - h / 2 + kBandHeight / 2, w, kBandHeight);
        band->setFillColor(c.r, c.g, c.b);

        display::TextOptions to;
        to.text = "Спросить подсказку в группе ВК?";
        to.font = Font::BOLD;
        to.fontSize = 17;
        // Leaves 20 free on each side; longer text wraps within this width.
        to.width = w - 40;
        to.align = "center";
        auto question = display::newText(view, to);
        question->id = "askVK:question";
        question->x = cx;
        question->y = cy - 10;
        question->setFillColor(0.15, 0.15, 0.15);

        widget::ButtonOptions go;
        go.id = "askVK:go";
        go.at.x = cx;
        // The centre is 34 above the window's bottom edge, and half the height of 38 is 19, so 15
        // stay free below the button.
        go.at.y = cy + h / 2 - 34;
        go.width = 150;
        go.height = 38;
        go.shape = "roundedRect";
        go.cornerRadius = 6;
        // The second colour is the bar colour darkened to 80 percent, so it follows any change of
        // ACTIONBAR_COLOR.
        go.fillColor = {{c.r, c.g, c.b, 1}, {c.r * 0.8, c.g * 0.8, c.b * 0.8, 1}};
        go.label = "Перейти";
        go.font = std::string(Font::BOLD);
        go.fontSize = 16;
        go.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 0.7}};
        go.onRelease = [](const display::TouchEvent&) {
            // The result of openURL is not looked at; the overlay fades out whether or not a page
            // opened.
            engine::native::openURL(FeedbackDialog::communityPage());
            engine::scene::hideOverlay("fade", kFadeMs);
            return true;
        };
        widget::newButton(view, go);

        widget::ButtonOptions close;
        close.id = "askVK:close";
        // Half a band in from the right edge, level with the band's centre: the ring sits in the
        // square at the band's right end.
        close.at.x = cx + w / 2 - kBandHeight / 2;
        close.at.y = band->y;
        close.width = close.height = kCloseSize;
        close.defaultFile = "Assets/Sprites/popup-close.png";
        close.onRelease = [](const display::TouchEvent&) {
            engine::scene::hideOverlay("fade", kFadeMs);
            return true;
        };
        // Added after the band, so the ring is drawn on top of it.
        widget::newButton(view, close);
    }
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<AskVkScene>(kSceneName);
}

}  // namespace Overlay::askVK
