#pragma once
// The promo-code dialog: the player types a code, "Ок" redeems it at the
// promo-code service and credits the hints it answers. It stays open after
// each answer; only its close cross ends it.
#include <memory>

#include "engine/native/TextField.h"

namespace Overlay::promocode {

inline constexpr const char* kSceneName = "Overlay.promocode";

void registerScene();

// The code field of the shown dialog (made at show "did"); nullptr when none.
engine::native::TextFieldPtr field();

}  // namespace Overlay::promocode
