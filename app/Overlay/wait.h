#pragma once
// The wait overlay: darkens the screen with "Загрузка" for 300 ms, runs its
// listener (normally a change of scene) and fades out over 300 ms. Params:
// `listener`, and `onCancel`, called instead when the overlay is hidden before
// its listener ran.
namespace Overlay::wait {

inline constexpr const char* kSceneName = "Overlay.wait";

// Registers the scene; safe to call again.
void registerScene();

}  // namespace Overlay::wait
