/*
 * Closes the enlarged picture when a touch ends, through a weak reference to the scene given to
 * init, so a touch after the scene is gone does nothing. Picture scaling is passed straight on to
 * func::fitImage.
 */
#include "Presenter/ZoomImagePresenter.h"

#include "func.h"

namespace ZoomImagePresenter {

namespace {
std::weak_ptr<IScene>& scene() {
    static std::weak_ptr<IScene> s;
    return s;
}
}  // namespace

void init(const std::shared_ptr<IScene>& s) { scene() = s; }

bool onTouch(const engine::display::TouchEvent& event) {
    if (event.phase == "ended")
        if (auto s = scene().lock()) s->leaveOverlay();
    return true;
}

void fitImage(engine::display::DisplayObject& image, double maxWidth, double maxHeight, bool allowEnlarge) {
    func::fitImage(image, maxWidth, maxHeight, allowEnlarge);
}

}  // namespace ZoomImagePresenter
