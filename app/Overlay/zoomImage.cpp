/*
 * Shows a picture from the documents directory at the centre of the screen and sends touches
 * anywhere to ZoomImagePresenter, which can close the overlay through leaveOverlay. The play
 * screen's keyboard is hidden once the overlay has appeared and comes back once it has gone.
 */
#include "Overlay/zoomImage.h"

#include "Libs/FileSystem.h"
#include "Presenter/ZoomImagePresenter.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"
#include "onScreenKeyboard.h"

namespace Overlay::zoomImage {

namespace display = engine::display;
namespace scene = engine::scene;

namespace {

class ZoomScene : public scene::Scene, public ZoomImagePresenter::IScene {
public:
    std::weak_ptr<ZoomScene> self;

    void create(const scene::SceneEvent& e) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        // The whole screen takes the tap, also when the picture cannot be shown.
        auto catcher = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        // Not drawn, yet still touchable: an invisible object gets no touches unless it is made
        // hit-testable.
        catcher->isVisible = false;
        catcher->isHitTestable = true;
        catcher->addTouchListener([](const display::TouchEvent& t) { return ZoomImagePresenter::onTouch(t); });

        const engine::Value& name = e.params.get("filename");
        // Only a confined path under the documents directory is read.
        if (name.isText() && Libs::FileSystem::fullPath(name.asText(), display::BaseDir::Documents)) {
            // A file that cannot be loaded gives null, and the overlay then consists of the touch
            // catcher alone.
            if (auto img = display::tryNewImage(view, name.asText(), display::BaseDir::Documents)) {
                img->x = cx;
                img->y = cy;
                img->strokeWidth = 2;
                img->setStrokeColor(1, 0, 0);
                // Both sides of the box come from the screen's width, so a width of 320 limits the
                // picture to 288 by 288.
                const double box = 0.9 * m.actualContentWidth();
                ZoomImagePresenter::fitImage(*img, box, box, true);
            }
        }
        ZoomImagePresenter::init(self.lock());
    }
    // The play screen's keyboard steps aside while the picture is shown.
    void show(const scene::SceneEvent& e) override {
        // The keyboard may be absent or already destroyed, so both are checked here and again in
        // hide.
        if (e.phase == "did")
            if (auto& k = keyboard(); k && !k->isDestroyed()) k->hide();
    }
    void hide(const scene::SceneEvent& e) override {
        if (e.phase == "did")
            if (auto& k = keyboard(); k && !k->isDestroyed()) k->show();
    }

    void leaveOverlay() override {
        // Leaves another overlay alone if one has taken this one's place.
        if (scene::getSceneName("overlay") == kSceneName) scene::hideOverlay("zoomOutInFade", 300);
    }
};

}  // namespace

void registerScene() {
    scene::registerScene<ZoomScene>(kSceneName);
}

}  // namespace Overlay::zoomImage
