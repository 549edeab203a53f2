#pragma once
// The one list of every scene and overlay the app has. The program, the tests
// and the benchmarks all register through it, so a new screen is added here once.
#include <string>
#include <vector>

namespace app {

// Registers every scene of the app, and makes a change to a name this build
// does not have (a row of a screen not built) a journal line instead of an error.
void registerScenes();

}  // namespace app
