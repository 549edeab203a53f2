#pragma once
// The app's entry: the self-check mode when it is asked for, else the normal
// start (status bar hidden, back stack installed, the splash screen with the
// launch arguments as loadArgs).
#include "engine/core/Value.h"

namespace app {

// Registers the scenes of the start (splash, loading overlay, wait overlay).
void registerStartScenes();

// selfCheck asks for the self-check mode as the marker file
// "tests_start.json" among the resources does.
void main(const engine::Value& launchArgs = {}, bool selfCheck = false);

}  // namespace app
