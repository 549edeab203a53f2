#pragma once
// Progress and settings sync with the game server. Not built yet: the two
// entry points the play screen calls when it is left do nothing, so leaving a
// puzzle works the same with or without a game server.
#include <functional>

namespace synchronizer {

// Uploads the catalogue rows marked as not yet sent (is_sync 0).
void sendNotSyncScanwordsToServer();
// Settings sync; the callback, when given, hears the end.
void syncSettings(std::function<void()> callback = {});

}  // namespace synchronizer
