#pragma once
// The second layout of the daily hint wheel: a rounded panel, action buttons
// and a bottom bar; the same presenter and view operations.
namespace Overlay::wheelFortuneOverlayV2 {

inline constexpr const char* kSceneName = "Overlay.wheelFortuneOverlay-v2";

void registerScene();

}  // namespace Overlay::wheelFortuneOverlayV2
