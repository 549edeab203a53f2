#pragma once
// The animated glow the win screens place behind their picture: a soft tinted
// flash, two slowly turning fans of rays and a bright spot, optionally around a
// picture of the caller's. Invisible until show; it animates until removed.
#include <memory>
#include <optional>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"

namespace rays {

struct Options {
    std::optional<double> backFlashAlpha;               // default 1
    std::optional<engine::display::Color> colorSacred;  // dark tone of the flash, default transparent white
};

class Backdrop {
public:
    engine::display::GroupPtr group;  // centred on the content area, scale 0.44, alpha 0
    std::shared_ptr<engine::display::ImageObject> sacredness, rays1, rays2, hotspot;
    engine::display::Ptr item;

    // Makes the backdrop visible and starts its endless animations.
    void show();
    // Does nothing: the backdrop goes with its screen.
    void hide() {}
};

inline constexpr const char* kSacredness = "Libs/Rays/Images/sacredness.png";
inline constexpr const char* kRays = "Libs/Rays/Images/rays.png";
inline constexpr const char* kHotspot = "Libs/Rays/Images/hotspot.png";

// A new, independent backdrop (not yet in any group but the default layer).
std::shared_ptr<Backdrop> init(const engine::display::Ptr& item = nullptr, const Options& options = {});

}  // namespace rays
