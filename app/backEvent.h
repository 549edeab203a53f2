#pragma once
// The app-wide back stack of scene names. Screens one can return to push
// themselves; a back button or the Android back key returns to the scene below
// the top behind the wait overlay. On "Screens.home" the back key asks whether
// to leave the app instead.
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace backEvent {

struct Entry {
    std::string scene;
    engine::Value params;
};

// Made once at launch: on Android it installs the back-key handler for the run.
void load();
// Pushes the current scene (overlays do not count) unless it is already on top.
void addToStack(const engine::Value& params = {});
// Returns to the scene below the top; ignored while a return is under way or
// with fewer than two entries.
void toPrevScene();

const std::vector<Entry>& stack();
bool busy();

}  // namespace backEvent
