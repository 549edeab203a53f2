#pragma once
// The player's per-device options and counters (score, solved count, hints,
// every option of the settings screen, the feed filter, the last sync, the
// signed-in player), held in memory and persisted as "config.json" in the
// documents directory. Option setters and the counters that say so save at
// once; addHints, useHint and useReward change memory only and the caller saves.
//
// A value of the wrong kind in the file counts as absent and takes its default,
// so a hand-edited or server-written file never stalls the start.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace ConfigManager {

using engine::Value;

// Reads "config.json" again; a missing or malformed file gives every default.
void load();
// Writes the table given (or getSettingsTable()) as the whole file, atomically
// and readable by the owner only. Memory is not changed by a foreign table.
// Answers whether the file was written.
bool save(const std::optional<Value>& table = std::nullopt);
Value getSettingsTable();

int64_t getScore();
void addScore(int64_t n);
int64_t getSolved();
void setSolved(int64_t n);

int64_t getHints();
void addHints(int64_t n);
void useHint();
int64_t getReward();
// The stored moment of the last credited video, read inside
// [kEarliestMoment, kLatestMoment]: the file and the settings sync may hold
// any number.
inline constexpr int64_t kEarliestMoment = 0;
inline constexpr int64_t kLatestMoment = 253402300799;  // 9999-12-31 23:59:59 UTC
int64_t getLastRewardTime();
void useReward();
void refreshReward(int64_t epochSeconds);

// {id, name, registration_type, social_id, date_added, hash}; absent fields absent.
Value getUser();
// Stores the signed-in player; a new id that differs from the last one first
// wipes the previous player's progress from the puzzle folders and the catalogue.
void setUser(const Value& record);
Value getlastUserId();
Value getUserFacebookId();
void setUserFacebookId(const Value& id);

int64_t getLastTimeSync();
void setLastTimeSync(int64_t epochSeconds);
std::string getAppleId();
void setAppleId(const std::string& id);
void resetConfig();

std::string getFilter();
void setFilter(const std::string& name);

// Options by the id the settings screen uses ("AutoOffDisplay", "PopupPercent",
// "Keyboard", ...): null / false for an unknown id.
Value getOption(std::string_view id);
bool setOption(std::string_view id, const Value& value);

#define TARVEL_CONFIG_OPTION(Name) \
    int64_t get##Name();           \
    void set##Name(int64_t value);
TARVEL_CONFIG_OPTION(Keyboard)
TARVEL_CONFIG_OPTION(WideKeyboard)
TARVEL_CONFIG_OPTION(Vibrator)
TARVEL_CONFIG_OPTION(Joke)
TARVEL_CONFIG_OPTION(Popup)
TARVEL_CONFIG_OPTION(Sound)
TARVEL_CONFIG_OPTION(Tutorial)
TARVEL_CONFIG_OPTION(RemoveHint)
TARVEL_CONFIG_OPTION(Autoaim)
TARVEL_CONFIG_OPTION(Alert)
TARVEL_CONFIG_OPTION(Skip)
TARVEL_CONFIG_OPTION(IntervalVideo)
TARVEL_CONFIG_OPTION(AutoOffDisplay)
TARVEL_CONFIG_OPTION(EnlargeQuestion)
TARVEL_CONFIG_OPTION(EnlargeImage)
TARVEL_CONFIG_OPTION(InfinityInput)
TARVEL_CONFIG_OPTION(DeleteStopFirstLetter)
TARVEL_CONFIG_OPTION(PopupPercent)
TARVEL_CONFIG_OPTION(MoveGrid)
TARVEL_CONFIG_OPTION(BigQuestionBar)
TARVEL_CONFIG_OPTION(AnimateInputLetters)
TARVEL_CONFIG_OPTION(Notifications)
TARVEL_CONFIG_OPTION(Borders)
TARVEL_CONFIG_OPTION(Suggestion)
#undef TARVEL_CONFIG_OPTION

// A memory-only flag, never saved.
Value getHelpMode();
void setHelpMode(const Value& value);

// The canonical text of a player id (7, 7.0 and "7" are one player); "" for none.
std::string canonicalId(const Value& id);

}  // namespace ConfigManager

// The global `user`: the signed-in player's record as the start-up and the
// account protocol set it ({id, name, ..., hash}; no `id` when nobody is
// signed in). One per runtime, so each test starts signed out.
engine::Value& user();
