#pragma once
// The geometry of one friends-list row.
#include "engine/display/Screen.h"

namespace FriendConfig {

inline double width() { return 0.95 * engine::display::screen().contentWidth; }
inline constexpr double height = 64;
inline constexpr double margin_bottom = 8;

}  // namespace FriendConfig
