#pragma once
// The app's key-value preference store: typed values under text keys, kept in
// "preferences.json" of the application-support folder. A missing key is not
// the same as false. Loaded on first use; every change is written atomically.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace engine::system {

class Preferences {
public:
    // nullopt when the key was never set (or was removed).
    std::optional<Value> getValue(const std::string& key);
    std::optional<bool> getBool(const std::string& key);
    std::optional<double> getNumber(const std::string& key);
    std::optional<std::string> getText(const std::string& key);

    // Stores and writes the file; false (and nothing changed) when the value is
    // a function or the file cannot be written.
    bool setValue(const std::string& key, Value value);
    // False only when the file cannot be written; a missing key is no error.
    bool remove(const std::string& key);

    // The file in use (under the data root of the moment of first use).
    std::string filePath();
    // Forgets what was loaded; the next call reads the file again.
    void reload();

private:
    void ensureLoaded();
    bool persist(const Object& values);

    bool loaded_ = false;
    std::string path_;
    Object values_;
};

// The store of the current runtime.
Preferences& preferences();

}  // namespace engine::system
