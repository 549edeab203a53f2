#include "synchronizer.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/ServerLog.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "apiServer.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Json.h"
#include "func.h"

namespace synchronizer {
namespace {

using engine::Array;
using Step = void (*)(Listener);

struct State {
    std::vector<Step> steps;
    engine::net::RequestId latest = 0;
};
State& state() { return engine::runtime().service<State>(); }

void remember(engine::net::RequestId id) {
    if (id) state().latest = id;
}

bool signedInWithHash() { return apiServer::hasIdAndHash(); }

// A whole number from a server or catalogue cell: integers, whole reals and
// digit texts (servers that store rows as text send "12"); nullopt otherwise.
std::optional<int64_t> wholeNumber(const Value& v) {
    if (v.isInteger()) return v.asInt();
    if (v.isReal()) {
        double d = v.asNumber();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (!v.isText()) return std::nullopt;
    const std::string& t = v.asText();
    if (t.empty() || t.size() > 15) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(t);
}

// Entries of a words_ids text; absent or undecodable text counts as none.
// The usual flat list of whole numbers is counted without decoding it.
size_t solvedCount(const Value& wordsIds) {
    if (!wordsIds.isText()) return 0;
    const std::string& t = wordsIds.asText();
    size_t first = t.find_first_not_of(" \t\n\r"), last = t.find_last_not_of(" \t\n\r");
    if (first != std::string::npos && t[first] == '[' && t[last] == ']') {
        size_t numbers = 0;
        bool inNumber = false, flat = true, expectNumber = true;
        for (size_t i = first + 1; i < last && flat; ++i) {
            char c = t[i];
            if (c >= '0' && c <= '9') {
                if (!inNumber && !expectNumber) flat = false;
                if (!inNumber) ++numbers;
                inNumber = true;
                expectNumber = false;
            } else if (c == ',') {
                flat = !expectNumber;
                inNumber = false;
                expectNumber = true;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                inNumber = false;
            } else {
                flat = false;
            }
        }
        if (flat && (numbers == 0 || !expectNumber)) return numbers;
    }
    auto parsed = engine::data::decode(t);
    return parsed && parsed->isArray() ? parsed->size() : 0;
}

// How far a row's progress goes: a finished puzzle outranks any unfinished
// one (finished rows travel with an empty id list), then more solved clues.
struct Rank {
    bool complete = false;
    size_t solved = 0;
    bool operator<(const Rank& o) const { return complete != o.complete ? !complete : solved < o.solved; }
};

Rank rankOf(const Value& row) {
    auto percent = wholeNumber(row.get("percent"));
    return {percent && *percent >= 100, solvedCount(row.get("words_ids"))};
}

bool isDirty(const Value& row) {
    const Value& s = row.get("is_sync");
    return !s.isNull() && !(s.isText() && s.asText() == "NULL");
}

// A total order on server rows: their rank first, then the other fields, so
// which of two rows for one puzzle wins never depends on the reply's order.
bool further(const Value& a, const Value& b) {
    Rank ra = rankOf(a), rb = rankOf(b);
    if (rb < ra) return true;
    if (ra < rb) return false;
    auto key = [](const Value& r) {
        const Value& words = r.get("words_ids");
        return std::make_tuple(wholeNumber(r.get("percent")).value_or(-1),
                               wholeNumber(r.get("solving_time")).value_or(-1),
                               words.isText() ? words.asText() : std::string(),
                               wholeNumber(r.get("solving_start")).value_or(-1), r.get("status").dump());
    };
    return key(b) < key(a);
}

// One puzzle while the merge judges the server's rows for it.
struct Merged {
    Value row;                  // the values as the merge has left them
    bool dirty = false;         // the device's row waits for upload
    bool fromServer = false;    // row holds a server row's values
    bool serverBehind = false;  // a server row fell short of the device's in-step row
};

void judge(Merged& m, const Value& theirs) {
    bool take;
    if (m.fromServer) take = further(theirs, m.row);
    else if (m.dirty) take = rankOf(m.row) < rankOf(theirs);
    else take = !(rankOf(theirs) < rankOf(m.row));
    if (take) {
        m.row = theirs;
        m.fromServer = true;
    } else if (!m.fromServer && !m.dirty) {
        m.serverBehind = true;
    }
}

void journalMemory(const char* name) {
    auto [system, texture] = func::getMemUsage();
    SessionLog::adEvent(Value::object({{"name", name}, {"systemMemory", system}, {"textureMemory", texture}}));
}

using SQLiteHelper::Statement;

// Runs the statements in transactions of kBatchSize, one after another. A
// statement that fails rolls its transaction back and is journaled; the
// batches left are journaled without running. Answers the batches committed.
size_t runBatches(const std::vector<Statement>& statements, const char* journalName) {
    SQLiteHelper::Database& db = catalog();
    const size_t batches = (statements.size() + kBatchSize - 1) / kBatchSize;
    size_t committed = 0;
    std::string error;
    for (size_t b = 0; b < batches; ++b) {
        if (!error.empty()) {
            SessionLog::adEvent(Value::object({{"name", journalName}, {"error", error}}));
            continue;
        }
        try {
            SQLiteHelper::execQuery(db, "BEGIN");
            SQLiteHelper::execEach(db, statements, b * kBatchSize, std::min(statements.size(), (b + 1) * kBatchSize));
            SQLiteHelper::execQuery(db, "COMMIT");
            ++committed;
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) error = "unknown error";
            try {
                SQLiteHelper::execQuery(db, "ROLLBACK");
            } catch (const std::exception&) {
                // No transaction was open (BEGIN itself failed).
            }
            SessionLog::adEvent(Value::object({{"name", journalName}, {"error", error}}));
        }
    }
    return committed;
}

Value nullable(const Value& v) { return v.isNull() ? Value() : v; }

// The progress columns of a server row, or nullopt when the row is malformed.
struct ServerRow {
    int64_t id = 0;
    Value row;
};
std::optional<ServerRow> checkedServerRow(const Value& row) {
    if (!row.isObject()) return std::nullopt;
    auto id = wholeNumber(row.get("scanword_id"));
    if (!id || *id <= 0) return std::nullopt;
    const Value& percent = row.get("percent");
    if (!percent.isNull()) {
        auto p = wholeNumber(percent);
        if (!p || *p < 0 || *p > 100) return std::nullopt;
    }
    return ServerRow{*id, row};
}

Value numberOrNull(const Value& v) {
    auto n = wholeNumber(v);
    return n ? Value(*n) : Value();
}

// The server copy of the settings laid over the device's, key by key: a key
// takes the server's value only when it has the device's kind, so a missing
// or ill-typed key keeps what the device had.
void overlay(Value& local, const Value& server) {
    for (auto& [key, value] : local.mutObject()) {
        const Value& theirs = server.get(key);
        if (theirs.isNull()) continue;
        if (value.isObject()) {
            if (theirs.isObject()) overlay(value, theirs);
        } else if ((value.isNumber() && theirs.isNumber()) || (value.isText() && theirs.isText()) ||
                   (value.isBool() && theirs.isBool())) {
            value = theirs;
        }
    }
}

// Keys that describe this device's sign-in and sync, never another device's.
constexpr const char* kDeviceKeys[] = {"user", "last_user_id", "appleId", "lastTimeSync"};

void endWith(const Listener& listener, bool isError) {
    if (!listener) return;
    Value e = Value::object({{"phase", "ended"}});
    if (isError) e["isError"] = true;
    listener(e);
}

void runStep(size_t index, bool failed, Listener listener) {
    const auto& steps = state().steps;
    steps[index]([index, failed, listener](const Value& e) {
        bool nowFailed = failed || e.get("isError").truthy();
        if (index + 1 >= state().steps.size()) {
            listener(Value::object({{"phase", "ended"}, {"isError", nowFailed}}));
            if (!nowFailed) ConfigManager::setLastTimeSync(engine::runtime().epochSeconds());
            return;
        }
        runStep(index + 1, nowFailed, listener);
    });
}

// Members whose reply is a list of {id, <field>} written into one column.
void syncColumn(const char* column, const char* field, int64_t countInDb,
                engine::net::RequestId (*fetch)(apiServer::Listener), Listener listener) {
    if (countInDb != 0) return endWith(listener, false);
    std::string col = column, fld = field;
    remember(fetch([col, fld, listener](const Value& reply) {
        if (reply.isArray() && reply.size() > 0) {
            std::vector<Statement> st;
            for (const auto& e : reply.asArray())
                st.push_back({"UPDATE scanword SET " + SQLiteHelper::quoteIdentifier(col) + " = ? WHERE id = ?",
                              {nullable(e.get(fld)), nullable(e.get("id"))}});
            runBatches(st, "updateScanwords(insert)");
        }
        endWith(listener, reply.isNull());
    }));
}

}  // namespace

void initFullSync() {
    if (signedInWithHash()) state().steps = {&syncSettings, &syncDb};
}

void syncFull(Listener listener) {
    initFullSync();
    if (state().steps.empty() || !listener) return;
    runStep(0, false, std::move(listener));
}

void syncSettings(Listener listener) {
    remember(apiServer::getSettings([listener](const Value& reply) {
        ConfigManager::load();
        Value local = ConfigManager::getSettingsTable();
        local.erase("user");
        if (reply.isNull()) {
            // Nothing is known of the server's copy: uploading ours could
            // overwrite a better one, so wait for the next sync.
            return endWith(listener, true);
        }
        const Value& server = reply.get("settings");
        const Value& rating = server.get("rating");
        double serverRating = rating.isNumber() ? rating.asNumber() : 0;
        if (static_cast<double>(ConfigManager::getScore()) < serverRating) {
            Value merged = ConfigManager::getSettingsTable();
            Value kept = Value::object();
            for (const char* k : kDeviceKeys) kept[k] = merged.get(k);
            overlay(merged, server);
            for (const char* k : kDeviceKeys) merged[k] = kept.get(k);
            ConfigManager::save(merged);
            // Memory follows the file, so the next save cannot undo the server's copy.
            ConfigManager::load();
        } else {
            apiServer::setSettings(local);
        }
        endWith(listener, false);
        if (listener) ServerLog::logHints("sync");
    }));
}

void syncDb(Listener listener) {
    remember(apiServer::getScanwords([listener](const Value& reply) {
        if (reply.isArray() && reply.size() > 0) {
            mergeServerProgress(reply.asArray());
            sendNotSyncScanwordsToServer();
        }
        endWith(listener, reply.isNull());
    }));
}

void mergeServerProgress(const Array& serverRows) {
    SQLiteHelper::Database& db = catalog();
    // Every local row's rank and state, keyed by id: one read in place of a
    // statement per server row, and no limit on bound parameters.
    std::unordered_map<int64_t, Value> local;
    try {
        for (auto& row : SQLiteHelper::execQuery(db, "SELECT id, percent, words_ids, is_sync FROM scanword")) {
            auto id = wholeNumber(row.get("id"));
            if (id) local.emplace(*id, std::move(row));
        }
    } catch (const std::exception& e) {
        SessionLog::adEvent(Value::object({{"name", "updateScanwords(insert)"}, {"error", std::string(e.what())}}));
        return;
    }

    // Each server row is judged against the puzzle as the merge has left it
    // so far: a reply may hold several rows for one puzzle (a server that
    // appends every upload), and a later, weaker one must not undo an earlier one.
    std::unordered_map<int64_t, Merged> merged;
    std::vector<int64_t> order;  // puzzles in the order the reply first names them
    for (const auto& raw : serverRows) {
        auto checked = checkedServerRow(raw);
        if (!checked) continue;
        auto it = merged.find(checked->id);
        if (it == merged.end()) {
            auto mine = local.find(checked->id);
            if (mine == local.end()) continue;  // not in this catalogue
            it = merged.emplace(checked->id, Merged{mine->second, isDirty(mine->second)}).first;
            order.push_back(checked->id);
        }
        judge(it->second, checked->row);
    }

    std::vector<Statement> statements;
    statements.reserve(order.size());
    for (int64_t id : order) {
        const Merged& m = merged.at(id);
        if (m.fromServer) {
            const Value& theirs = m.row;
            const Value& words = theirs.get("words_ids");
            const Value& status = theirs.get("status");
            statements.push_back({"UPDATE scanword SET words_ids = ?, solving_start = ?, solving_time = ?,"
                                  " percent = ?, status = ? WHERE id = ?",
                                  {words.isText() ? words : Value("NULL"), numberOrNull(theirs.get("solving_start")),
                                   numberOrNull(theirs.get("solving_time")), numberOrNull(theirs.get("percent")),
                                   status.isNull() ? Value(0) : status, id}});
        } else if (m.serverBehind) {
            // The server holds less than this device: send ours again.
            statements.push_back({"UPDATE scanword SET is_sync = 0 WHERE id = ?", {id}});
        }
        // A dirty local row that wins stays as it is and goes up next.
    }

    auto [system, texture] = func::getMemUsage();
    SessionLog::adEvent(Value::object({{"name", "updateScanwords(begin)"},
                                       {"queriesCount", (statements.size() + kBatchSize - 1) / kBatchSize},
                                       {"systemMemory", system},
                                       {"textureMemory", texture}}));
    runBatches(statements, "updateScanwords(insert)");
    journalMemory("updateScanwords(end)");
}

void sendNotSyncScanwordsToServer() {
    if (!signedInWithHash()) return;
    Array rows;
    try {
        rows = SQLiteHelper::execQuery(
            catalog(),
            "SELECT id, words_ids, solving_time, solving_start, percent, status FROM scanword WHERE is_sync = 0");
    } catch (const std::exception& e) {
        std::cerr << "synchronizer: " << e.what() << "\n";
        return;
    }
    if (rows.empty()) return;
    // The values as selected, before the upload rewrites finished rows' ids:
    // the acknowledgement clears only rows that still hold them.
    Array sent = rows;
    remember(apiServer::updateScanwords(rows, [sent = std::move(sent)](const Value& reply) {
        if (reply.get("message").asText() != "ok") return;
        std::vector<Statement> st;
        st.reserve(sent.size());
        for (const auto& r : sent)
            st.push_back({"UPDATE scanword SET is_sync = NULL WHERE id = ? AND is_sync = 0 AND words_ids IS ?"
                          " AND solving_time IS ? AND solving_start IS ? AND percent IS ? AND status IS ?",
                          {r.get("id"), r.get("words_ids"), r.get("solving_time"), r.get("solving_start"),
                           r.get("percent"), r.get("status")}});
        runBatches(st, "markSynced");
    }));
}

void stop() {
    State& s = state();
    if (s.latest) engine::net::cancel(s.latest);
    s.latest = 0;
}

int64_t getMaxTimeSync() {
    return static_cast<int64_t>(apiServer::getTimeoutRespose()) * static_cast<int64_t>(state().steps.size());
}

int64_t getLastTimeSync() { return ConfigManager::getLastTimeSync(); }

void syncMarsk(Listener listener) {
    syncColumn("mark", "mark", ScanwordStorage::getCountMarksInDb(), &apiServer::getMarks, std::move(listener));
}

void CommentsCount(Listener listener) {
    syncColumn("comments_count", "count", ScanwordStorage::getCountCommentsInDb(), &apiServer::getCommentsCount,
               std::move(listener));
}

int64_t syncInfoScanwords(Listener listener, const Value& firstId, const Value& lastId) {
    auto id = apiServer::getInfoScanword(
        [listener](const Value& reply) {
            const Value& data = reply.get("data");
            if (reply.get("isError").truthy() || data.size() == 0) return;
            std::vector<Statement> st;
            for (const auto& e : data.asArray())
                st.push_back({"UPDATE scanword SET mark = ?, comments_count = ? WHERE id = ?",
                              {nullable(e.get("mark")), nullable(e.get("comments_count")), nullable(e.get("id"))}});
            runBatches(st, "updateScanwords(insert)");
            if (listener) listener(Value::object({{"phase", "ended"}, {"isError", false}, {"data", data}}));
        },
        firstId, lastId);
    remember(id);
    return static_cast<int64_t>(id);
}

}  // namespace synchronizer
