#pragma once
// The checkbox picture: two 80 x 80 frames stacked in "Images/checkbox.png";
// frame 1 is the empty box, frame 2 the ticked one.
#include "engine/display/Image.h"

namespace CheckboxSheet {

inline constexpr int kFrameOff = 1;
inline constexpr int kFrameOn = 2;

engine::display::SheetPtr sheet();

}  // namespace CheckboxSheet
