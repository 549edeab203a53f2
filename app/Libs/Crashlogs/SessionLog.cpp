/*
 * Keeps a journal of app events in memory and turns it into JSON on request. The public functions
 * put entries with a type and a timer reading into one shared Journal through record. Secrets are
 * stripped only in getJsonLogs, which passes each table through redact, while entries() hands out
 * the tables as recorded.
 */
#include "Libs/Crashlogs/SessionLog.h"

#include <cctype>
#include <set>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/data/Json.h"
#include "func.h"

namespace SessionLog {
namespace {

struct Journal {
    std::vector<Entry> entries;
};
Journal& journal() { return engine::runtime().service<Journal>(); }

// Stores the pointer, so later changes to a shared table show up in the log. The overload taking a
// Value copies it and so records a snapshot.
void record(const char* type, SharedTable options) {
    journal().entries.push_back({type, std::move(options), engine::runtime().getTimer()});
}
void record(const char* type, const Value& options) { record(type, std::make_shared<Value>(options)); }

// Builds a filtered copy recursively, with functions replaced by a text. inUser holds only for an
// object directly under the key "user": {"user":{"id":7,"name":"A"}} loses the id, while
// {"article":{"id":7}} keeps it.
Value render(const Value& v, bool inUser) {
    switch (v.kind()) {
        case Value::Kind::Function: return "function";
        case Value::Kind::Array: {
            Value out = Value::array();
            for (const auto& e : v.asArray()) out.push(render(e, false));
            return out;
        }
        case Value::Kind::Object: {
            Value out = Value::object();
            for (const auto& [k, e] : v.asObject()) {
                if (isSecretKey(k) || (inUser && k == "id")) continue;
                out[k] = render(e, k == "user");
            }
            return out;
        }
        default: return v;
    }
}

}  // namespace

// Case is ignored. The parts match anywhere, so "accessToken" is secret; the names in the set must
// match whole, so "user_id" is secret but "user_id2" is not.
bool isSecretKey(std::string_view key) {
    std::string k(key);
    for (auto& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* part : {"hash", "password", "secret", "token", "cookie"})
        if (k.find(part) != std::string::npos) return true;
    static const std::set<std::string, std::less<>> whole = {"privatecode", "login_key", "appleid",  "gpgs_id",
                                                              "social_id",   "last_user_id", "user_id", "userid"};
    return whole.count(k) > 0;
}

Value redact(const Value& table) { return render(table, false); }

void touch(const Value& event) { record("touch", event); }

void changeScene(const Value& event) {
    Value copy = event;  // values copy deeply
    if (copy.get("scenename").asText() == "scenes.Article") {
        Value& article = copy["options"]["params"]["article"];
        // The id is taken out before data is replaced; of the article's data only this id is
        // logged.
        Value id = article.get("data").get("id");
        article["data"] = Value::object();
        if (!id.isNull()) article["data"]["id"] = id;
    }
    record("changeScene", copy);
}

void showOverlay(const Value& event) { record("showOverlay", event); }
void dismissOverlay(const Value& event) { record("dismissOverlay", event); }
void adEvent(const Value& table) { record("adEvent", table); }
// A null pointer becomes an empty Value, because getJsonLogs dereferences the options of every
// entry.
void adEvent(SharedTable table) { record("adEvent", table ? std::move(table) : std::make_shared<Value>()); }
void sysyemEvent(const Value& table) { record("systemEvent", table); }

void logMemory(const std::string& name) {
    auto [systemMb, textureMb] = func::getMemUsage();
    record("logMemory", Value::object({{"name", name}, {"systemMemory", systemMb}, {"textureMemory", textureMb}}));
}

void variablesState(const Value& table) { record("variablesState", table); }
void variablesState(SharedTable table) {
    record("variablesState", table ? std::move(table) : std::make_shared<Value>());
}
void errorLoadModule(const Value& table) { record("loadModule", table); }

std::string getJsonLogs() {
    Value out = Value::array();
    for (const auto& e : journal().entries)
        out.push(Value::object({{"type", e.type}, {"options", redact(*e.options)}, {"time", e.time}}));
    return engine::data::encode(out);
}

// The reference shows later records too, but a new record may move the entries, so do not keep
// iterators across one.
const std::vector<Entry>& entries() { return journal().entries; }

}  // namespace SessionLog
