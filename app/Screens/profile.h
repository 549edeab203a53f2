#pragma once
// The player's profile: last sync with the sync button, achievements and the
// sign-in rows of the platform. The presenter decides; the scene draws.
namespace Screens::profile {

inline constexpr const char* kSceneName = "Screens.profile";

void registerScene();

}  // namespace Screens::profile
