/*
 * Builds a demo scene of a title, the first picture found and a button that counts its presses.
 * Registration hands build() to the scene system, which runs it with the scene's view as parent
 * for the objects. After that the touch listener does the work: it recolours and scales the button
 * and updates the caption and counter.
 */
#include "engine/testing/DemoScene.h"

#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Touch.h"
#include "engine/display/Transition.h"
#include "engine/scene/Scene.h"

namespace engine::testing {
namespace {

using namespace engine::display;

const Color kIdle = Color::rgb(0.16, 0.45, 0.82);
const Color kPressed = Color::rgb(0.95, 0.55, 0.10);
const Color kDone = Color::rgb(0.20, 0.65, 0.32);

std::shared_ptr<TextObject> label(const GroupPtr& parent, const std::string& text, double x, double y, double size,
                                  const std::string& font, Color c) {
    TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.fontSize = size;
    o.font = font;
    o.align = "center";
    auto t = newText(parent, o);
    t->setFillColor(c);
    return t;
}

void build(scene::Scene& s, const scene::SceneEvent&) {
    auto& m = screen();
    const double cx = m.contentCenterX();
    auto bg = newRect(s.view, cx, m.contentCenterY(), m.actualContentWidth(), m.actualContentHeight());
    bg->setFillColor(0.97, 0.96, 0.92);
    bg->name = "demo.background";

    label(s.view, "Тарвель", cx, 90, 40, kSystemFontBold, Color::rgb(0.1, 0.1, 0.1))->name = "demo.title";
    label(s.view, "движок", cx, 130, 16, kSystemFont, Color::rgb(0.4, 0.4, 0.4));

    for (const char* file : {"Assets/Sprites/logo.png", "Assets/Background/splash.jpg", "Images/logo.png"}) {
        if (!imageExists(file)) continue;
        auto img = newImage(s.view, file);
        // The smaller ratio fits the picture into 200 by 150 without distortion: 400 by 100 gives
        // min(0.5, 1.5) = 0.5, so 200 by 50. Smaller pictures are enlarged, and max(1.0, ...)
        // prevents division by zero.
        double k = std::min(200 / std::max(1.0, img->width()), 150 / std::max(1.0, img->height()));
        img->xScale = img->yScale = k;
        img->x = cx;
        img->y = 240;
        img->name = "demo.image";
        break;
    }

    auto button = newRoundedRect(s.view, cx, 400, 220, 60, 14);
    button->name = "demo.button";
    button->setFillColor(kIdle);
    auto caption = label(s.view, "Нажми меня", cx, 400, 22, kSystemFontBold, Color::rgb(1, 1, 1));
    auto counter = label(s.view, "", cx, 460, 16, kSystemFont, Color::rgb(0.3, 0.3, 0.3));
    counter->name = "demo.counter";
    // The count outlives build() because the listener shares ownership of it.
    auto presses = std::make_shared<int>(0);
    // A weak pointer, since a listener owning its own button would keep that button alive.
    std::weak_ptr<RectObject> weak = button;
    button->addTouchListener([weak, caption, counter, presses](const TouchEvent& e) {
        auto b = weak.lock();
        if (!b) return false;
        if (e.phase == "began") {
            touch::setFocus(b, e.id);
            b->setFillColor(kPressed);
            transition::to(b, transition::params({{"xScale", 0.95}, {"yScale", 0.95}}, 80));
        } else if (e.phase == "ended" || e.phase == "cancelled") {
            // Focus is given back on "cancelled" too, under the same touch id that took it.
            touch::setFocus(nullptr, e.id);
            transition::to(b, transition::params({{"xScale", 1}, {"yScale", 1}}, 120, "outBack"));
            // Only a release over the button counts; sliding off before letting go restores the
            // idle colour and leaves the count alone.
            if (e.phase == "ended" && b->hitTest(e.x, e.y)) {
                ++*presses;
                b->setFillColor(kDone);
                caption->setText("Готово!");
                counter->setText("Нажатий: " + std::to_string(*presses));
            } else {
                b->setFillColor(kIdle);
            }
        }
        return true;
    });
}

}  // namespace

void registerDemoScene() { scene::registerScene(kDemoSceneName, scene::Handlers{build, nullptr, nullptr, nullptr}); }

}  // namespace engine::testing
