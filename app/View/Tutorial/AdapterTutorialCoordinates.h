#pragma once
// Turns a display object into the box a tour points at.
#include "View/Tutorial/TutorialItem.h"
#include "engine/display/DisplayObject.h"

namespace View::Tutorial::AdapterTutorialCoordinates {

// The centre of the object's box in its parent's space, moved down by the top
// safe-area inset, and its size on screen.
Coordinates create(const engine::display::DisplayObject& object);

}  // namespace View::Tutorial::AdapterTutorialCoordinates
