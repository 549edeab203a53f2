#pragma once
// Named operations on the puzzle rows of the player's catalogue (and on its
// issues), over the open global handle catalog(): the play screen records
// progress through them; the feed, the win screens, the settings and profile
// screens and the sync read or reset it. Every argument is a bound parameter.
//
// Progress columns of a scanword row: percent (0 not begun, NULL not begun
// after a reset, 1 begun, 2..99 the share of solved clues, 100 complete),
// words_ids (JSON array text of the solved clue ids), is_sync (0 = to upload;
// SQL NULL or the text "NULL" = in step), solving_time, solving_start, mark,
// comments_count, is_deleted.
//
// Reads answer their defaults (0, "", "unknown", false, null) when the row is
// missing; failures of the updates are not reported. The first use registers
// a listener that closes the catalogue when the app exits.
#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace ScanwordStorage {

void setScanwordStatusOpen(int64_t id);
// percent := 0 only while the row has none, so a begun or solved puzzle keeps
// its progress whatever a stale page said.
void setScanwordStatusOpenIfNew(int64_t id);
// percent := 100; a row that was not complete before also waits for upload (is_sync 0).
void setScanwordStatusComplete(int64_t id);
// Writes the current epoch second only while the row's solving_start is 0,
// so the first moment stays.
void setSolvingStart(int64_t id);
void setMark(int64_t id, double mark);
bool isCompletedScanword(int64_t id);
int64_t getSolvingTime(int64_t id);
// Smallest solving_time of the complete puzzles; 0 when none is complete.
int64_t getBestSolvingTime();
int64_t getSolvingStartTime(int64_t id);
std::string getScanwordName(int64_t id);
std::string getScanwordPath(int64_t id);
// Every row's path, as rows {path}.
engine::Array getScanwordPathAll();
// words_ids := json and is_sync := 0 in one update.
void saveWords(int64_t id, const std::string& json);
void saveSolvingTime(int64_t id, int64_t seconds);
void setPercentComplete(int64_t id, int64_t value);
int64_t getPercentComplete(int64_t id);
// percent := 1 when it is 0 or NULL.
void trySetStatusFromOpenNewToBegan(int64_t id);
// The whole row of the complete puzzle with the smallest solving_time above 0;
// null when there is none.
engine::Value getBestSolvingTimeScanword();
int64_t getCountCompletedScanwords();
int64_t getCountBeganScanwords();
// Every series row in ascending id.
engine::Array getSeriesList();
engine::Value getScanwordDataByScanwordPath(const std::string& path);
engine::Value getScanwordDataById(int64_t id);
// is_sync := 0 on every begun or complete puzzle, so a full sync uploads them.
void setNotSyncStatus();
int64_t getCountCommentsInDb();
int64_t getCountMarksInDb();

// Registers the exit listener (once per runtime); the members do it themselves.
void install();

}  // namespace ScanwordStorage
