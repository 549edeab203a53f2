#pragma once
// A small scene that shows the engine at work (a title, a picture when the
// resources hold one, a button that answers touches). The program starts on it
// until the app has a first scene of its own.
#include <string>

namespace engine::testing {

inline constexpr const char* kDemoSceneName = "Engine.demo";

// Registers the scene under kDemoSceneName (again replaces it).
void registerDemoScene();

}  // namespace engine::testing
