#pragma once
// An empty scene that self-check suites go to so that nothing of an earlier
// check stays on screen.
namespace Libs::TestLib::EmptyScene {

inline constexpr const char* kSceneName = "Libs.TestLib.EmptyScene";
void registerScene();

}  // namespace Libs::TestLib::EmptyScene
