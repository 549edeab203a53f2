#pragma once
// The run journal: an uncapped, in-memory list of typed entries that modules
// write as they work, rendered as JSON text into crash reports. Entries made
// from a shared table keep that table, so a later change shows in the next
// rendering; the plain overloads keep a copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace SessionLog {

using engine::Value;
using SharedTable = std::shared_ptr<Value>;

struct Entry {
    std::string type;
    SharedTable options;
    double time = 0;  // ms since the app started
};

void touch(const Value& event);
// Keeps a deep copy, trimmed of an article's data.
void changeScene(const Value& event);
void showOverlay(const Value& event);
void dismissOverlay(const Value& event);
void adEvent(const Value& table);
void adEvent(SharedTable table);
void sysyemEvent(const Value& table);
void logMemory(const std::string& name);
void variablesState(const Value& table);
void variablesState(SharedTable table);
void errorLoadModule(const Value& table);

// The journal as a JSON array of {type, options, time}, each table redacted.
std::string getJsonLogs();

// The one rule for what never leaves the device in a journal or a report, by
// key and whatever its case: hashes, passwords, secrets, tokens, cookies, the
// player's ids (appleId, gpgs_id, social_id, last_user_id, user_id) and the
// `id` of a `user` record.
bool isSecretKey(std::string_view key);
// A copy of the table without those keys at any depth; functions become "function".
Value redact(const Value& table);

const std::vector<Entry>& entries();

}  // namespace SessionLog
