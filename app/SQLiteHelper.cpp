/*
 * Wraps SQLite for the puzzle catalogue: opening and checking databases, running queries, patching
 * columns, and merging a newer catalogue into the player's. Statements mostly go through Stmt,
 * which finalizes them when an exception unwinds. Both merges work by id: they add rows the player
 * lacks, leave the rows of known ids as they are, delete those whose id the newer catalogue
 * dropped, and store its version code last. slowMerge does all this in one transaction, while
 * merge commits table by table.
 */
#include "SQLiteHelper.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <iostream>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

namespace SQLiteHelper {
namespace {

// A prepared statement finalized on every path.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string_view sql, const char** tail = nullptr) {
        // Only the first statement of the text is compiled, and tail is set to what follows it.
        // Text with nothing but blanks or a comment succeeds with a null handle, which operator
        // bool reveals.
        int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s_, tail);
        if (rc != SQLITE_OK) {
            // The message is copied before any further call on the connection can replace it.
            std::string msg = sqlite3_errmsg(db);
            sqlite3_finalize(s_);
            s_ = nullptr;
            throw engine::Error("SQLite: " + msg + " in: " + std::string(sql.substr(0, 200)));
        }
    }
    ~Stmt() { sqlite3_finalize(s_); }
    // The source is left null, so the handle is finalized once; finalizing null does nothing.
    Stmt(Stmt&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    Stmt& operator=(Stmt&& o) noexcept {
        if (this != &o) {
            sqlite3_finalize(s_);
            s_ = std::exchange(o.s_, nullptr);
        }
        return *this;
    }
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

    // Steps once: true for a row, false when done; throws on an error.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw engine::Error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    void run() {
        // Rows are thrown away; stepping to the end is what makes the statement complete.
        while (step()) {
        }
    }
    void reset() {
        sqlite3_reset(s_);
        // sqlite3_reset keeps the old bindings, so they are cleared separately; a parameter not
        // bound again then reads as NULL instead of the previous row's value.
        sqlite3_clear_bindings(s_);
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Parameter indices count from 1 in SQLite, while column indices in columnValue count from 0.
void bindValue(sqlite3_stmt* s, int index, const engine::Value& v) {
    int rc = SQLITE_OK;
    switch (v.kind()) {
        case engine::Value::Kind::Null: rc = sqlite3_bind_null(s, index); break;
        case engine::Value::Kind::Bool: rc = sqlite3_bind_int(s, index, v.asBool() ? 1 : 0); break;
        case engine::Value::Kind::Integer: rc = sqlite3_bind_int64(s, index, v.asInt()); break;
        case engine::Value::Kind::Real: rc = sqlite3_bind_double(s, index, v.asNumber()); break;
        case engine::Value::Kind::Text: {
            std::string t = v.asText();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because t is gone
            // before the statement is stepped.
            rc = sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Kinds without a column type of their own, such as arrays and objects, are stored as
            // their dumped text.
            std::string t = v.dump();
            rc = sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK) throw engine::Error(std::string("SQLite: cannot bind parameter: ") + sqlite3_errstr(rc));
}

engine::Value columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: return engine::Value(static_cast<int64_t>(sqlite3_column_int64(s, i)));
        case SQLITE_FLOAT: return engine::Value(sqlite3_column_double(s, i));
        case SQLITE_NULL: return engine::Value();
        default: {
            // Covers texts and blobs alike. The pointer is null for a zero-length blob, and taking
            // the length separately keeps zero bytes inside the data.
            const void* p = sqlite3_column_blob(s, i);
            int n = sqlite3_column_bytes(s, i);
            return engine::Value(std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n)));
        }
    }
}

bool blank(const char* p, const char* end) {
    for (; p < end; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    return true;
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        // SQLite allocates the message, so it is copied and then released with sqlite3_free.
        sqlite3_free(err);
        throw engine::Error("SQLite: " + msg);
    }
}

