#pragma once
// The picture of a picture clue, enlarged over the play screen; any finished
// tap closes it. Params {filename}: a path under the documents directory.
namespace Overlay::zoomImage {

inline constexpr const char* kSceneName = "Overlay.zoomImage";

void registerScene();

}  // namespace Overlay::zoomImage
