#pragma once
// The comments viewer: one puzzle's comments as speech bubbles, author's name
// above each, in a scrolling window. Params {idScanword}; without params it
// closes at once.
namespace Overlay::comments {

inline constexpr const char* kSceneName = "Overlay.comments";

void registerScene();

}  // namespace Overlay::comments
