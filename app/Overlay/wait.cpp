#include "Overlay/wait.h"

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
    engine::runtime().performWithDelay(
        300,
        [listener, raw](const engine::TimerEvent&) {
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
    scene::registerScene(kSceneName, scene::Handlers{create, {}, {}, {}});
}

}  // namespace Overlay::wait
