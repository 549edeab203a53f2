#include "loader.h"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Libs/FileSystem.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/ScanwordList/Filters.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/system/Files.h"

namespace loader {
namespace {

using engine::Value;
using engine::system::BaseDir;
namespace sys = engine::system;

struct State {
    Hooks hooks;
    bool missingAlertShown = false;
};

State& state() { return engine::runtime().service<State>(); }

// The archive is unpacked into this folder beside it and its catalogue moved
// out only when complete, so a broken archive never leaves half a catalogue.
constexpr const char* kStagingFolder = ".catalog-extract";

std::string pathIn(BaseDir base, std::string_view name) { return sys::pathForFile(std::string(name), base); }

void sendError(const std::string& message, const std::string& trace) {
    if (state().hooks.sendError)
        state().hooks.sendError(message, trace);
    else
        CrashLog::sendError(message, trace);
}

void complete(const Completion& onComplete, const Value& record) {
    if (onComplete) onComplete(record);
}

bool successful(int status) { return status >= 200 && status <= 300; }

engine::net::RequestParams downloadParams(int timeoutMs, int64_t maxBytes) {
    engine::net::RequestParams p;
    p.maxBytes = maxBytes;
    p.headers = {{"Cache-Control", "no-cache, no-store, must-revalidate"}, {"Pragma", "no-cache"}, {"Expires", "0"}};
    p.timeout = timeoutMs;
    return p;
}

// A fresh download replaces the file only on a 2xx reply; a leftover from an
// earlier run must not pass for this run's reply.
void download(std::string_view name, BaseDir base, int timeoutMs, int64_t maxBytes,
              std::function<void(const engine::net::NetworkEvent&)> fn) {
    sys::removeFile(pathIn(base, name));
    engine::net::download(Const::SERVER_PATH + std::string(name), "GET",
                          [fn = std::move(fn)](const engine::net::NetworkEvent& e) {
                              if (e.phase == "ended") fn(e);
                          },
                          downloadParams(timeoutMs, maxBytes), std::string(name), base);
}

// The whole number at the start of the text (after white space); 0 when none.
int64_t leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    int64_t n = 0;
    auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), n);
    (void)p;
    return ec == std::errc() ? n : 0;
}

int64_t asWhole(const Value& v) {
    if (v.isNumber()) return v.asInt();
    if (v.isText()) return leadingNumber(v.asText());
    return 0;
}

bool hasTable(SQLiteHelper::Database& db, const char* name) {
    return !SQLiteHelper::execQuery(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {name})
                .empty();
}

// A catalogue without a version table or row, or with a NULL code, counts as version 0.
int64_t playerVersion() {
    if (!hasTable(catalog(), "version")) return 0;
    engine::Array rows = SQLiteHelper::execQuery(catalog(), "SELECT code FROM version");
    return rows.empty() ? 0 : asWhole(rows.front().get("code"));
}

