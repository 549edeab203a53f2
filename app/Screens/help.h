#pragma once
// The help screen: the clue a player is stuck on and one button per way of
// asking for its answer. Opened as a scene or as a modal overlay with
// {question, questionWord, isImage}.
namespace Screens::help {

inline constexpr const char* kSceneName = "Screens.help";

void registerScene();

}  // namespace Screens::help
