/*
 * Reads a catalogue list with its puzzle sources, or makes a synthetic catalogue, and writes the
 * result as a content tree. Loading collects its errors in a list and goes on, so a catalogue is
 * fit for writing only when loadCatalog answered true. Writing builds an SQLite file, packs it
 * into catalog.zip, then makes one archive per series, and puts down the version file last.
 * puzzlePath and seriesSource serve both the database rows and the archives, which keeps the two
 * in step.
 */
#include "Tree.h"

#include <sqlite3.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <sstream>

#include "Drawings.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// Archive entries carry one fixed time so that rebuilding gives the same bytes.
constexpr time_t kEntryTime = 1704067200;  // 2024-01-01

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

class Sql {
 public:
  explicit Sql(sqlite3* db) : db_(db) {}
  bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool insertSeries(const CatalogSeries& s) {
    return run("INSERT INTO series (id, name, source) VALUES (?, ?, ?)", [&](sqlite3_stmt* st) {
      sqlite3_bind_int(st, 1, s.id);
      // SQLITE_TRANSIENT makes SQLite copy the text during the bind. The strings built in these
      // calls, such as seriesSource(), are gone before run() steps the statement.
      sqlite3_bind_text(st, 2, s.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, seriesSource(s.id).c_str(), -1, SQLITE_TRANSIENT);
    });
  }
  bool insertPuzzle(const CatalogPuzzle& p) {
    return run("INSERT INTO scanword (id, name, path, cover, series_id, status) VALUES (?, ?, ?, ?, ?, 0)",
               [&](sqlite3_stmt* st) {
                 sqlite3_bind_int(st, 1, p.id);
                 sqlite3_bind_text(st, 2, p.name.c_str(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_text(st, 3, puzzlePath(p).c_str(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_text(st, 4, (std::to_string(p.id) + ".png").c_str(), -1, SQLITE_TRANSIENT);
                 sqlite3_bind_int(st, 5, p.seriesId);
               });
  }
  bool insertVersion(int code) {
    return run("INSERT INTO version (code) VALUES (?)", [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, code); });
  }

 private:
  // Binds and steps one statement that returns no rows, so SQLITE_DONE is the one good result. The
  // statement is finalized on failure too, as sqlite3_close refuses a connection with statements
  // left open.
  template <class Bind>
  bool run(const char* sql, Bind bind) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    bind(st);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
  }
  sqlite3* db_;
};

// The server's side of the catalogue; the app adds its own progress columns itself.
const char* kSchema =
    "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, source TEXT, is_loaded INTEGER);"
    "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT,"
    " series_id INTEGER, status INTEGER);"
    "CREATE TABLE version (code INTEGER);";

bool writeDatabase(const Catalog& c, const fs::path& file, std::string& error) {
  // An old file would make the CREATE TABLE statements fail.
  fs::remove(file);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    error = "cannot create " + file.string();
    // sqlite3_open hands out a handle even when it fails, and that must be closed as well.
    sqlite3_close(db);
    return false;
  }
  Sql sql(db);
  // One transaction around the inserts spares a disk sync per row.
  bool ok = sql.exec(kSchema) && sql.exec("BEGIN");
  // After the first failure the && skips the remaining work, so sqlite3_errmsg below still
  // describes that failure.
  for (const auto& s : c.series) ok = ok && sql.insertSeries(s);
  for (const auto& p : c.puzzles) ok = ok && sql.insertPuzzle(p);
  ok = ok && sql.insertVersion(c.version) && sql.exec("COMMIT");
  if (!ok) error = std::string("catalogue database: ") + sqlite3_errmsg(db);
  sqlite3_close(db);
  return ok;
}

// Collects entries in memory and writes the archive in one go.
class ZipWriter {
 public:
  bool open(const fs::path& path, std::string& error) {
    fs::remove(path);
    int code = 0;
    zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip_) error = "cannot create " + path.string();
    return zip_ != nullptr;
  }
  bool addDir(const std::string& name) {
    zip_int64_t i = zip_dir_add(zip_, name.c_str(), ZIP_FL_ENC_UTF_8);
    return i >= 0 && zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(i), kEntryTime, 0) == 0;
  }
  bool addFile(const std::string& name, std::string data) {
    // The source made below with a last argument of 0 does not own its bytes, so they must stay
    // put until close(). A list keeps the earlier strings at their addresses as it grows; a vector
    // could move them.
    keep_.push_back(std::move(data));
    const std::string& d = keep_.back();
    zip_source_t* src = zip_source_buffer(zip_, d.data(), d.size(), 0);
    if (!src) return false;
    // ZIP_FL_OVERWRITE lets a name be added again: two clues of a puzzle with the same picture
    // file leave one entry.
    zip_int64_t i = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // zip_file_add takes over the source only on success.
    if (i < 0) { zip_source_free(src); return false; }
    return zip_file_set_mtime(zip_, static_cast<zip_uint64_t>(i), kEntryTime, 0) == 0;
  }
  bool close(std::string& error) {
    const bool ok = zip_close(zip_) == 0;
    // A failed zip_close leaves the archive open, so it has to be discarded; clearing zip_ then
    // keeps the destructor from touching it again.
    if (!ok) { error = zip_strerror(zip_); zip_discard(zip_); }
    zip_ = nullptr;
    return ok;
  }
  ~ZipWriter() { if (zip_) zip_discard(zip_); }

 private:
  zip_t* zip_ = nullptr;
  std::list<std::string> keep_;  // zip_close reads the buffers
};

}  // namespace

