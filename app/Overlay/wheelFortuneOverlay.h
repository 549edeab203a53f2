#pragma once
// The daily hint wheel over the home feed: spin once a day, take 1 to 8
// hints, close. WheelOfFortunePresenter decides; the overlay draws.
#include <memory>

#include "View/WheelFortune/wheelFortune.h"

namespace Overlay::wheelFortuneOverlay {

inline constexpr const char* kSceneName = "Overlay.wheelFortuneOverlay";
// The tag of the overlay's own animations (the wheel's carry wheelFortune's tag).
inline constexpr const char* kTransitionTag = "wheelFortuneOverlay";

void registerScene();

// The wheel of the shown overlay (either layout); nullptr when none.
std::shared_ptr<View::WheelFortune::wheelFortune> wheel();

}  // namespace Overlay::wheelFortuneOverlay
