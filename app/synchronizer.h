#pragma once
// Keeps a signed-in player's progress (the progress columns of the catalogue's
// scanword rows) and settings ("config.json") in step with the game server,
// all through apiServer, so nothing is sent for a player who is not signed in.
//
// Entered from the play scenes when they hide (sendNotSyncScanwordsToServer,
// then syncSettings without a listener), from the profile's sync button
// (setNotSyncStatus, then syncFull) and from the start-up step
// Model.Loader.Adapters.Synchronizer.
//
// No order of syncs loses a finished puzzle: a complete row outranks an
// incomplete one, then more solved clues win, and a local row that ranks
// higher than the server's copy stays and is uploaded again.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Value.h"

namespace synchronizer {

using engine::Value;
// Hears {phase "ended"} or {phase "ended", isError true}.
using Listener = std::function<void(const Value& event)>;

// Statements per transaction of the merge and of the acknowledgement.
inline constexpr size_t kBatchSize = 1000;

// Fills the full-sync step list [syncSettings, syncDb] when `user` has both
// an id and a hash; nothing ever clears it.
void initFullSync();
// Runs the steps in order (a failing step does not stop the next) and calls
// the listener once with {phase "ended", isError}; then, without an error,
// stores the time of the sync. Never calls back when the step list is empty.
void syncFull(Listener listener);
// Reads the server's settings; the copy with the higher score wins, the
// device's on a tie or without a reply, and the loser is replaced.
void syncSettings(Listener listener = {});
// Reads the server's progress rows, merges them and uploads what is left to upload.
void syncDb(Listener listener = {});
// Uploads every row waiting for upload (is_sync 0); "ok" marks the rows that
// still hold the values sent as in step.
void sendNotSyncScanwordsToServer();
// Merges server rows ({scanword_id, words_ids, solving_start, solving_time,
// percent, status}) into the catalogue. Several rows for one puzzle are each
// judged against what the merge has left so far, so their order never matters.
void mergeServerProgress(const engine::Array& serverRows);
// Cancels the latest request and forgets it; a running syncFull never ends.
void stop();
// Seconds a full sync may take: 10 per step of the list.
int64_t getMaxTimeSync();
// Epoch seconds of the last full sync without errors, -1 when there was none.
int64_t getLastTimeSync();

// Members no screen calls: marks, comment counts and the info of an id range.
void syncMarsk(Listener listener = {});
void CommentsCount(Listener listener = {});
// Hears {phase "ended", isError false, data}; answers the request handle.
int64_t syncInfoScanwords(Listener listener, const Value& firstId, const Value& lastId);

}  // namespace synchronizer
