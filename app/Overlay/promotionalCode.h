#pragma once
// The older layout of the promo-code dialog: a full-screen picture behind a
// window picture. It redeems like "Overlay.promocode" and closes itself once a
// code was credited.
#include "engine/native/TextField.h"

namespace Overlay::promotionalCode {

inline constexpr const char* kSceneName = "Overlay.promotionalCode";

void registerScene();

engine::native::TextFieldPtr field();

}  // namespace Overlay::promotionalCode
