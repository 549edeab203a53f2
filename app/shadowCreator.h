#pragma once
// Blurred drop shadows under display objects, behind a configuration switch,
// rebuilt after the app resumes.
#include <functional>
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"

namespace shadowCreator {

// The shadow of an object: the blurred image and the offsets last applied.
struct Shadow {
    std::shared_ptr<engine::display::ImageObject> image;
    double shadowOffsetX = 0, shadowOffsetY = 0;
};

// Draws the object's shadow (blur size 15, sigma 50 by default) just under it,
// 1 right and 1 down at alpha 0.4, when the configuration's "shadows" option is
// 1; answers the image, or nullptr when shadows are off.
std::shared_ptr<engine::display::ImageObject> create(const engine::display::Ptr& object, double blurSize = 15,
                                                     double blurSigma = 50);
// Where the switch comes from: by default the configuration in memory (its
// "shadows" value, off when absent; the store has no such option yet). Tests
// and a future option can replace it.
void setShadowSwitch(std::function<bool()> fn);

// The shadow record of an object (nullptr when it has none).
Shadow* shadowOf(const engine::display::DisplayObject* object);

// Each does nothing for an object without a shadow.
void setShadowOffset(const engine::display::Ptr& object, double dx = 0, double dy = 0);
void shadowToBack(const engine::display::Ptr& object);
void shadowToFront(const engine::display::Ptr& object);
void setShadowAlpha(const engine::display::Ptr& object, double alpha);

}  // namespace shadowCreator
