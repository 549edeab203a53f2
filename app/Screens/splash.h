#pragma once
// The splash screen: the background, the logo and "Загрузка" with dots that
// come and go every 200 ms. 100 ms after it is shown it lays the loading
// overlay over itself; it removes itself once hidden.
namespace Screens::splash {

inline constexpr const char* kSceneName = "Screens.splash";
inline constexpr double kDotIntervalMs = 200;
inline constexpr const char* kText = "Загрузка\n";

// Registers the scene; safe to call again.
void registerScene();

}  // namespace Screens::splash
