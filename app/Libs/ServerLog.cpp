/*
 * Posts hint records and keeps those that met a network error in a map, mirrored by one JSON file
 * per record; the record's id is both map key and file name. logHints builds the body once, so a
 * replay repeats the same text with its first time and unique_id. After a failure or an answer it
 * calls startReplay, which works through the map from its first key. The failure count and the
 * replaying flag in State carry the progress from one network callback to the next.
 */
#include "Libs/ServerLog.h"

#include <cstdio>
#include <map>

#include "Model/Settings/ConfigManager.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "engine/data/Url.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace ServerLog {
namespace {

namespace files = engine::system;

struct Queued {
    std::string url;
    std::string body;
};

struct State {
    bool initialised = false;
    bool testMode = false;
    std::function<Value()> getter;
    bool queueLoaded = false;
    std::map<std::string, Queued> queue;
    // Network errors of replays in a row; an answer to a replay or to a fresh record sets it back
    // to 0.
    int failed = 0;
    bool replaying = false;
};
State& state() { return engine::runtime().service<State>(); }

std::string folderPath() { return files::baseDirPath(files::BaseDir::Documents) + "/" + kFolder; }
std::string filePath(const std::string& id) { return folderPath() + "/" + id; }

std::string uniqueId() {
    // Two records of the same second differ unless they draw the same random number.
    return std::to_string(engine::runtime().epochSeconds()) +
           std::to_string(engine::data::defaultRandom().random(1, 1000000));
}

void loadQueue() {
    State& s = state();
    // Set before the folder is read, so a missing folder is not looked up again for each record.
    s.queueLoaded = true;
    auto entries = files::listDir(folderPath());
    if (!entries) return;
    for (const auto& e : *entries) {
        if (s.queue.size() >= kQueueCap) break;
        std::string path = filePath(e.name);
        if (!files::isFile(path)) continue;
        auto text = files::readFile(path);
        auto v = text ? engine::data::decode(*text) : std::nullopt;
        // A file that does not decode to these two texts is skipped: it stays on disk and takes no
        // place under the cap.
        if (!v || !v->get("url").isText() || !v->get("body").isText()) continue;
        s.queue[e.name] = {v->get("url").asText(), v->get("body").asText()};
    }
}

void enqueue(const std::string& id, const Queued& q) {
    State& s = state();
    // A full queue drops the new record and keeps the older ones.
    if (s.queue.size() >= kQueueCap) return;
    // Memory comes first: when the folder or file cannot be written, the record can still be
    // replayed in this run.
    s.queue[id] = q;
    // The folder is made here, so a queue emptied on disk by clearCashe still
    // survives the next restart.
    if (!files::makeDir(folderPath(), true)) return;
    std::string text = engine::data::encode(Value::object({{"url", q.url}, {"body", q.body}}));
    files::writeFileAtomic(filePath(id), text, {.ownerOnly = true});
}

void removeEntry(std::string id) {  // a copy: the key it names is erased here
    // The entry goes even if its file is already gone, as after clearCashe; otherwise the loop in
    // replayNext would meet the same record for ever.
    state().queue.erase(id);
    std::string path = filePath(id);
    if (!files::exists(path)) {
        std::printf("File does not exist: %s\n", path.c_str());
        return;
    }
    if (files::removeFile(path))
        std::printf("File removed\n");
    else
        std::printf("File does not exist: cannot remove %s\n", path.c_str());
}

void replayNext() {
    State& s = state();
    // A record queued for another game server is not sent to this one.
    while (!s.queue.empty() && s.queue.begin()->second.url.rfind(Const::API_PATH, 0) != 0)
        removeEntry(s.queue.begin()->first);
    // At the limit the records stay queued. Replays start again once a fresh record is answered
    // and sets failed to 0.
    if (s.queue.empty() || s.failed >= kReplayLimit) {
        s.replaying = false;
        return;
    }
    s.replaying = true;
    // Copies, because the map may change before the answer comes and the callback needs the id
    // then.
    const std::string id = s.queue.begin()->first;
    const Queued q = s.queue.begin()->second;
    engine::net::RequestParams p;
    p.body = q.body;
    p.timeout = kTimeoutMs;
    engine::net::request(q.url, "POST", [id](const engine::net::NetworkEvent& e) {
        if (e.phase != "ended") return;
        State& st = state();
        if (e.isError) {
            // The record stays first in the map, so the call below tries it again, up to the
            // limit.
            ++st.failed;
        } else {
            // A reply without a network error removes the record, whatever its text says.
            if (st.queue.count(id)) removeEntry(id);
            st.failed = 0;
        }
        replayNext();
    }, p);
}

// One replay at a time: a replay under way goes on by itself.
void startReplay() {
    if (!state().replaying) replayNext();
}

}  // namespace

