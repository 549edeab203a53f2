// Catalogue provisioning of a 20,000-puzzle catalogue over the loopback
// server: the first start (download, single-entry extraction, integrity check,
// column patch, recount) and an update (version check, download, extraction,
// merge of 500 new and 500 dropped puzzles into a player's catalogue with
// progress).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "loader.h"
#include "tools/devserver/DevServer.h"

namespace {

namespace fs = std::filesystem;
using SQLiteHelper::Database;
using SQLiteHelper::execQuery;

constexpr int kPuzzles = 20000;
// How far the ids of the two catalogues are shifted. Version 1 has 1 to 20000 and version 2 has
// 501 to 20500, so an update drops 1 to 500 and adds 20001 to 20500.
constexpr int kChanged = 500;

// A catalogue the way the content server builds it: no progress columns.
void buildCatalog(const fs::path& path, int firstId, int version) {
    // A file left at this path would already have the tables, and CREATE TABLE would fail.
    fs::remove(path);
    Database db(path.string());
    execQuery(db,
              "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT, series_id INTEGER,"
              " status INTEGER DEFAULT 0);"
              "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, is_loaded INTEGER, source TEXT);"
              "CREATE TABLE version (code INTEGER);");
    execQuery(db, "INSERT INTO version VALUES (?)", {version});
    // One transaction for all rows; without it SQLite would commit each of the more than 20,000
    // inserts separately.
    execQuery(db, "BEGIN");
    // Creates enough series for the highest puzzle id. For version 1 the bound is 20001 / 10 + 1 =
    // 2001, the series of puzzle 20000.
    for (int s = 1; s <= (firstId + kPuzzles) / 10 + 1; ++s)
        execQuery(db, "INSERT INTO series (id, name, source) VALUES (?, ?, ?)",
                  {s, "Выпуск " + std::to_string(s), "issue_" + std::to_string(s) + ".zip"});
    // Integer division puts ten ids into a series: puzzle 25 belongs to series 3 and has the path
    // "issue_3/25/".
    for (int i = firstId; i < firstId + kPuzzles; ++i)
        execQuery(db, "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (?, ?, ?, ?, ?)",
                  {i, "Сканворд №" + std::to_string(i), "issue_" + std::to_string(i / 10 + 1) + "/" +
                   std::to_string(i) + "/", "cover" + std::to_string(i) + ".jpg", i / 10 + 1});
    execQuery(db, "COMMIT");
}

void publish(const fs::path& tree, const fs::path& db, int version) {
    fs::create_directories(tree);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(tree / "version") << version << "\n";
    int err = 0;
    zip_t* za = zip_open((tree / "catalog.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    zip_source_t* src = za ? zip_source_file(za, db.c_str(), 0, 0) : nullptr;
    // The database is read and the archive written in zip_close(), so the db file must stay in
    // place until then. The conditions run in order, and a failure in one throws before the next.
    if (!src || zip_file_add(za, "catalog.db", src, 0) < 0 || zip_close(za) != 0)
        throw std::runtime_error("cannot write " + (tree / "catalog.zip").string());
}

struct Server {
    // The process id keeps runs at the same time apart. This member must come before installed,
    // which is built from it.
    fs::path dir = fs::temp_directory_path() / ("tarvel-provisioning-bench-" + std::to_string(::getpid()));
    fs::path installed = dir / "installed.db";  // the player's v1 catalogue, patched, with progress
    devserver::DevServer server;
    Server() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        buildCatalog(dir / "v1.db", 1, 1);
        buildCatalog(dir / "v2.db", 1 + kChanged, 2);
        publish(dir / "www/v1", dir / "v1.db", 1);
        publish(dir / "www/v2", dir / "v2.db", 2);
        // Both versions lie under one root, so a run chooses its catalogue by the folder in the
        // address.
        server.setRoot((dir / "www").string());
        server.start();
    }
    ~Server() {
        // The server stops before the files it serves are removed.
        server.stop();
        fs::remove_all(dir);
    }
};

Server& server() {
    // Built on first use and shared by both benchmarks, so the two catalogues are generated once.
    static Server s;
    return s;
}

// A new run with an empty device; answers the documents folder.
fs::path freshRun(const std::string& tree) {
    // The order counts: the runtime is reset before it is configured, and the data root and server
    // path are set before the configuration is loaded.
    engine::Runtime::reset(true);
    engine::runtime().setExitOnUnhandled(false);
    fs::path data = server().dir / "data";
    fs::remove_all(data);
    engine::system::setDataRoot(data.string());
    // The tree, "v1" or "v2", decides which catalogue this run is offered.
    Const::SERVER_PATH = server().server.baseUrl() + "/" + tree + "/";
    ConfigManager::load();
    return engine::system::baseDirPath(engine::system::BaseDir::Documents);
}

// False (the benchmark skipped with the reason) when the catalogue did not open.
bool runUntilDone(benchmark::State& state, const std::function<void(loader::Completion)>& start) {
    bool done = false;
    // The completion's value is ignored; success is judged by whether the catalogue is open.
    start([&](const engine::Value&) { done = true; });
    engine::runtime().runUntil([&] { return done; }, 600000);
    if (done && catalog().isOpen()) return true;
    std::string why = done ? "the catalogue is not open" : "provisioning did not finish";
    // Pending alerts are added to the message, since they may tell why provisioning stopped.
    for (const auto& a : engine::native::pendingAlerts()) why += "; alert: " + a.message;
    state.SkipWithError(why.c_str());
    return false;
}

void BM_FirstStartProvisioning(benchmark::State& state) {
    // Called before the loop so that building the catalogues and starting the server are not
    // timed.
    server();
    for (auto _ : state) {
        state.PauseTiming();
        freshRun("v1");
        state.ResumeTiming();
        if (!runUntilDone(state, [](loader::Completion c) { loader::getDataBase(std::nullopt, std::move(c)); }))
            break;
    }
    state.counters["puzzles"] = kPuzzles;
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(server().dir / "www/v1/catalog.zip"));
    engine::Runtime::reset(true);
}
// Real time is measured because the work includes waiting for the server, which CPU time would
// leave out.
BENCHMARK(BM_FirstStartProvisioning)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UpdateMerge(benchmark::State& state) {
    Server& s = server();
    // Prepares the player's catalogue once by a real first start, since the progress columns set
    // below are not in the generated one.
    if (!fs::exists(s.installed)) {
        fs::path docs = freshRun("v1");
        bool done = false;
        loader::getDataBase(std::nullopt, [&](const engine::Value&) { done = true; });
        engine::runtime().runUntil([&] { return done; }, 600000);
        // Gives every seventh puzzle progress, 2857 of 20,000. Of these, 71 have ids up to 500 and
        // are dropped by the update.
        execQuery(catalog(), "UPDATE scanword SET percent = 40, words_ids = '[1,2]', is_sync = 0 WHERE id % 7 = 0");
        // Closed before the copy, so that the file holds the complete database.
        catalog().close();
        fs::copy_file(docs / "catalog.db", s.installed);
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::path docs = freshRun("v2");
        // Each iteration starts again from the same version 1 file, because the previous one has
        // merged its copy.
        fs::copy_file(s.installed, docs / "catalog.db");
        state.ResumeTiming();
        if (!runUntilDone(state, [](loader::Completion c) { loader::getVersion(std::move(c)); })) break;
        state.PauseTiming();
        auto rows = execQuery(catalog(), "SELECT code FROM version");
        // An open catalogue alone does not prove an update, as the old one would open too; code 2
        // shows that version 2 arrived. The query runs with the timer paused.
        if (rows.empty() || rows[0].get("code").asInt() != 2) {
            state.SkipWithError("the update was not merged");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["puzzles"] = kPuzzles;
    state.counters["added"] = kChanged;
    state.counters["dropped"] = kChanged;
    engine::Runtime::reset(true);
}
BENCHMARK(BM_UpdateMerge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