std::vector<std::string> tableColumns(sqlite3* db, std::string_view table) {
    std::vector<std::string> cols;
    Stmt s(db, "PRAGMA table_info(" + quoteIdentifier(table) + ")");
    while (s.step()) cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
    return cols;
}

// Writes the merged catalogue's version; a player's catalogue that lost its
// version row gets one, else it would download the same update on every start.
void storeVersionCode(sqlite3* db, int64_t code) {
    Stmt update(db, "UPDATE \"version\" SET \"code\" = ?");
    sqlite3_bind_int64(update.get(), 1, code);
    update.run();
    // No changed row means the table was empty, since the update has no WHERE clause.
    if (sqlite3_changes(db) > 0) return;
    Stmt insert(db, "INSERT INTO \"version\" (\"code\") VALUES (?)");
    sqlite3_bind_int64(insert.get(), 1, code);
    insert.run();
}

// Tables that take part in a merge: not the engine's own, not the version.
std::vector<std::string> mergeTables(sqlite3* db) {
    std::vector<std::string> names;
    Stmt s(db, "SELECT name FROM sqlite_master WHERE type='table'");
    while (s.step()) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        // rfind with position 0 tests for a prefix, so "sqlite_sequence" is left out while
        // "my_sqlite_x" stays.
        if (name == "version" || name.rfind("sqlite_", 0) == 0) continue;
        names.push_back(name);
    }
    return names;
}

bool contains(const std::vector<std::string>& v, std::string_view x) {
    for (const auto& s : v)
        if (s == x) return true;
    return false;
}

// A row id as the integer key an INTEGER column files it under: integers,
// integral reals and texts that read as one ("5001", " 5001", "5001.0") are
// the same id, so a newer catalogue that stores its ids as text still meets
// the player's rows. Anything else (other texts, fractions, blobs, NULL) has
// no key.
std::optional<int64_t> wholeId(sqlite3_value* v) {
    // Works on a duplicate because asking for the numeric type may convert a text in place, and
    // merge callers still read the original column afterwards.
    std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)> copy(sqlite3_value_dup(v), &sqlite3_value_free);
    if (!copy) throw engine::Error("SQLite: out of memory");
    int type = sqlite3_value_type(copy.get());
    // Text that reads as a number reports INTEGER or FLOAT here and goes through the matching
    // branch below; "abc" stays TEXT and ends without a key.
    if (type == SQLITE_TEXT) type = sqlite3_value_numeric_type(copy.get());
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(copy.get());
    if (type == SQLITE_FLOAT) {
        double d = sqlite3_value_double(copy.get());
        // The lower bound is -2^63, which fits; the upper one, 2^63, does not, so it is excluded.
        // Casting a double outside this range to int64_t would be undefined behaviour.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// The newer catalogue's ids must all be whole numbers: a row whose id is not
// would never meet the player's row and be added again at every update.
int64_t requireWholeId(sqlite3_value* v, const std::string& table) {
    if (auto id = wholeId(v)) return *id;
    throw engine::Error("SQLite: table " + table + " of the newer catalogue has an id that is not a whole number");
}

// The player's rows by id key, with the stored id of each (to delete it by
// the very value it holds). Rows whose id has no key are left as they are.
struct PlayerIds {
    PlayerIds(sqlite3* db, const std::string& qtable) {
        // Both merges build this before their first insert into the table, so it lists only rows
        // the player already had.
        Stmt s(db, "SELECT \"id\" FROM " + qtable);
        while (s.step()) {
            sqlite3_value* v = sqlite3_column_value(s.get(), 0);
            auto id = wholeId(v);
            if (!id) continue;
            // The set folds ids that share a key, while stored keeps one entry per row: rows
            // holding 5 and '5' give one key and two stored values.
            keys.insert(*id);
            // A column value is valid only until the next step, so a duplicate is kept.
            stored.emplace_back(*id, Owned(sqlite3_value_dup(v), &sqlite3_value_free));
            if (!stored.back().second) throw engine::Error("SQLite: out of memory");
        }
    }
    bool has(int64_t id) const { return keys.count(id) > 0; }
    // Deletes the rows whose key is not in kept.
    void dropAllBut(sqlite3* db, const std::string& qtable, const std::unordered_set<int64_t>& kept) const {
        // Matching by the stored value matters: in a column without a declared type the text
        // '5001' does not equal the integer 5001, so a delete by key would miss that row.
        Stmt del(db, "DELETE FROM " + qtable + " WHERE \"id\" = ?");
        for (const auto& [id, value] : stored) {
            if (kept.count(id)) continue;
            sqlite3_bind_value(del.get(), 1, value.get());
            del.run();
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            del.reset();
        }
    }
    using Owned = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;
    std::unordered_set<int64_t> keys;
    std::vector<std::pair<int64_t, Owned>> stored;
};

// The newer catalogue's version code (0 when it has none). A code that is no
// whole number in range refuses the update: read as SQLite would, it would
// pin the player's version at 0 or 2^63 - 1, and no later update would come.
int64_t newerVersionCode(sqlite3* tempDB) {
    // With several rows the last one read decides, and a NULL there counts as 0; an empty table
    // also gives 0.
    int64_t code = 0;
    Stmt s(tempDB, "SELECT code FROM version");
    while (s.step()) {
        sqlite3_value* v = sqlite3_column_value(s.get(), 0);
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            code = 0;
            continue;
        }
        auto whole = wholeId(v);
        if (!whole) throw engine::Error("SQLite: the newer catalogue's version code is not a whole number");
        code = *whole;
    }
    return code;
}

