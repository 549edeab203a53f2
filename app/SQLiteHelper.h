#pragma once
// The one way the app runs SQL: queries answered as rows of dynamic values,
// the integrity probe, the column patch of the app's progress columns and the
// merge of a newer catalogue into the player's.
//
// Values always travel as bound parameters; table and column names are quoted
// as identifiers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

struct sqlite3;

namespace SQLiteHelper {

// An owned SQLite connection; closed on destruction.
class Database {
public:
    Database() = default;
    explicit Database(const std::string& path, bool readOnly = false);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes any open connection first; answers whether the new one opened
    // (on failure it stays closed and lastError() tells why). Creates the file
    // unless readOnly.
    bool open(const std::string& path, bool readOnly = false);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string error_;
};

// Runs every statement of the SQL text and answers the rows they yield: one
// object per row, keyed by the column names (the later of two equal names
// wins), SQL NULL columns absent. An absent or closed handle gives no rows.
// Parameters bind to "?" in order (then only one statement is allowed). A
// statement SQLite refuses throws engine::Error.
engine::Array execQuery(Database* db, std::string_view sql, const engine::Array& params = {});
inline engine::Array execQuery(Database& db, std::string_view sql, const engine::Array& params = {}) {
    return execQuery(&db, sql, params);
}

// One statement of a run of many: a single statement's SQL with "?"
// parameters and their values.
struct Statement {
    std::string sql;
    engine::Array params;
};
// Runs statements [begin, end) in order, preparing each distinct SQL text once
// (a sync writes thousands of rows of one shape). Yields no rows; the first
// statement SQLite refuses throws engine::Error, those before it have run.
void execEach(Database& db, const std::vector<Statement>& statements, size_t begin, size_t end);

// True when the handle reads as a database whose pages pass a quick check.
// An absent or closed handle throws engine::Error.
bool verify(Database* db);
inline bool verify(Database& db) { return verify(&db); }

// Points SQLite's temporary files at a folder (created when missing).
void setTempDirectory(const std::optional<std::string>& name, std::optional<engine::system::BaseDir> base);

// Adds the column (declared type, text default) when the table lacks it (names
// compare as SQLite does, ignoring ASCII case). A column SQLite refuses to add
// throws engine::Error.
void tryAddColumn(Database& db, std::string_view table, std::string_view column, std::string_view type,
                  std::string_view defaultValue);
// Sets the column to the value wherever it IS NULL.
void trySetDefault(Database& db, std::string_view table, std::string_view column, std::string_view value);
bool dbColumnExists(Database& db, std::string_view table, std::string_view column);

// True when every value of the column reads as a whole number in range (an
// integer, an integral real or a text of one), as the ids a merge can match
// and the version codes it can store; NULLs pass when allowed.
bool wholeNumbers(Database& db, std::string_view table, std::string_view column, bool nullAllowed = false);

// Merges a newer catalogue into the player's: rows new in the newer catalogue
// are added, rows it no longer has are dropped, rows both have stay as the
// player has them; the player's version code becomes the newer one. Only tables
// both catalogues hold and columns the player's table has are merged. All of it
// runs in one transaction; on the first error it is rolled back and rethrown.
void slowMerge(Database* mainDB, Database* tempDB);
// The older positional merge; same outcome for catalogues of equal shape.
void merge(Database* mainDB, Database* tempDB);

// "name" with inner double quotes doubled.
std::string quoteIdentifier(std::string_view name);

}  // namespace SQLiteHelper

// The player's catalogue "catalog.db", open from the catalogue start-up step
// until the app exits (one per runtime, so each test starts with a closed one).
SQLiteHelper::Database& catalog();
