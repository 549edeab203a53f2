#pragma once
// The presenter of the enlarged picture overlay: a finished touch anywhere
// closes it; fitImage scales a picture into a box keeping its proportions.
#include <memory>

#include "engine/display/DisplayObject.h"

namespace ZoomImagePresenter {

class IScene {
public:
    virtual ~IScene() = default;
    virtual void leaveOverlay() = 0;
};

void init(const std::shared_ptr<IScene>& scene);
bool onTouch(const engine::display::TouchEvent& event);
void fitImage(engine::display::DisplayObject& image, double maxWidth, double maxHeight, bool allowEnlarge);

}  // namespace ZoomImagePresenter