std::string puzzlePath(const CatalogPuzzle& p) {
  return std::to_string(p.seriesId) + "/" + std::to_string(p.id) + "/";
}

std::string seriesSource(int seriesId) { return "issue_" + std::to_string(seriesId) + ".zip"; }

bool loadCatalog(const std::string& listPath, Catalog& out, std::vector<std::string>& errors) {
  std::string text;
  if (!readFile(listPath, text)) { errors.push_back("cannot read " + listPath); return false; }
  const fs::path dir = fs::path(listPath).parent_path();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Errors the caller already had in the list do not count against this load.
  const size_t before = errors.size();
  std::map<int, bool> seriesSeen;
  std::map<int, bool> puzzleSeen;
  auto err = [&](const std::string& m) { errors.push_back(listPath + ":" + std::to_string(lineNo) + ": " + m); };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::string head = t, name;
    // Only the first bar splits: "puzzle 7 2 | A | B" gives the head "puzzle 7 2" and the name "A
    // | B". Without a bar the name stays empty, which series and puzzle lines refuse.
    if (size_t bar = t.find('|'); bar != std::string::npos) { head = trim(t.substr(0, bar)); name = trim(t.substr(bar + 1)); }
    std::istringstream h(head);
    std::string kind;
    h >> kind;
    if (kind == "version") {
      if (!(h >> out.version) || out.version < 1) err("version needs a whole number above 0");
    } else if (kind == "series") {
      CatalogSeries s;
      if (!(h >> s.id) || s.id < 1 || name.empty()) { err("series ID | name"); continue; }
      if (seriesSeen[s.id]) { err("series " + std::to_string(s.id) + " listed twice"); continue; }
      seriesSeen[s.id] = true;
      s.name = name;
      out.series.push_back(s);
    } else if (kind == "puzzle") {
      CatalogPuzzle p;
      if (!(h >> p.id >> p.seriesId) || p.id < 1 || name.empty()) { err("puzzle ID SERIES_ID | name"); continue; }
      // A series line must therefore stand above the puzzles that belong to it.
      if (!seriesSeen[p.seriesId]) { err("puzzle " + std::to_string(p.id) + " names an unlisted series"); continue; }
      if (puzzleSeen[p.id]) { err("puzzle " + std::to_string(p.id) + " listed twice"); continue; }
      puzzleSeen[p.id] = true;
      p.name = name;
      const fs::path src = dir / "puzzles" / (std::to_string(p.id) + ".txt");
      std::string body;
      if (!readFile(src.string(), body)) { err("cannot read " + src.string()); continue; }
      p.source = parsePuzzle(body, src.string(), errors);
      // Both calls get the same error list, so one run can report the faults of many puzzles; a
      // faulty puzzle is still added to `out`.
      validatePuzzle(p.source, drawingNames(), errors);
      out.puzzles.push_back(std::move(p));
    } else {
      err("unknown line \"" + kind + "\"");
    }
  }
  return errors.size() == before;
}