void requireHandles(Database* mainDB, Database* tempDB) {
    if (!mainDB || !mainDB->isOpen()) throw engine::Error("ERROR: mainDB is required");
    if (!tempDB || !tempDB->isOpen()) throw engine::Error("ERROR: tempDB is required");
}

// Runs work inside one transaction of db; rolls back and rethrows on failure.
template <typename F>
void inTransaction(sqlite3* db, F&& work) {
    exec(db, "BEGIN TRANSACTION;");
    try {
        work();
        // A commit that fails lands in the catch below as well, so the transaction is rolled back
        // then too.
        exec(db, "COMMIT;");
    } catch (...) {
        // The plain call ignores its result: a throw from a failed rollback would hide the error
        // that caused it.
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

Database::Database(const std::string& path, bool readOnly) { open(path, readOnly); }

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)), error_(std::move(other.error_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed first, since the next line overwrites it.
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool Database::open(const std::string& path, bool readOnly) {
    // The old database is closed before the new one is tried, so after a failure the object is
    // closed and error_ holds the reason.
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; the message must be read
        // from it before it is closed, and it has to be closed all the same.
        error_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    // Catalogues come from outside: no writes to the schema itself, and no
    // function with side effects run from a trigger or view they bring.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db_ = db;
    path_ = path;
    error_.clear();
    return true;
}

void Database::close() {
    // The v2 form accepts statements that are still open and frees the connection once the last of
    // them is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

engine::Array execQuery(Database* db, std::string_view sql, const engine::Array& params) {
    engine::Array rows;
    if (!db || !db->isOpen()) return rows;
    const char* p = sql.data();
    const char* end = sql.data() + sql.size();
    bool first = true;
    // Runs the statements of the text in turn and gathers the rows of them all in one array. An
    // error throws, but statements that ran before it keep their effect unless the caller holds a
    // transaction.
    while (p < end && !blank(p, end)) {
        const char* tail = nullptr;
        Stmt s(db->handle(), std::string_view(p, static_cast<size_t>(end - p)), &tail);
        // Moves on before the null check below, so a comment is passed over instead of being
        // compiled again forever.
        p = tail ? tail : end;
        if (!s) continue;  // a comment or an empty statement
        if (!params.empty()) {
            // Checked before the first step, so a text of two statements given with parameters is
            // refused with nothing run.
            if (!first || !blank(p, end))
                throw engine::Error("SQLite: parameters are bound to one statement only");
            int count = sqlite3_bind_parameter_count(s.get());
            if (static_cast<size_t>(count) != params.size())
                throw engine::Error("SQLite: " + std::to_string(count) + " parameters expected, " +
                                    std::to_string(params.size()) + " given");
            for (int i = 0; i < count; ++i) bindValue(s.get(), i + 1, params[static_cast<size_t>(i)]);
        }
        first = false;
        int n = sqlite3_column_count(s.get());
        while (s.step()) {
            engine::Value row = engine::Value::object();
            for (int i = 0; i < n; ++i) {
                engine::Value v = columnValue(s.get(), i);
                const char* name = sqlite3_column_name(s.get(), i);
                // A NULL column is a missing key. Erasing also covers repeated names, where the
                // last column wins: SELECT 1 AS a, NULL AS a gives a row without "a".
                if (v.isNull())
                    row.erase(name);
                else
                    row[name] = std::move(v);
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void execEach(Database& db, const std::vector<Statement>& statements, size_t begin, size_t end) {
    if (!db.isOpen()) return;
    // Compiled statements are reused for equal SQL. The keys are views into the statements vector,
    // so it must not change during the loop.
    std::map<std::string_view, Stmt> prepared;
    // The range is half open and cut at the vector's end: with 5 statements, begin 3 and end 10
    // run numbers 3 and 4. No transaction is opened here, so after a throw the earlier ones stay
    // applied.
    for (size_t i = begin; i < end && i < statements.size(); ++i) {
        const Statement& st = statements[i];
        auto it = prepared.find(st.sql);
        if (it == prepared.end()) {
            const char* tail = nullptr;
            Stmt s(db.handle(), st.sql, &tail);
            // Refuses both an empty text and one with a second statement, whose tail would
            // otherwise be dropped without notice.
            if (!s || (tail && !blank(tail, st.sql.data() + st.sql.size())))
                throw engine::Error("SQLite: one statement expected in: " + st.sql.substr(0, 200));
            it = prepared.emplace(st.sql, std::move(s)).first;
        } else {
            // Has to come before binding, as the statement was left stepped by its previous use.
            it->second.reset();
        }
        sqlite3_stmt* s = it->second.get();
        int count = sqlite3_bind_parameter_count(s);
        if (static_cast<size_t>(count) != st.params.size())
            throw engine::Error("SQLite: " + std::to_string(count) + " parameters expected, " +
                                std::to_string(st.params.size()) + " given");
        for (int k = 0; k < count; ++k) bindValue(s, k + 1, st.params[static_cast<size_t>(k)]);
        it->second.run();
    }
}

bool verify(Database* db) {
    if (!db || !db->isOpen()) throw engine::Error("verify: the database is not open");
    sqlite3_stmt* s = nullptr;
    // Only compiled, not stepped; a failure here ends the check before the costlier scan.
    int rc = sqlite3_prepare_v2(db->handle(), "PRAGMA database_list;", -1, &s, nullptr);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return false;
    // A damaged page only shows when it is read; a downloaded catalogue is checked whole.
    rc = sqlite3_prepare_v2(db->handle(), "PRAGMA quick_check(1);", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    bool ok = false;
    // A sound database answers with a single row "ok"; any other text describes a problem, and a
    // step that fails gives no row, so both leave ok false.
    if (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        ok = t && std::string_view(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(s);
    return ok;
}

void setTempDirectory(const std::optional<std::string>& name, std::optional<engine::system::BaseDir> base) {
    if (!name) throw engine::Error("bad argument #1 to 'setTempDirectory' (string expected, got no value)");
    if (!base) throw engine::Error("bad argument #2 to 'setTempDirectory' (Directory expected, got no value)");
    std::string path = engine::system::pathForFile(*name, *base);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // SQLite expects this global to point to memory from its own allocator, which is why the path
    // is copied with sqlite3_mprintf and the old value released with sqlite3_free.
    char* copy = sqlite3_mprintf("%s", path.c_str());
    // Without memory for the copy the previous directory stays in force.
    if (!copy) return;
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = copy;
}

void tryAddColumn(Database& db, std::string_view table, std::string_view column, std::string_view type,
                  std::string_view defaultValue) {
    if (!db.isOpen()) throw engine::Error("tryAddColumn: the database is not open");
    for (const auto& c : tableColumns(db.handle(), table))
        if (sqlite3_stricmp(c.c_str(), std::string(column).c_str()) == 0) return;
    // A type can be neither quoted nor bound as a parameter, so its characters are limited to
    // those of types such as "VARCHAR(20)" or "DECIMAL(10,2)".
    for (char c : type)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')' || c == ','))
            throw engine::Error("tryAddColumn: bad column type " + std::string(type));
    // DEFAULT takes no bound parameter here, so the value is written as a text literal with quotes
    // doubled: it's becomes 'it''s'.
    std::string literal = "'";
    for (char c : defaultValue) {
        if (c == '\'') literal += '\'';
        literal += c;
    }
    literal += "'";
    std::string sql = "ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " + quoteIdentifier(column) + " " +
                      std::string(type) + " DEFAULT " + literal;
    // A patch that did not take leaves the app reading a column that is not
    // there: the caller must know.
    char* err = nullptr;
    if (sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db.handle());
        sqlite3_free(err);
        throw engine::Error("tryAddColumn: cannot add " + std::string(column) + " to " + std::string(table) + ": " + msg);
    }
}

void trySetDefault(Database& db, std::string_view table, std::string_view column, std::string_view value) {
    if (!db.isOpen()) return;
    std::string sql = "UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(column) + " = ? WHERE " +
                      quoteIdentifier(column) + " IS NULL";
    sqlite3_stmt* s = nullptr;
    // Best effort, unlike tryAddColumn: a missing table or column fails to compile, s stays null
    // and nothing is reported. Only NULL cells are filled, so running it again changes nothing
    // more.
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
    }
    sqlite3_finalize(s);
}

bool dbColumnExists(Database& db, std::string_view table, std::string_view column) {
    if (!db.isOpen()) return false;
    // Compiling is enough to learn the column names, so the statement is not stepped. The
    // comparison respects letter case, and a missing table throws from Stmt instead of returning
    // false.
    Stmt s(db.handle(), "SELECT * FROM " + quoteIdentifier(table) + " LIMIT 0");
    int n = sqlite3_column_count(s.get());
    for (int i = 0; i < n; ++i)
        if (column == sqlite3_column_name(s.get(), i)) return true;
    return false;
}

bool wholeNumbers(Database& db, std::string_view table, std::string_view column, bool nullAllowed) {
    if (!db.isOpen()) return false;
    Stmt s(db.handle(), "SELECT " + quoteIdentifier(column) + " FROM " + quoteIdentifier(table));
    // Stops at the first value without a whole number. An empty table passes, while a closed
    // database gives false.
    while (s.step()) {
        sqlite3_value* v = sqlite3_column_value(s.get(), 0);
        if (nullAllowed && sqlite3_value_type(v) == SQLITE_NULL) continue;
        if (!wholeId(v)) return false;
    }
    return true;
}

void slowMerge(Database* mainDB, Database* tempDB) {
    requireHandles(mainDB, tempDB);
    sqlite3* mainH = mainDB->handle();
    sqlite3* tempH = tempDB->handle();

    std::vector<std::string> mainTables = mergeTables(mainH);
    std::vector<std::string> tables;
    for (const auto& t : mergeTables(tempH)) {
        if (contains(mainTables, t))
            tables.push_back(t);
        else
            std::cerr << "slowMerge: table " << t << " is not in the player's catalogue; skipped\n";
    }
    // Read before the transaction starts, so a bad version code refuses the update with the
    // player's catalogue untouched.
    int64_t code = newerVersionCode(tempH);

    // What one table needs for its deletions, kept until the inserts of all tables are done.
    struct Pending {
        std::string qtable;
        PlayerIds player;
        std::unordered_set<int64_t> newer;
    };
    std::vector<Pending> deletions;

    // One transaction spans all tables and the version code, so a throw anywhere inside leaves the
    // player's catalogue as it was.
    inTransaction(mainH, [&] {
        for (const auto& table : tables) {
            std::vector<std::string> mainCols = tableColumns(mainH, table);
            std::vector<std::string> cols;
            // Only columns present in both catalogues are copied, so either side may have extra
            // ones; the order is that of the newer catalogue.
            for (const auto& c : tableColumns(tempH, table))
                if (contains(mainCols, c)) cols.push_back(c);
            if (!contains(cols, "id")) {
                std::cerr << "slowMerge: table " << table << " has no id in both catalogues; skipped\n";
                continue;
            }
            const std::string qtable = quoteIdentifier(table);

            PlayerIds playerIds(mainH, qtable);

            std::string select = "SELECT ";
            size_t idIndex = 0;
            for (size_t i = 0; i < cols.size(); ++i) {
                // The id's place in the select list is noted, because rows are read by position
                // below.
                if (cols[i] == "id") idIndex = i;
                select += (i ? ", " : "") + quoteIdentifier(cols[i]);
            }
            select += " FROM " + qtable;

            // One insert per shape of NULL columns, so a NULL column is left to the player's default.
            std::unordered_map<std::string, Stmt> inserts;
            std::unordered_set<int64_t> newerIds;
            Stmt rows(tempH, select);
            // One character per column, '1' for a value. With columns id, title, url and a row 7,
            // NULL, 'x' the mask is "101", which leads to an insert of id and url with two marks.
            std::string mask(cols.size(), '0');
            while (rows.step()) {
                int64_t id = requireWholeId(sqlite3_column_value(rows.get(), static_cast<int>(idIndex)), table);
                // Noted before the skip below: ids the player already has must count as kept, or
                // their rows would be deleted at the end.
                newerIds.insert(id);
                // A known id leaves the player's row as it stands, even when the newer row
                // differs.
                if (playerIds.has(id)) continue;
                for (size_t i = 0; i < cols.size(); ++i)
                    mask[i] = sqlite3_column_type(rows.get(), static_cast<int>(i)) == SQLITE_NULL ? '0' : '1';
                auto it = inserts.find(mask);
                if (it == inserts.end()) {
                    std::string names, marks;
                    for (size_t i = 0; i < cols.size(); ++i) {
                        if (mask[i] == '0') continue;
                        names += (names.empty() ? "" : ", ") + quoteIdentifier(cols[i]);
                        marks += marks.empty() ? "?" : ", ?";
                    }
                    std::string sql = names.empty() ? "INSERT OR IGNORE INTO " + qtable + " DEFAULT VALUES"
                                                    : "INSERT OR IGNORE INTO " + qtable + " (" + names +
                                                          ") VALUES (" + marks + ")";
                    it = inserts.emplace(mask, Stmt(mainH, sql)).first;
                }
                Stmt& ins = it->second;
                // Slots count only the columns that are in the mask, so they can run behind i: in
                // "101" the third column goes to slot 2.
                int slot = 1;
                for (size_t i = 0; i < cols.size(); ++i) {
                    if (mask[i] == '0') continue;
                    // The id goes in as the key it was matched by.
                    int rc = i == idIndex ? sqlite3_bind_int64(ins.get(), slot++, id)
                                          : sqlite3_bind_value(ins.get(), slot++,
                                                               sqlite3_column_value(rows.get(), static_cast<int>(i)));
                    if (rc != SQLITE_OK) throw engine::Error(std::string("SQLite: ") + sqlite3_errstr(rc));
                }
                ins.run();
                // The statement stays in the map for the next row of the same shape, so it is made
                // ready for new bindings.
                ins.reset();
            }

            // Moved rather than copied, as the duplicated id values have a single owner.
            deletions.push_back(Pending{qtable, std::move(playerIds), std::move(newerIds)});
        }

        // A table that is empty in the newer catalogue has no kept ids, so all of the player's
        // rows with a whole id go.
        for (const auto& drop : deletions) drop.player.dropAllBut(mainH, drop.qtable, drop.newer);

        // Written last and in the same transaction, so the version rises only together with the
        // rows it stands for.
        storeVersionCode(mainH, code);
    });
}

void merge(Database* mainDB, Database* tempDB) {
    requireHandles(mainDB, tempDB);
    sqlite3* mainH = mainDB->handle();
    sqlite3* tempH = tempDB->handle();
    std::vector<std::string> mainTables = mergeTables(mainH);
    // As in slowMerge, a version code that cannot be used throws before anything is written.
    int64_t code = newerVersionCode(tempH);

    for (const auto& table : mergeTables(tempH)) {
        if (!contains(mainTables, table)) continue;
        std::vector<std::string> cols = tableColumns(tempH, table);
        if (!contains(cols, "id")) continue;
        const std::string qtable = quoteIdentifier(table);

        PlayerIds playerIds(mainH, qtable);
        std::unordered_set<int64_t> newerIds;
        std::string marks;
        // One mark per column of the newer table; three columns give "?, ?, ?".
        for (size_t i = 0; i < cols.size(); ++i) marks += i ? ", ?" : "?";

        inTransaction(mainH, [&] {
            // No column names are given, so values go in by position. Both tables need the same
            // columns in the same order; a different count fails to compile and throws.
            Stmt ins(mainH, "INSERT INTO " + qtable + " VALUES (" + marks + ")");
            Stmt rows(tempH, "SELECT * FROM " + qtable);
            int n = sqlite3_column_count(rows.get());
            int idIndex = -1;
            // cols was checked for "id" above, so the loop finds it and idIndex does not stay at
            // -1.
            for (int i = 0; i < n; ++i)
                if (std::string_view(sqlite3_column_name(rows.get(), i)) == "id") idIndex = i;
            while (rows.step()) {
                int64_t id = requireWholeId(sqlite3_column_value(rows.get(), idIndex), table);
                newerIds.insert(id);
                if (playerIds.has(id)) continue;
                for (int i = 0; i < n; ++i) {
                    if (sqlite3_column_type(rows.get(), i) == SQLITE_NULL) {
                        sqlite3_bind_null(ins.get(), i + 1);
                    } else {
                        // Values travel as text, and the affinity of the player's column turns
                        // them back, so '12' becomes 12 in an INTEGER column. The text is fetched
                        // before its byte count because the conversion can change the length.
                        const unsigned char* t = sqlite3_column_text(rows.get(), i);
                        sqlite3_bind_text(ins.get(), i + 1, reinterpret_cast<const char*>(t),
                                          sqlite3_column_bytes(rows.get(), i), SQLITE_TRANSIENT);
                    }
                }
                ins.run();
                ins.reset();
            }
        });
        // A second transaction, after the inserts are committed: if deleting fails, the new rows
        // stay and the outdated ones remain too.
        inTransaction(mainH, [&] { playerIds.dropAllBut(mainH, qtable, newerIds); });
    }
    // Reached only when no table threw. After a failure the tables done so far stay merged, but
    // the old version code remains.
    storeVersionCode(mainH, code);
}

}  // namespace SQLiteHelper

// Comes from the runtime's services and is not opened here. On a closed database execQuery returns
// no rows and execEach does nothing, while verify and the merges throw.
SQLiteHelper::Database& catalog() { return engine::runtime().service<SQLiteHelper::Database>(); }
