/*
 * Builds a throwaway SQLite catalogue in two stages: the base tables with their rows, then the
 * columns that hold a player's progress. makeCatalog writes both into a database the caller has
 * opened, and skips the second stage when patch is false, so that a test can start from an
 * unpatched catalogue. freshDir works apart from them and supplies an empty folder.
 */
#pragma once
// A small catalogue the way the content server builds it, patched with the
// app's progress columns, in a fresh temporary folder.
#include <filesystem>
#include <string>

#include "SQLiteHelper.h"

namespace fixture {

inline std::filesystem::path freshDir(const std::string& name) {
    // The process id keeps test processes that run at once apart. Within one process the same name
    // gives the same folder, and a second call empties it.
    auto dir = std::filesystem::temp_directory_path() / ("tarvel-frame-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void patchColumns(SQLiteHelper::Database& db) {
    SQLiteHelper::tryAddColumn(db, "scanword", "mark", "REAL", "0");
    SQLiteHelper::tryAddColumn(db, "scanword", "solving_time", "INTEGER", "0");
    SQLiteHelper::tryAddColumn(db, "scanword", "solving_start", "INTEGER", "0");
    SQLiteHelper::tryAddColumn(db, "scanword", "percent", "INTEGER", "0");
    SQLiteHelper::tryAddColumn(db, "scanword", "is_sync", "INTEGER", "NULL");
    SQLiteHelper::tryAddColumn(db, "scanword", "words_ids", "TEXT", "");
    SQLiteHelper::tryAddColumn(db, "scanword", "comments_count", "INTEGER", "0");
    SQLiteHelper::tryAddColumn(db, "scanword", "is_deleted", "INTEGER", "0");
}

// Puzzles 1..n in series 1, each in the folder "issue1/<id>/".
inline void makeCatalog(SQLiteHelper::Database& db, int puzzles, int version, bool patch = true) {
    // These are plain CREATE TABLE statements, so the database must not hold the tables yet.
    SQLiteHelper::execQuery(db,
                            "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT,"
                            " series_id INTEGER, status INTEGER DEFAULT 0);"
                            "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, is_loaded INTEGER, source TEXT);"
                            "CREATE TABLE version (code INTEGER);");
    SQLiteHelper::execQuery(db, "INSERT INTO series (id, name, source) VALUES (1, 'Выпуск 1', 'issue1.zip')");
    SQLiteHelper::execQuery(db, "INSERT INTO version (code) VALUES (?)", {version});
    // One transaction round the loop spares SQLite a commit per row. With 0 puzzles it is empty,
    // but the series and version rows exist all the same.
    SQLiteHelper::execQuery(db, "BEGIN");
    for (int i = 1; i <= puzzles; ++i)
        SQLiteHelper::execQuery(db, "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (?, ?, ?, ?, 1)",
                                {i, "Сканворд " + std::to_string(i), "issue1/" + std::to_string(i) + "/",
                                 "c" + std::to_string(i) + ".jpg"});
    SQLiteHelper::execQuery(db, "COMMIT");
    if (patch) patchColumns(db);
}

}  // namespace fixture