bool writeTree(const Catalog& c, const std::string& dirName, std::string& error, bool covers) {
  const fs::path dir(dirName);
  std::error_code ec;
  fs::create_directories(dir / "covers", ec);
  if (ec) { error = "cannot create " + dir.string() + ": " + ec.message(); return false; }
  const fs::path db = dir / "catalog.db.tmp";
  if (!writeDatabase(c, db, error)) return false;
  {
    std::string dbBytes;
    readFile(db.string(), dbBytes);
    fs::remove(db);
    ZipWriter zip;
    if (!zip.open(dir / "catalog.zip", error) || !zip.addFile("catalog.db", std::move(dbBytes)) || !zip.close(error)) {
      if (error.empty()) error = "catalog.zip";
      return false;
    }
  }
  std::map<int, std::string> seriesName;
  for (const auto& s : c.series) seriesName[s.id] = s.name;
  // One puzzle text shared by all: the synthetic catalogue repeats one grid.
  std::map<std::string, std::string> jsonCache;  // by source name
  const fs::path scratch = dir / "picture.tmp.jpg";
  for (const auto& s : c.series) {
    ZipWriter zip;
    if (!zip.open(dir / seriesSource(s.id), error)) return false;
    // A series without puzzles still gets an archive, holding just this folder.
    bool ok = zip.addDir(std::to_string(s.id) + "/");
    for (const auto& p : c.puzzles) {
      if (p.seriesId != s.id || !ok) continue;
      const std::string folder = puzzlePath(p);
      // The key is the source name alone, so puzzles with different grids need different names. An
      // empty string means the text has not been made yet.
      auto& json = jsonCache[p.source.name];
      if (json.empty()) json = dataJson(p.source);
      ok = zip.addDir(folder) && zip.addFile(folder + "data.json", json);
      for (const auto& clue : p.source.clues) {
        if (clue.picture.empty() || !ok) continue;
        std::string bytes;
        // The drawing goes through one scratch file, overwritten for each picture and removed
        // after the issue.
        ok = writeDrawingJpeg(clue.picture, clue.width, clue.height, scratch.string()) && readFile(scratch.string(), bytes) &&
             zip.addFile(folder + pictureFileName(clue.picture), std::move(bytes));
      }
      if (ok && covers)
        ok = writeCoverPng(p.id, s.id, (dir / "covers" / (std::to_string(p.id) + ".png")).string());
    }
    fs::remove(scratch);
    if (!ok) { error = "issue " + std::to_string(s.id) + ": cannot write its files"; return false; }
    if (!zip.close(error)) return false;
  }
  // Written last, so a new version number appears only after the archives it stands for are in
  // place.
  return writeText(dir / "version", std::to_string(c.version) + "\n");
}

Catalog syntheticCatalog(int count) {
  // Every synthetic puzzle shares one tiny grid; only the catalogue's size matters.
  static const PuzzleSource shared = [] {
    std::vector<std::string> errors;
    PuzzleSource p = parsePuzzle(
        "grid\n"
        " 1  К  О  Т\n"
        " .  .  .  .\n"
        " 2  Л  Е  С\n"
        "clues\n"
        " 1 R h КОТ | Домашний мурлыка\n"
        " 2 R h ЛЕС | Много деревьев\n",
        "synthetic", errors);
    validatePuzzle(p, drawingNames(), errors);
    return p;
  }();
  Catalog c;
  constexpr int kPerSeries = 50;
  for (int i = 0; i < count; ++i) {
    // With 120 puzzles, i = 0 to 49 fall in 10001, 50 to 99 in 10002 and 100 to 119 in 10003; the
    // first of each group adds the series.
    const int seriesId = 10001 + i / kPerSeries;
    if (i % kPerSeries == 0) c.series.push_back({seriesId, "Выпуск " + std::to_string(seriesId - 10000)});
    CatalogPuzzle p;
    p.id = 100001 + i;
    p.seriesId = seriesId;
    p.name = "Сканворд " + std::to_string(i + 1);
    p.source = shared;
    c.puzzles.push_back(std::move(p));
  }
  return c;
}

}  // namespace content
