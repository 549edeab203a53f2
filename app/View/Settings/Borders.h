#pragma once
// Two black bars over the screen outside the safe area (above it and below
// it), on the stage's top layer so they cover every scene and overlay. The
// start-up makes them once; the settings screen shows or hides them.
#include "engine/display/DisplayObject.h"

namespace View::Settings::Borders {

// Draws the two bars into the group (again from scratch when called twice).
void create();
void setVisible(bool shown);
// The group of the bars, made with the insets of the first use in a run.
const engine::display::GroupPtr& group();

}  // namespace View::Settings::Borders