void init() { state().initialised = true; }

void setHintGetter(std::function<Value()> getter) {
    if (!state().initialised) return;
    state().getter = std::move(getter);
}

void setTestMode() {
    if (!state().initialised) return;
    state().testMode = true;
}

std::string recordBody(const std::optional<std::string>& type, const Value& extras) {
    State& s = state();
    Value payload = Value::object();
    Value hints = s.getter ? s.getter() : Value();
    // Without a count an empty array is sent. Extras are copied in afterwards, so a key "hints"
    // among them replaces the count.
    payload["hints"] = hints.isNull() ? Value(engine::Array{}) : hints;
    for (const auto& [k, v] : extras.asObject()) payload[k] = v;
    const Value& u = user();
    return engine::data::formBody({
        {"user_id", ConfigManager::canonicalId(u.get("id"))},
        {"hash", u.get("hash").isNull() ? "" : u.get("hash").toString()},
        {"type", type.value_or("")},
        {"value", engine::data::base64Encode(engine::data::encode(payload))},
        {"time", std::to_string(engine::runtime().epochSeconds())},
        {"device_id", engine::data::base64Encode(engine::system::device().deviceId)},
    });
}

engine::net::RequestId logHints(const std::optional<std::string>& type, Callback callback, const Value& extras) {
    State& s = state();
    if (!s.initialised) return 0;
    // Stands before the simulator test, so a missing getter raises there too.
    if (!s.getter) throw engine::Error("Не установлен геттер подсказок. Используйте .setHintGetter");
    if (engine::system::device().isSimulator() && !s.testMode) return 0;
    if (!s.queueLoaded) loadQueue();

    const std::string id = uniqueId();
    Queued q{Const::API_PATH + "add/logs/index.php?&unique_id=" + id, recordBody(type, extras)};
    engine::net::RequestParams p;
    p.body = q.body;
    p.timeout = kTimeoutMs;
    return engine::net::request(q.url, "POST", [id, q, callback](const engine::net::NetworkEvent& e) {
        if (e.phase != "ended") return;
        if (e.isError) {
            if (callback) callback(Value::object({{"isError", true}}));
            // Queued before startReplay, so this record can be part of that run. The failure is
            // not counted here; replays alone raise failed.
            enqueue(id, q);
            startReplay();
            return;
        }
        Value reply = engine::data::decode(e.response).value_or(Value::object());
        if (callback)
            callback(Value::object({{"isError", reply.get("state").asText() != "ok"}, {"message", reply.get("message")}}));
        // Even a reply whose state is not "ok" shows that the server can be reached, so replays
        // may go on.
        state().failed = 0;
        startReplay();
    }, p);
}

void clearCashe() {
    if (files::isDirectory(folderPath())) files::removeTree(folderPath());
}

bool isInit() { return state().initialised; }
size_t queueSize() { return state().queue.size(); }
int failedReplays() { return state().failed; }
bool isReplaying() { return state().replaying; }

}  // namespace ServerLog
