// Merge of a 50,000-row newer catalogue into a 50,000-row player catalogue:
// 500 rows new, 500 rows gone, the rest kept with the player's progress.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "SQLiteHelper.h"

namespace {

namespace fs = std::filesystem;
using SQLiteHelper::Database;
using SQLiteHelper::execQuery;

constexpr int kRows = 50000;
// Shifts the newer id range: the player has 1 to 50000, the newer file 501 to 50500, which leaves
// 49,500 ids in common.
constexpr int kChanged = 500;

// Writes a catalogue with kRows consecutive ids from firstId. An old file is removed first, since
// CREATE TABLE fails on a table that exists.
void build(const std::string& path, int firstId, int version) {
    fs::remove(path);
    Database db(path);
    execQuery(db,
              "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT, series_id INTEGER,"
              " status INTEGER DEFAULT 0, mark REAL DEFAULT '0', solving_time INTEGER DEFAULT '0',"
              " solving_start INTEGER DEFAULT '0', percent INTEGER DEFAULT '0', is_sync INTEGER DEFAULT 'NULL',"
              " words_ids TEXT DEFAULT '', comments_count INTEGER DEFAULT '0', is_deleted INTEGER DEFAULT '0');"
              "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, is_loaded INTEGER, source TEXT);"
              "CREATE TABLE version (code INTEGER);");
    execQuery(db, "INSERT INTO version VALUES (?)", {version});
    // One transaction for all rows; otherwise SQLite would commit after every insert.
    execQuery(db, "BEGIN");
    for (int s = 1; s <= kRows / 10; ++s)
        execQuery(db, "INSERT INTO series (id, name, source) VALUES (?, ?, ?)",
                  {s, "Выпуск " + std::to_string(s), "issues/" + std::to_string(s) + ".zip"});
    for (int i = firstId; i < firstId + kRows; ++i)
        execQuery(db, "INSERT INTO scanword (id, name, path, cover, series_id, percent) VALUES (?, ?, ?, ?, ?, ?)",
                  {i, "Сканворд №" + std::to_string(i), "issue/" + std::to_string(i) + "/",
                   "cover" + std::to_string(i) + ".jpg", i / 10 + 1, i % 7 == 0 ? 50 : 0});
    execQuery(db, "COMMIT");
}

// Builds both catalogues once and deletes the folder at the end. dir has to stay the first member,
// because the other paths are initialised from it.
struct Files {
    fs::path dir = fs::temp_directory_path() / "tarvel-merge-bench";
    std::string player = (dir / "catalog.db").string();
    std::string newer = (dir / "new.db").string();
    std::string pristine = (dir / "pristine.db").string();
    Files() {
        fs::create_directories(dir);
        build(pristine, 1, 1);
        build(newer, 1 + kChanged, 2);
    }
    ~Files() { fs::remove_all(dir); }
};

// Created on first use, so the slow build runs only when a benchmark asks for it, and outside the
// timed loop.
Files& files() {
    static Files f;
    return f;
}

void BM_SlowMerge(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        // The merge changes the player's file, so each iteration starts from a new copy of the
        // pristine one, made while the clock is stopped.
        fs::copy_file(f.pristine, f.player, fs::copy_options::overwrite_existing);
        Database player(f.player);
        Database newer(f.newer, true);
        state.ResumeTiming();
        SQLiteHelper::slowMerge(&player, &newer);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SlowMerge)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
