/*
 * Writes the settings table to the session journal after removing the player's identity from it.
 * init drops the id and hash of "user" by name, then stripLoginKeys walks all nested objects and
 * arrays.
 */
#include "Model/Loader/Adapters/SessionLog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Settings/ConfigManager.h"

namespace Model::Loader::Adapters::SessionLog {
namespace {

using engine::Value;

// Keys that let someone sign in as the player: the journal goes out in crash
// reports, so none of them is written to it.
bool isLoginKey(std::string key) {
    // Lower-casing makes the match ignore case: "vkToken" becomes "vktoken" and is caught by
    // "token". The unsigned char parameter matters because tolower is undefined for negative
    // values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* part : {"hash", "password", "token", "secret", "cookie", "session"})
        if (key.find(part) != std::string::npos) return true;
    return key == "appleid";
}

void stripLoginKeys(Value& v) {
    if (v.isArray()) {
        for (Value& item : v.mutArray()) stripLoginKeys(item);
        return;
    }
    if (!v.isObject()) return;
    auto& obj = v.mutObject();
    for (auto it = obj.begin(); it != obj.end();) {
        if (isLoginKey(it->first)) {
            // erase returns the following element, so only the other branch advances the iterator.
            it = obj.erase(it);
        } else {
            stripLoginKeys(it->second);
            ++it;
        }
    }
}

}  // namespace

void init(const LoadManager::OnEnd&, const engine::Value&) {
    Value copy = ::ConfigManager::getSettingsTable();
    if (copy.get("user").isObject()) {
        // "id" matches none of the parts isLoginKey looks for, so it has to be removed here.
        copy["user"].erase("id");
        copy["user"].erase("hash");
    }
    stripLoginKeys(copy);
    ::SessionLog::variablesState(Value::object({{"settings", copy}}));
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::SessionLog
