/*
 * Draws the splash, animates its dots and hands over to the loading overlay. The create handler
 * resets the shared state, builds the pictures and text and starts the dot timer. The show handler
 * then starts a second timer, which opens the overlay with the load arguments that create kept.
 * The hide handler stops the dots and removes the scene.
 */
#include "Screens/splash.h"

#include "Model/Font.h"
#include "Overlay/dataLoading.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"

namespace Screens::splash {
namespace {

namespace display = engine::display;
namespace scene = engine::scene;

// Module state of the shown splash; dropped with the scene.
struct State {
    engine::Value loadArgs;
    std::weak_ptr<display::TextObject> text;
    int dots = 0;
    engine::TimerId dotTimer = 0;
    engine::TimerId overlayTimer = 0;
};
State& state() { return engine::runtime().service<State>(); }

// The line break at the end of kText puts the dots on a line of their own. Three ticks add a dot
// each and the fourth restores kText, so a full cycle takes 4 * 200 = 800 ms. Once the text object
// is gone, a tick does nothing.
void tick() {
    State& s = state();
    auto text = s.text.lock();
    if (!text) return;
    if (s.dots != 3) {
        text->setText(text->text() + ".");
        ++s.dots;
    } else {
        text->setText(kText);
        s.dots = 0;
    }
}

void create(scene::Scene& self, const scene::SceneEvent& e) {
    State& s = state();
    s = State{};
    s.loadArgs = e.params.get("loadArgs");
    const display::ScreenMetrics& m = display::screen();

    auto background = display::newImage(self.view, "Assets/Background/splash.jpg");
    background->x = m.contentCenterX();
    background->y = m.contentCenterY();
    if (background->width() > 0) {
        // Worked out before setWidth changes the width it divides by. The new width is the
        // screen's height: with a height of 480, an image of 960 by 960 gets factor 0.5 and
        // becomes 480 by 480.
        double factor = m.actualContentHeight() / background->width();
        background->setWidth(m.actualContentHeight());
        background->setHeight(background->height() * factor);
    }

    auto logo = display::newImage(self.view, "Assets/Sprites/logo.png");
    logo->x = m.contentCenterX();
    logo->y = m.contentCenterY();
    if (logo->width() > 0) {
        double factor = m.actualContentWidth() / logo->width();
        logo->setWidth(m.actualContentWidth());
        logo->setHeight(logo->height() * factor);
    }
    logo->xScale = logo->yScale = 0.9;

    display::TextOptions o;
    o.text = kText;
    o.x = m.contentCenterX();
    o.y = m.contentCenterY();
    o.font = std::string(Font::BOLD);
    o.fontSize = 32;
    o.align = "center";
    auto text = display::newText(self.view, o);
    text->setFillColor(0, 0, 0);
    // Needs the finished text, because its height sets the gap. With a centre of 240, a safe
    // height of 480 and a text 60 high, y is 240 + 240 - 90 = 390.
    text->y += m.safeActualContentHeight() / 2 - text->height() * 1.5;
    text->name = "splashText";
    s.text = text;

    s.dotTimer = engine::runtime().performWithDelay(kDotIntervalMs, [](const engine::TimerEvent&) { tick(); }, 0,
                                                    self.view.get());
}

void show(scene::Scene& self, const scene::SceneEvent& e) {
    if (e.phase != "did") return;
    State& s = state();
    // The timer's callback captures this copy, so it does not depend on the shared state when it
    // fires.
    engine::Value loadArgs = s.loadArgs;
    s.overlayTimer = engine::runtime().performWithDelay(
        Const::SPLASH_SCREEN_DELAY,
        [loadArgs](const engine::TimerEvent&) {
            scene::Options o;
            o.params = engine::Value::object({{"loadArgs", loadArgs}});
            scene::showOverlay(Overlay::dataLoading::kSceneName, o);
        },
        1, self.view.get());
}

void hide(scene::Scene&, const scene::SceneEvent& e) {
    if (e.phase != "did") return;
    State& s = state();
    engine::runtime().cancelTimer(s.dotTimer);
    s.dotTimer = 0;
    scene::removeScene(kSceneName);
}

}  // namespace

void registerScene() {
    if (scene::isRegistered(kSceneName)) return;
    scene::registerScene(kSceneName, scene::Handlers{create, show, hide, {}});
}

}  // namespace Screens::splash
