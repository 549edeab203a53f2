#include "Overlay/wait.h"

#include <map>

#include "engine/core/Runtime.h"
#include "engine/display/Fonts.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"

namespace Overlay::wait {
namespace {

namespace display = engine::display;
namespace scene = engine::scene;

// Hides the overlay unless the listener already put another one in its place.
void hideIfStillShown(const scene::Scene* self) {
    if (scene::getSceneName("overlay") == kSceneName && scene::getScene(kSceneName).get() == self)
        scene::hideOverlay("fade", 300);
}

// The onCancel of each shown overlay whose listener has not run yet.
struct Pending {
    std::map<const scene::Scene*, engine::Value> onCancel;
};
std::map<const scene::Scene*, engine::Value>& pending() { return engine::runtime().service<Pending>().onCancel; }

// Hidden before its listener ran (another overlay or a scene change took its
// place): the listener never runs, so the caller hears it through onCancel.
void hide(scene::Scene& self, const scene::SceneEvent& e) {
    if (e.phase != "did") return;
    auto it = pending().find(&self);
    if (it == pending().end()) return;
    engine::Value onCancel = it->second;
    pending().erase(it);
    if (onCancel.isFunction()) onCancel.call();
}

void create(scene::Scene& self, const scene::SceneEvent& e) {
    const display::ScreenMetrics& m = display::screen();
    auto shade = display::newRect(self.view, m.screenOriginX() + m.actualContentWidth() / 2,
                                  m.screenOriginY() + m.actualContentHeight() / 2, m.actualContentWidth(),
                                  m.actualContentHeight());
    shade->setFillColor(0, 0, 0, 0.6);
    display::TextOptions o;
    o.text = "Загрузка";
    o.x = m.contentCenterX();
    o.y = m.contentCenterY();
    o.font = display::kSystemFontBold;
    o.fontSize = 32;
    o.align = "center";
    auto label = display::newText(self.view, o);
    label->setFillColor(1, 1, 1);

    engine::Value listener = e.params.get("listener");
    scene::Scene* raw = &self;
    pending()[raw] = e.params.get("onCancel");
    engine::runtime().performWithDelay(
        300,
        [listener, raw](const engine::TimerEvent&) {
            pending().erase(raw);
            try {
                if (listener.isFunction()) listener.call();
            } catch (...) {
                hideIfStillShown(raw);
                throw;
            }
            hideIfStillShown(raw);
        },
        1, self.view.get());
}

}  // namespace

void registerScene() {
    if (scene::isRegistered(kSceneName)) return;
    scene::registerScene(kSceneName, scene::Handlers{create, {}, hide, {}});
}

}  // namespace Overlay::wait
