#pragma once
// The run journal: an uncapped, in-memory list of typed entries that modules
// write as they work, rendered as JSON text into crash reports. Entries made
// from a shared table keep that table, so a later change shows in the next
// rendering; the plain overloads keep a copy.
#include <memory>
#include <string>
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

// The journal as a JSON array of {type, options, time}. Functions render as
// "function"; secrets (a `hash`, passwords, keys, cookies and a user's `id`)
// are left out.
std::string getJsonLogs();

const std::vector<Entry>& entries();

}  // namespace SessionLog