// True when the CREATE text holds a CHECK constraint: the word outside
// quotes and comments (a column called "check" must be quoted).
bool declaresCheck(std::string_view sql) {
    size_t i = 0;
    auto skipTo = [&](std::string_view end) {
        size_t k = sql.find(end, i);
        i = k == std::string_view::npos ? sql.size() : k + end.size();
    };
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            ++i;
            skipTo(std::string_view(&c, 1));  // a doubled quote reads as two quoted runs
        } else if (c == '[') {
            ++i;
            skipTo("]");
        } else if (sql.compare(i, 2, "--") == 0) {
            skipTo("\n");
        } else if (sql.compare(i, 2, "/*") == 0) {
            skipTo("*/");
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            size_t start = i;
            while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$'))
                ++i;
            std::string word(sql.substr(start, i - start));
            for (auto& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (word == "CHECK") return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Why a table's definition would make the app's writes fail, or "".
std::string tableShapeError(SQLiteHelper::Database& db, const std::string& table, const std::string& sql) {
    if (declaresCheck(sql)) return "the catalogue's table " + table + " has a CHECK constraint";
    for (const auto& col : SQLiteHelper::execQuery(db, "SELECT name, hidden FROM pragma_table_xinfo(?)", {table}))
        if (col.get("hidden").asInt(0) != 0)
            return "the catalogue's table " + table + " has a generated column " + col.get("name").asText();
    for (const auto& t : SQLiteHelper::execQuery(db, "SELECT strict FROM pragma_table_list(?)", {table}))
        if (t.get("strict").asInt(0) != 0) return "the catalogue's table " + table + " is strict";
    // The indexes a table brings with its own definition (UNIQUE, PRIMARY
    // KEY) may only be the key on id.
    for (const auto& index : SQLiteHelper::execQuery(db, "SELECT name FROM pragma_index_list(?) WHERE origin <> 'c'", {table})) {
        engine::Array cols =
            SQLiteHelper::execQuery(db, "SELECT name FROM pragma_index_info(?)", {index.get("name").asText()});
        if (cols.size() != 1 || cols.front().get("name").asText() != "id")
            return "the catalogue's table " + table + " has a unique column other than id";
    }
    return "";
}

// Why a catalogue may not be used, or "" when it may: it needs the tables
// every start reads, and holds nothing else than tables, their columns and
// the app's own indexes. A trigger or view would run its own SQL on the
// player's progress; a CHECK, a UNIQUE or expression index, a generated
// column, a strict or virtual table would make every progress write or
// every start fail. A player's catalogue may have lost its version table
// (the next update brings it back).
std::string catalogShapeError(SQLiteHelper::Database& db, bool downloaded = true) {
    if (!db.isOpen() || !SQLiteHelper::verify(db)) return "the catalogue in the archive is not a readable database";
    try {
        engine::Array objects = SQLiteHelper::execQuery(
            db, "SELECT type, name, IFNULL(sql, '') AS sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        for (const auto& o : objects) {
            const std::string type = o.get("type").asText(), name = o.get("name").asText(), sql = o.get("sql").asText();
            if (type == "table") {
                if (sql.size() >= 20 && sqlite3_strnicmp(sql.c_str(), "CREATE VIRTUAL TABLE", 20) == 0)
                    return "the catalogue holds a virtual table \"" + name + "\"";
            } else if (type == "index") {
                bool own = false;
                for (const auto& index : Model::ScanwordList::ownIndexes())
                    if (name == index.name && sql == index.storedSql()) own = true;
                if (!own) return "the catalogue holds an index \"" + name + "\"";
            } else {
                return "the catalogue holds a " + type + " \"" + name + "\"";
            }
        }
        for (const char* table : {"scanword", "series", "version"}) {
            if (!downloaded && std::string_view(table) == "version") continue;
            if (!hasTable(db, table)) return std::string("the catalogue has no table ") + table;
        }
        for (const char* column : {"id", "path"})
            if (!SQLiteHelper::dbColumnExists(db, "scanword", column))
                return std::string("the catalogue's scanword table has no column ") + column;
        for (const auto& o : objects)
            if (o.get("type").asText() == "table") {
                std::string why = tableShapeError(db, o.get("name").asText(), o.get("sql").asText());
                if (!why.empty()) return why;
            }
        for (const char* table : {"scanword", "series"})
            if (SQLiteHelper::dbColumnExists(db, table, "id") && !SQLiteHelper::wholeNumbers(db, table, "id"))
                return std::string("the catalogue's ") + table + " ids are not all whole numbers";
        if (downloaded && SQLiteHelper::dbColumnExists(db, "version", "code") &&
            !SQLiteHelper::wholeNumbers(db, "version", "code", /*nullAllowed=*/true))
            return "the catalogue's version code is not a whole number";
    } catch (const engine::Error& e) {
        return std::string("the catalogue cannot be read: ") + e.what();
    }
    return "";
}

// Whether a file can be made in the documents folder (made when missing).
bool documentsWritable() {
    const std::string dir = sys::baseDirPath(BaseDir::Documents);
    sys::makeDir(dir, true);
    std::string probe = dir + "/.write-probe-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void showIntegrityAlert() {
    std::string trace = engine::captureStackTrace();
    engine::native::showAlert(
        "Ошибка целостности БД",
        "Сожалеем, но база данных повреждена. Если нажать удалить, то база будет удалена с устройства и загружана "
        "повторно при следующем запуске.",
        {"Закрыть", "Удалить"}, [trace](const engine::native::AlertEvent& e) {
            sendError("Database verification issue: ", trace);
            // Leaving the alert without a button counts as "Закрыть": the app
            // cannot go on with a catalogue it cannot read.
            if (e.action == "clicked" && e.index == 2) sys::removeFile(pathIn(BaseDir::Documents, Const::DATABASE_NAME));
            engine::native::requestExit();
        });
}

void showPatchFailedAlert(const std::string& why) {
    std::cerr << "Ошибка при обновлении базы данных: " << why << "\n";
    sendError("error patch db: " + why, engine::captureStackTrace());
    engine::native::showAlert("Ошибка базы данных", "Произошла ошибка при обновлении базы данных.", {"ОК"},
                              [](const engine::native::AlertEvent&) { engine::native::requestExit(); });
}

enum class Opened { Open, Missing, Unreadable };

void addLocalColumns(SQLiteHelper::Database& db);
void fillLocalDefaults(SQLiteHelper::Database& db);

// Opens the documents catalogue into catalog() unless it is open. An
// unreadable file is closed again and never patched; the integrity alert ends
// the run.
Opened openCatalog() {
    SQLiteHelper::Database& db = catalog();
    if (db.isOpen()) return Opened::Open;
    std::string path = pathIn(BaseDir::Documents, Const::DATABASE_NAME);
    if (!Libs::FileSystem::fileIsExists(std::string(Const::DATABASE_NAME), BaseDir::Documents)) {
        showMissingCatalogAlert();
        return Opened::Missing;
    }
    SQLiteHelper::setTempDirectory(std::string(), BaseDir::Temporary);
    ScanwordStorage::install();
    // A file that opens but holds no catalogue (empty, or left without its
    // tables) can no more serve than a damaged one.
    if (!db.open(path) || !SQLiteHelper::verify(db) || !catalogShapeError(db, /*downloaded=*/false).empty()) {
        db.close();
        showIntegrityAlert();
        return Opened::Unreadable;
    }
    try {
        addLocalColumns(db);
        fillLocalDefaults(db);
        // The feed pages by percent then id; the merge copies tables, not indexes.
        Model::ScanwordList::ensureIndexes();
    } catch (const std::exception& e) {
        // The app would read columns that are not there at every turn: one
        // alert, and the run ends with the player's file as it is.
        db.close();
        showPatchFailedAlert(e.what());
        return Opened::Unreadable;
    }
    return Opened::Open;
}

struct LocalColumn {
    const char* name;
    const char* type;
    const char* defaultValue;
};
constexpr LocalColumn kLocalColumns[] = {
    {"mark", "REAL", "0"},          {"solving_time", "INTEGER", "0"}, {"solving_start", "INTEGER", "0"},
    {"percent", "INTEGER", "0"},    {"is_sync", "INTEGER", "NULL"},   {"words_ids", "TEXT", ""},
    {"comments_count", "INTEGER", "0"}, {"is_deleted", "INTEGER", "0"},
};

void addLocalColumns(SQLiteHelper::Database& db) {
    if (!db.isOpen()) return;
    for (const auto& c : kLocalColumns) SQLiteHelper::tryAddColumn(db, "scanword", c.name, c.type, c.defaultValue);
}

// Runs at every opening, so the NULLs a progress reset wrote become defaults.
void fillLocalDefaults(SQLiteHelper::Database& db) {
    if (!db.isOpen()) return;
    for (const auto& c : kLocalColumns) SQLiteHelper::trySetDefault(db, "scanword", c.name, c.defaultValue);
}

void mergeUpdate() {
    addLocalColumns(catalog());
    std::string path = pathIn(BaseDir::Temporary, Const::DATABASE_NAME);
    std::error_code ec;
    bool present = std::filesystem::exists(path, ec);
    if (ec) {
        std::string why = ec.message();
        sendError("error update db: " + why, engine::captureStackTrace());
        std::string message = "Не удалось добавить новые сканворды.";
        if (why.find("No such file or directory") != std::string::npos)
            message += " Не найдена директория для хранения временных файлов.";
        engine::native::showAlert("Ошибка обновления", message, {"Ok"});
        return;
    }
    if (!present) return;
    // The newer catalogue goes whatever happens to the merge.
    struct Remove {
        std::string path;
        ~Remove() {
            sys::removeFile(path);
            sys::removeFile(path + "-journal");
        }
    } remove{path};
    SQLiteHelper::Database newer(path);
    // An update that is unreadable or of the wrong shape is dropped without a word.
    const std::string shape = catalogShapeError(newer);
    if (shape.empty()) {
        addLocalColumns(newer);
        // A player's catalogue that lost its version table read as version 0; the
        // merge writes the new code into that table, so it comes back first.
        SQLiteHelper::execQuery(catalog(), "CREATE TABLE IF NOT EXISTS version (code INTEGER)");
        SQLiteHelper::slowMerge(&catalog(), &newer);
    } else {
        std::cerr << "catalog update dropped: " << shape << "\n";
    }
    newer.close();
}

// Raises the solved counter to the complete puzzles of the catalogue. The
// counter in memory is the current one: reloading the file here would drop
// counters not yet saved.
void recountSolved() {
    if (!catalog().isOpen()) return;
    engine::Array rows =
        SQLiteHelper::execQuery(catalog(), "SELECT COUNT (*) as count FROM scanword WHERE percent = 100");
    int64_t count = rows.empty() ? 0 : rows.front().get("count").asInt(0);
    if (ConfigManager::getSolved() < count) {
        ConfigManager::setSolved(count);
        ConfigManager::save();
    }
}

// Takes the one entry "catalog.db" out of the archive in base, into base.
// On the first start the catalogue must also read as a database before it
// takes its place.
void extractCatalog(BaseDir base, std::function<void(bool ok, const std::string& why)> done) {
    std::string zipPath = pathIn(base, Const::DATABASE_ARCHIVE);
    std::string why;
    auto entries = engine::data::listEntries(zipPath, &why);
    if (!entries) return done(false, why.empty() ? "cannot open the archive" : why);
    if (entries->size() != 1 || (*entries)[0].name != Const::DATABASE_NAME || (*entries)[0].isDirectory ||
        (*entries)[0].isSymlink)
        return done(false, "the archive must hold catalog.db alone");
    std::string staging = pathIn(base, kStagingFolder);
    sys::removeTree(staging);
    engine::data::ExtractOptions options;
    options.only = {std::string(Const::DATABASE_NAME)};
    options.sync = true;
    options.maxTotalBytes = kCatalogUnpackedLimit;
    engine::data::extractAsync(
        zipPath, staging, options, [base, staging, done = std::move(done)](const engine::data::ExtractResult& r) {
            auto fail = [&](const std::string& reason) {
                sys::removeTree(staging);
                done(false, reason);
            };
            if (!r.ok) return fail(r.error);
            std::string staged = staging + "/" + std::string(Const::DATABASE_NAME);
            // The first catalogue becomes the player's as it is: it must be sound
            // first. An update is checked before its merge.
            if (base == BaseDir::Documents) {
                SQLiteHelper::Database probe(staged, /*readOnly=*/true);
                const std::string shape = catalogShapeError(probe);
                probe.close();
                if (!shape.empty()) return fail(shape);
            }
            if (!sys::renamePath(staged, pathIn(base, Const::DATABASE_NAME))) return fail("cannot place catalog.db");
            sys::removeTree(staging);
            done(true, "");
        });
}

}  // namespace

Hooks& hooks() { return state().hooks; }

void removeLeftovers() {
    for (BaseDir base : {BaseDir::Documents, BaseDir::Temporary}) sys::removeTree(pathIn(base, kStagingFolder));
}

void showMissingCatalogAlert() {
    State& s = state();
    if (s.missingAlertShown) return;
    s.missingAlertShown = true;
    const char* message = documentsWritable()
                              ? "Не удалось найти базу данных.\nПодключитесь к Wi-Fi и перезапустите приложение."
                              : kUnwritableFolderText;
    engine::native::showAlert("Ошибка загрузки", message, {"Закрыть"},
                              [](const engine::native::AlertEvent&) { engine::native::requestExit(); });
}

void getVersion(Completion onComplete) {
    download(Const::VERSION_NAME, BaseDir::Temporary, kVersionTimeoutMs, kVersionDownloadLimit,
             [onComplete](const engine::net::NetworkEvent& e) {
                 if (openCatalog() == Opened::Unreadable) return;
                 if (e.isError || !catalog().isOpen() || !successful(e.status)) return complete(onComplete, Value::object());
                 auto text = sys::readFile(pathIn(BaseDir::Temporary, Const::VERSION_NAME), kVersionReadLimit);
                 if (!text) return complete(onComplete, Value::object());
                 if (playerVersion() < leadingNumber(*text)) return getDataBase(BaseDir::Temporary, onComplete);
                 complete(onComplete, Value::object());
             });
}

void getDataBase(std::optional<BaseDir> dir, Completion onComplete) {
    BaseDir base = dir.value_or(BaseDir::Documents);
    double started = engine::runtime().getTimer();
    download(Const::DATABASE_ARCHIVE, base, kArchiveTimeoutMs, 0, [=](const engine::net::NetworkEvent& e) {
        if (e.isError) {
            if (openCatalog() == Opened::Unreadable) return;
            return complete(onComplete, Value::object());
        }
        if (!successful(e.status)) {
            engine::native::showAlert("Ошибка загрузки", "Не удаётся загрузить базу данных.", {"ОК"});
            return complete(onComplete, Value::object());
        }
        extractCatalog(base, [=](bool ok, const std::string& why) {
            if (!ok) {
                std::cerr << "catalog.zip: " << why << "\n";
                engine::native::showAlert("Ошибка архива", "Не удаётся извлечь базу данных.", {"ОК"});
                return complete(onComplete, Value::object());
            }
            auto timeLoad = static_cast<int64_t>(engine::runtime().getTimer() - started + 0.5);
            bool unreadable = false;
            try {
                unreadable = openCatalog() == Opened::Unreadable;
                if (!unreadable) {
                    mergeUpdate();
                    recountSolved();
                }
            } catch (const std::exception& ex) {
                std::cerr << "Ошибка при обновлении базы данных: " << ex.what() << "\n";
                engine::native::showAlert("Ошибка базы данных", "Произошла ошибка при обновлении базы данных.", {"ОК"});
            }
            sys::removeFile(pathIn(base, Const::DATABASE_ARCHIVE));
            if (unreadable) return;
            complete(onComplete, Value::object({{"timeLoad", timeLoad}}));
        });
    });
}

}  // namespace loader
