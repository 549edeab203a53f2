// A full progress sync of 20,000 rows each way over the loopback game server:
// the merge of the server's rows alone, and the whole exchange (read, merge,
// upload, acknowledgement). Statements go in transactions of
// synchronizer::kBatchSize.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Json.h"
#include "engine/net/Network.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"
#include "synchronizer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using SQLiteHelper::execQuery;

constexpr int kRows = 20000;

// The setting both benchmarks share: a local server with one player, a local catalogue of kRows
// puzzles, and the server's progress for the same puzzles. The progress is kept in two forms,
// serverRows keyed by id for the server's store and serverValues as a plain list that can be
// merged without any network.
struct World {
    // The process id keeps two runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("tarvel-sync-bench-" + std::to_string(::getpid()));
    devserver::DevServer server;
    std::shared_ptr<devserver::GameServerStore> game = std::make_shared<devserver::GameServerStore>();
    nlohmann::json serverRows = nlohmann::json::object();
    engine::Array serverValues;

    World() {
        engine::Runtime::reset(false);  // real time: the exchange is measured as a player waits it
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::system::setDataRoot((dir / "data").string());
        engine::system::setDevice(engine::system::defaultDevice("android", false));
        devserver::installGameServerRoutes(server, game);
        server.start();
        // Read from the server after its start, so that the client's requests go to the address it
        // is really serving.
        Const::API_PATH = server.baseUrl() + "/game/";
        game->addUser({"7", "Аня", "h"});
        // The id and hash match the user added to the store above, and resetProgress files the
        // server's rows under the same "7".
        user() = Value::object({{"id", 7}, {"hash", "h"}});
        catalog().open((dir / "catalog.db").string());
        execQuery(catalog(),
                  "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, status INTEGER DEFAULT 0,"
                  " mark REAL DEFAULT '0', solving_time INTEGER DEFAULT '0', solving_start INTEGER DEFAULT '0',"
                  " percent INTEGER DEFAULT '0', is_sync INTEGER DEFAULT 'NULL', words_ids TEXT DEFAULT '',"
                  " comments_count INTEGER DEFAULT '0', is_deleted INTEGER DEFAULT '0')");
        // Outside a transaction SQLite commits each statement by itself, so 20,000 separate
        // inserts would make the setup far slower.
        execQuery(catalog(), "BEGIN");
        for (int i = 1; i <= kRows; ++i)
            execQuery(catalog(), "INSERT INTO scanword (id, name, path) VALUES (?, ?, ?)",
                      {i, "Сканворд " + std::to_string(i), "issue/" + std::to_string(i) + "/"});
        execQuery(catalog(), "COMMIT");
        // Half the server's rows are further than the device's, half behind.
        for (int i = 1; i <= kRows; ++i) {
            // Odd ids have four words and 100 percent, even ids one word and 10 percent. Against
            // the two words and 40 percent that resetProgress gives each local row, the merge
            // meets both a server that is ahead and one that is behind.
            nlohmann::json r = {{"scanword_id", i},
                                {"words_ids", i % 2 ? "[1,2,3,4]" : "[1]"},
                                {"percent", i % 2 ? 100 : 10},
                                {"solving_time", 60 + i % 100},
                                {"solving_start", 1700000000 + i},
                                {"status", 0}};
            serverRows[std::to_string(i)] = r;
            serverValues.push_back(Value::fromJson(r));
        }
    }
    ~World() {
        engine::Runtime::reset(true);
        server.stop();
        fs::remove_all(dir);
    }
    // Every local row begun and waiting for upload; the server as at the start.
    void resetProgress() {
        execQuery(catalog(), "UPDATE scanword SET percent = 40, words_ids = '[1,2]', is_sync = 0, solving_time = 30");
        // The store is shared with the server's routes, so its progress is replaced under its
        // mutex. The assignment copies serverRows, which stays whole for the next reset.
        std::lock_guard<std::mutex> lock(game->mu);
        game->progress["7"] = serverRows;
    }
};

World& world() {
    // Built on the first call and kept until the program exits, so the costly setup runs once and
    // outside the timed loops.
    static World w;
    return w;
}

void BM_MergeServerRows(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        // A merge changes the local rows, so without this reset later iterations would measure a
        // merge with little left to do. The timer is stopped because the reset itself updates all
        // the rows.
        w.resetProgress();
        state.ResumeTiming();
        synchronizer::mergeServerProgress(w.serverValues);
    }
    state.counters["rows"] = kRows;
    state.counters["batch"] = static_cast<double>(synchronizer::kBatchSize);
}
// The fixed count also limits how often the untimed reset runs.
BENCHMARK(BM_MergeServerRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullProgressExchange(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.resetProgress();
        state.ResumeTiming();
        bool ended = false;
        synchronizer::syncDb([&](const Value&) { ended = true; });
        // Waits for the callback and for the network to have nothing pending, so requests still
        // under way when the callback comes count towards the exchange. It gives up after 60,000
        // ms, and the check below reports a sync that never ended.
        engine::runtime().runUntil([&] { return ended && engine::net::pendingCount() == 0; }, 60000);
        if (!ended) state.SkipWithError("the sync did not end");
    }
    // Each iteration first sets is_sync to 0 on all rows, so this counts what the last exchange
    // left without acknowledgement.
    auto left = execQuery(catalog(), "SELECT COUNT(*) AS n FROM scanword WHERE is_sync = 0");
    state.counters["rows"] = kRows;
    state.counters["left_unsynced"] = static_cast<double>(left[0].get("n").asInt());
}
BENCHMARK(BM_FullProgressExchange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
