#pragma once
// The VK prompt over a play scene: asks whether to ask the maker's VK
// community for the answer; "Перейти" opens the community page.
namespace Overlay::askVK {

inline constexpr const char* kSceneName = "Overlay.askVK";
inline constexpr double kFadeMs = 300;

void registerScene();

}  // namespace Overlay::askVK
