/*
 * Keeps the preferences in memory as one object and mirrors it in a JSON file. Reads and changes
 * first load the file if that has not happened yet. A change is made on a copy, written out whole,
 * and only then taken over, so memory and file stay in step when a write fails.
 */
#include "engine/system/Preferences.h"

#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace engine::system {

Preferences& preferences() { return runtime().service<Preferences>(); }

std::string Preferences::filePath() {
    // The path is fixed at first use; a later change of the data root counts only after reload().
    if (path_.empty()) path_ = pathForFile("preferences.json", BaseDir::ApplicationSupport);
    return path_;
}

void Preferences::reload() {
    loaded_ = false;
    path_.clear();
    values_.clear();
}

void Preferences::ensureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing or unparsable file is not tried again on each call.
    loaded_ = true;
    values_.clear();
    // A missing or corrupt file counts as empty; it stays as it is until the
    // next change, so nothing is lost by merely reading it.
    auto text = readFile(filePath());
    if (!text) return;
    auto parsed = Value::parse(*text);
    if (parsed && parsed->isObject()) values_ = parsed->asObject();
}

std::optional<Value> Preferences::getValue(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<bool> Preferences::getBool(const std::string& key) {
    auto v = getValue(key);
    // A value of another type answers like a missing key: the text "true" gives nullopt here.
    if (!v || !v->isBool()) return std::nullopt;
    return v->asBool();
}

std::optional<double> Preferences::getNumber(const std::string& key) {
    auto v = getValue(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asNumber();
}

std::optional<std::string> Preferences::getText(const std::string& key) {
    auto v = getValue(key);
    if (!v || !v->isText()) return std::nullopt;
    return v->asText();
}

namespace {

// Searches arrays and objects to any depth, since a function cannot be kept as JSON.
bool holdsFunction(const Value& v) {
    if (v.isFunction()) return true;
    if (v.isArray())
        for (auto& e : v.asArray())
            if (holdsFunction(e)) return true;
    if (v.isObject())
        for (auto& [k, e] : v.asObject())
            if (holdsFunction(e)) return true;
    return false;
}

}  // namespace

bool Preferences::persist(const Object& values) {
    // The true sets ownerOnly, so the file gets mode 0600.
    return writeFileAtomic(filePath(), Value(values).dump(), AtomicWriteOptions{true});
}

bool Preferences::setValue(const std::string& key, Value value) {
    if (holdsFunction(value)) return false;
    ensureLoaded();
    Object next = values_;
    next[key] = std::move(value);
    if (!persist(next)) return false;
    values_ = std::move(next);
    return true;
}

bool Preferences::remove(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    // Nothing to remove, so the file is not rewritten.
    if (it == values_.end()) return true;
    Object next = values_;
    next.erase(key);
    if (!persist(next)) return false;
    values_ = std::move(next);
    return true;
}

}  // namespace engine::system
