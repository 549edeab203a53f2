#pragma once
// The purge dialog: deletes the downloaded folders of every issue but the
// newest N (N typed by the player, 2 to begin with). No catalogue row changes:
// a purged puzzle simply shows as not downloaded afterwards.
#include <string>

#include "engine/native/TextField.h"

namespace Overlay::deleteScanwords {

inline constexpr const char* kSceneName = "Overlay.deleteScanwords";

void registerScene();

// The count field of the shown dialog; nullptr when none.
engine::native::TextFieldPtr field();

// The purge itself, for the issues older than the newest `keep` digits: false
// (and nothing deleted) when keep is not digits only. Digits past the whole
// number range keep every issue. Each issue folder must be one plain name of a
// folder inside the documents directory; anything else is skipped. Files named
// "save" stay, with the folders that hold them.
bool purge(const std::string& keep);

}  // namespace Overlay::deleteScanwords
