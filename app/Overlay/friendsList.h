#pragma once
// The friends overlay: the player's VK friends with their pictures and an
// invite button each; an invitation that goes out grants one hint.
namespace Overlay::friendsList {

inline constexpr const char* kSceneName = "Overlay.friendsList";

void registerScene();

}  // namespace Overlay::friendsList
