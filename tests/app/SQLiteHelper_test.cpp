/*
 * Checks the database helper on real files: running queries, adding columns and defaults, judging
 * whether a file is sound, setting SQLite's temp directory, and merging a newer catalogue into the
 * player's. Tests build catalogues in a fresh directory and read the outcome back through
 * execQuery. The merge suites are tables of SQL run on either side before a shared test body:
 * SlowMerge states the expected ids and version, SlowMergeFailure expects an error and an
 * unchanged player. A merge keeps the player's rows as they are, adds rows the player lacks and
 * drops rows gone from the newer catalogue.
 */
#include "SQLiteHelper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "app/CatalogFixture.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

using engine::Value;
using SQLiteHelper::Database;
using SQLiteHelper::execQuery;

namespace {

class SQLiteHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        dir = fixture::freshDir("sqlite");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Sorted by id, so expected lists must be ascending. asInt hides how an id is stored, which is
    // why one merge case checks typeof as well.
    std::vector<int64_t> ids(Database& db, const std::string& table = "scanword") {
        std::vector<int64_t> out;
        for (const auto& row : execQuery(db, "SELECT id FROM \"" + table + "\" ORDER BY id")) out.push_back(row.get("id").asInt());
        return out;
    }
    // at(0) throws on an empty version table, so callers need a row to be there.
    int64_t version(Database& db) { return execQuery(db, "SELECT code FROM version").at(0).get("code").asInt(); }

    std::filesystem::path dir;
};

TEST_F(SQLiteHelperTest, QueryRowsOmitNullsAndUseAliases) {
    Database db((dir / "a.db").string());
    fixture::makeCatalog(db, 3, 1);
    execQuery(db, "UPDATE scanword SET mark = NULL WHERE id = 2");

    auto rows = execQuery(db, "SELECT id, mark FROM scanword ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].has("mark"));
    // The index is the id minus 1 here, so rows[1] is id 2. A NULL column is absent from the row,
    // and has() is how to tell.
    EXPECT_FALSE(rows[1].has("mark"));

    auto count = execQuery(db, "SELECT count(*) AS cnt FROM scanword");
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].get("cnt"), Value(3));

    // A join naming two columns alike keeps the later one.
    auto joined = execQuery(db, "SELECT s.name, r.name FROM scanword s JOIN series r ON r.id = s.series_id LIMIT 1");
    EXPECT_EQ(joined[0].get("name"), Value("Выпуск 1"));

    // Values are bound, so a quote is data and not SQL.
    execQuery(db, "UPDATE scanword SET name = ? WHERE id = ?", {"x'); DROP TABLE scanword; --", 1});
    EXPECT_EQ(execQuery(db, "SELECT name FROM scanword WHERE id = 1")[0].get("name"), Value("x'); DROP TABLE scanword; --"));

    EXPECT_THROW(execQuery(db, "SELEC nothing"), engine::Error);
    EXPECT_THROW(execQuery(db, "SELECT ?", {1, 2}), engine::Error);
}

TEST_F(SQLiteHelperTest, AbsentOrClosedHandleGivesNoRows) {
    EXPECT_TRUE(execQuery(nullptr, "SELECT 1").empty());
    Database db((dir / "a.db").string());
    db.close();
    // A closed handle acts like nullptr: queries give no rows, while verify throws. That keeps a
    // database that is not open apart from a damaged one, for which verify answers false.
    EXPECT_TRUE(execQuery(db, "SELECT 1").empty());
    EXPECT_THROW(SQLiteHelper::verify(db), engine::Error);
    EXPECT_THROW(SQLiteHelper::verify(nullptr), engine::Error);
}

TEST_F(SQLiteHelperTest, ColumnPatchIsIdempotentAndTypesItsDefaults) {
    Database db((dir / "a.db").string());
    fixture::makeCatalog(db, 2, 1, /*patch=*/false);
    fixture::patchColumns(db);
    // The repeat must find its columns and leave them: the table stays at 14 columns, indexed 0 to
    // 13 in table_info.
    fixture::patchColumns(db);
    auto cols = execQuery(db, "PRAGMA table_info(scanword)");
    EXPECT_EQ(cols.size(), 14u);
    EXPECT_EQ(cols[6].get("name"), Value("mark"));
    EXPECT_EQ(cols[13].get("name"), Value("is_deleted"));

    auto row = execQuery(db, "SELECT percent, mark, words_ids, is_sync, typeof(mark) AS tm FROM scanword WHERE id = 1")[0];
    // The column's type governs how a default is stored: percent comes back as an integer, mark as
    // a real.
    EXPECT_TRUE(row.get("percent").isInteger());
    EXPECT_EQ(row.get("percent"), Value(0));
    EXPECT_EQ(row.get("tm"), Value("real"));
    EXPECT_EQ(row.get("words_ids"), Value(""));
    EXPECT_EQ(row.get("is_sync"), Value("NULL"));  // the text, not SQL NULL
    EXPECT_TRUE(SQLiteHelper::dbColumnExists(db, "scanword", "is_deleted"));
    EXPECT_FALSE(SQLiteHelper::dbColumnExists(db, "scanword", "nope"));

    // Names and defaults are quoted, so odd ones cannot break out of the statement.
    SQLiteHelper::tryAddColumn(db, "scanword", "odd\"col`x", "TEXT", "it's");
    // In the query the name's own quote is doubled, as SQL asks within a quoted identifier, so
    // "odd""col`x" names the column odd"col`x.
    auto odd = execQuery(db, "SELECT \"odd\"\"col`x\" AS v FROM scanword WHERE id = 1")[0];
    EXPECT_EQ(odd.get("v"), Value("it's"));
    // A type cannot be quoted like a name or a value, so one that holds more than a type is
    // refused; the two ids below show that the table survived.
    EXPECT_THROW(SQLiteHelper::tryAddColumn(db, "scanword", "c", "TEXT; DROP TABLE scanword", ""), engine::Error);
    EXPECT_EQ(ids(db).size(), 2u);
}

// A patch that does not take is an error, never a silent skip: the app would
// read a column that is not there.
TEST_F(SQLiteHelperTest, ColumnPatchThatCannotTakeThrows) {
    {
        Database db((dir / "a.db").string());
        fixture::makeCatalog(db, 2, 1, /*patch=*/false);
        // SQLite cannot add a column to a virtual table, which gives a patch that must fail
        // although its table exists.
        execQuery(db, "CREATE VIRTUAL TABLE v USING fts4(id)");
    }
    Database db((dir / "a.db").string());
    EXPECT_THROW(SQLiteHelper::tryAddColumn(db, "v", "percent", "INTEGER", "0"), engine::Error);
    EXPECT_THROW(SQLiteHelper::tryAddColumn(db, "absent", "percent", "INTEGER", "0"), engine::Error);
    Database readOnly((dir / "a.db").string(), /*readOnly=*/true);
    EXPECT_THROW(SQLiteHelper::tryAddColumn(readOnly, "scanword", "percent", "INTEGER", "0"), engine::Error);
    // A column already there under another case is the same column.
    execQuery(db, "ALTER TABLE scanword ADD COLUMN \"PERCENT\" INTEGER");
    EXPECT_NO_THROW(SQLiteHelper::tryAddColumn(db, "scanword", "percent", "INTEGER", "0"));
    // SQLite compares column names without regard to case, dbColumnExists compares them exactly:
    // "PERCENT" is there, yet "percent" is reported missing. tryAddColumn accepts the existing
    // column, so it cannot lean on that answer alone.
    EXPECT_FALSE(SQLiteHelper::dbColumnExists(db, "scanword", "percent"));
}

TEST_F(SQLiteHelperTest, SetDefaultFillsOnlySqlNulls) {
    Database db((dir / "a.db").string());
    fixture::makeCatalog(db, 3, 1);
    execQuery(db, "UPDATE scanword SET is_sync = NULL WHERE id = 1");
    execQuery(db, "UPDATE scanword SET is_sync = 0 WHERE id = 2");
    // Row 1 holds SQL NULL and gets 5. Row 2 holds 0 and row 3 the text "NULL" it was created
    // with; both are values and stay.
    SQLiteHelper::trySetDefault(db, "scanword", "is_sync", "5");
    auto rows = execQuery(db, "SELECT is_sync FROM scanword ORDER BY id");
    EXPECT_EQ(rows[0].get("is_sync"), Value(5));
    EXPECT_EQ(rows[1].get("is_sync"), Value(0));
    EXPECT_EQ(rows[2].get("is_sync"), Value("NULL"));
}

TEST_F(SQLiteHelperTest, VerifyRefusesNonDatabasesAndDamagedPages) {
    std::string good = (dir / "good.db").string();
    {
        Database db(good);
        // Enough rows to spread over many pages, so that the damage below hits table data. The
        // scope ends before the file is copied, so this connection is gone by then.
        fixture::makeCatalog(db, 3000, 1);
    }
    Database healthy(good);
    EXPECT_TRUE(SQLiteHelper::verify(healthy));

    std::string text = (dir / "text.db").string();
    std::ofstream(text) << "this is not a database, just some text that is long enough to look like a header";
    // SQLite reads the header on first use, so opening the text file succeeds and it is verify
    // that finds out.
    Database notDb(text);
    EXPECT_FALSE(SQLiteHelper::verify(notDb));

    // A header that reads fine over a table page filled with garbage.
    std::string damaged = (dir / "damaged.db").string();
    std::filesystem::copy_file(good, damaged);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // The garbage covers bytes 12288 to 28671, which is pages 4 to 7 at a page size of 4096;
        // the header in page 1 stays readable.
        f.seekp(4096 * 3);
        std::string junk(4096 * 4, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Database broken(damaged);
    EXPECT_FALSE(SQLiteHelper::verify(broken));
}

TEST_F(SQLiteHelperTest, TempDirectoryArgumentsAreChecked) {
    EXPECT_THROW(
        {
            try {
                SQLiteHelper::setTempDirectory(std::nullopt, engine::system::BaseDir::Temporary);
            } catch (const engine::Error& e) {
                EXPECT_STREQ(e.what(), "bad argument #1 to 'setTempDirectory' (string expected, got no value)");
                // Rethrown so that the EXPECT_THROW around it sees the type after the text was
                // compared; with no exception at all that outer check fails.
                throw;
            }
        },
        engine::Error);
    EXPECT_THROW(SQLiteHelper::setTempDirectory(std::string("sqlite"), std::nullopt), engine::Error);
    // Moves the data root into the test's directory first, as the Temporary base resolves beneath
    // it, to its tmp folder.
    engine::system::setDataRoot(dir.string());
    SQLiteHelper::setTempDirectory(std::string("sqlite"), engine::system::BaseDir::Temporary);
    EXPECT_EQ(std::string(sqlite3_temp_directory), dir.string() + "/tmp/sqlite");
}

// One merge scenario. Either SQL string may be empty, which skips it, and check may be null. The
// name becomes part of the gtest name, so it must be unique and hold just letters, digits and
// underscores.
struct MergeCase {
    const char* name;
    const char* playerSql;  // run on the player's catalogue before the merge
    const char* newerSql;   // run on the newer catalogue before the merge
    std::vector<int64_t> ids;
    // The newer catalogue's code, 4 as the test builds it, or 0 if its version table is empty.
    int64_t version;
    std::function<void(Database&)> check;
};

// gtest finds this overload by argument-dependent lookup, so it has to sit in the type's
// namespace; reports then show the case name instead of raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class SlowMerge : public SQLiteHelperTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(SlowMerge, KeepsPlayerRowsAddsNewDropsGone) {
    const MergeCase& c = GetParam();
    Database player((dir / "catalog.db").string());
    Database newer((dir / "new.db").string());
    fixture::makeCatalog(player, 10, 3);
    fixture::makeCatalog(newer, 10, 4);
    execQuery(player, "UPDATE scanword SET percent = 50, words_ids = '[1,2]', is_sync = 0, mark = 4 WHERE id = 3");
    if (*c.playerSql) execQuery(player, c.playerSql);
    if (*c.newerSql) execQuery(newer, c.newerSql);

    SQLiteHelper::slowMerge(&player, &newer);

    EXPECT_EQ(ids(player), c.ids);
    EXPECT_EQ(version(player), c.version);
    if (c.check) c.check(player);
    // Autocommit is on when no transaction is open, so the merge has finished its own.
    EXPECT_TRUE(sqlite3_get_autocommit(player.handle()));
}

// Gives from to to inclusive, minus without, then extra appended unsorted: range(1, 10, {41, 42},
// {7}) is 1 to 6, 8, 9, 10, 41, 42. To match the ordered ids, extra must be ascending and lie
// above to.
std::vector<int64_t> range(int from, int to, std::vector<int64_t> extra = {}, std::vector<int64_t> without = {}) {
    std::vector<int64_t> out;
    for (int i = from; i <= to; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(i);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// at(0) throws when the id is gone, so looking a row up also proves that it exists.
Value row(Database& db, int id) { return execQuery(db, "SELECT * FROM scanword WHERE id = ?", {id}).at(0); }

// Cases without a check rest on ids and version alone. A player with no version row must gain one,
// which an UPDATE by itself would not do. An empty newer scanword empties the player's, as absence
// there means removal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowMerge,
    ::testing::Values(
        MergeCase{"AddsAndDrops", "",
                  "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (41, 'a', 'issue2/41/', 'c.jpg', 1),"
                  " (42, 'b', 'issue2/42/', 'c.jpg', 1); DELETE FROM scanword WHERE id = 7;",
                  range(1, 10, {41, 42}, {7}), 4,
                  [](Database& db) {
                      Value kept = row(db, 3);
                      EXPECT_EQ(kept.get("percent"), Value(50));
                      EXPECT_EQ(kept.get("words_ids"), Value("[1,2]"));
                      EXPECT_EQ(kept.get("is_sync"), Value(0));
                      Value added = row(db, 41);
                      EXPECT_EQ(added.get("percent"), Value(0));
                      EXPECT_EQ(added.get("is_sync"), Value("NULL"));
                      EXPECT_EQ(added.get("path"), Value("issue2/41/"));
                  }},
        MergeCase{"MissingVersionRowIsWritten", "DELETE FROM version", "", range(1, 10), 4, nullptr},
        MergeCase{"ServerChangesToKeptRowsDoNotArrive", "", "UPDATE scanword SET name = 'new', percent = 99 WHERE id = 3",
                  range(1, 10), 4,
                  [](Database& db) {
                      EXPECT_EQ(row(db, 3).get("name"), Value("Сканворд 3"));
                      EXPECT_EQ(row(db, 3).get("percent"), Value(50));
                  }},
        MergeCase{"EmptyVersionGivesZero", "", "DELETE FROM version", range(1, 10), 0, nullptr},
        MergeCase{"NullColumnTakesPlayersDefault", "",
                  "INSERT INTO scanword (id, name, path, cover, series_id, percent) VALUES (43, 'n', 'p/', NULL, 1, NULL),"
                  " (44, 'm', 'q/', 'c44.jpg', 1, 7)",
                  range(1, 10, {43, 44}), 4,
                  [](Database& db) {
                      // A NULL on the newer side does not displace a default: percent falls back
                      // to the player's 0, while cover has none and stays NULL. Values that are
                      // there, as in row 44, are copied.
                      EXPECT_FALSE(row(db, 43).has("cover"));
                      EXPECT_EQ(row(db, 43).get("percent"), Value(0));
                      EXPECT_EQ(row(db, 44).get("cover"), Value("c44.jpg"));
                      EXPECT_EQ(row(db, 44).get("percent"), Value(7));
                  }},
        MergeCase{"QuotesAreCopiedUnchanged", "",
                  "INSERT INTO scanword (id, name, path, series_id) VALUES (45, 'Д''Артаньян \"x\"', 'a''b/', 1)",
                  range(1, 10, {45}), 4,
                  [](Database& db) {
                      EXPECT_EQ(row(db, 45).get("name"), Value("Д'Артаньян \"x\""));
                      EXPECT_EQ(row(db, 45).get("path"), Value("a'b/"));
                  }},
        MergeCase{"EmptyNewerTableEmptiesPlayers", "", "DELETE FROM scanword", {}, 4, nullptr},
        MergeCase{"ColumnsThePlayerLacksAreLeftOut", "",
                  "ALTER TABLE scanword ADD COLUMN extra TEXT; INSERT INTO scanword (id, name, extra) VALUES (46, 'e', 'x')",
                  range(1, 10, {46}), 4,
                  [](Database& db) { EXPECT_FALSE(SQLiteHelper::dbColumnExists(db, "scanword", "extra")); }},
        MergeCase{"TablesThePlayerLacksAreSkipped", "", "CREATE TABLE promo (id INTEGER); INSERT INTO promo VALUES (1)",
                  range(1, 10), 4,
                  [](Database& db) {
                      EXPECT_TRUE(execQuery(db, "SELECT name FROM sqlite_master WHERE name = 'promo'").empty());
                  }},
        // A newer catalogue whose ids are stored as text or real: "5001" and
        // 5001.0 are the player's 5001, so the row and its progress stay.
        MergeCase{"IdsAsTextRealAndInteger", "",
                  "CREATE TABLE loose (id, name, path, series_id);"
                  "INSERT INTO loose SELECT CASE WHEN id % 3 = 0 THEN CAST(id AS TEXT) WHEN id % 3 = 1 THEN id * 1.0"
                  " ELSE id END, name, path, series_id FROM scanword;"
                  "INSERT INTO loose VALUES (' 41', 'n', 'issue2/41/', 1), (42.0, 'm', 'issue2/42/', 1);"
                  "DELETE FROM loose WHERE id = 7.0; DROP TABLE scanword; ALTER TABLE loose RENAME TO scanword;",
                  range(1, 10, {41, 42}, {7}), 4,
                  [](Database& db) {
                      // The newer id 3 is the text '3', since 3 % 3 is 0, and still finds the
                      // player's row. 7 % 3 is 1, so 7 was stored as 7.0 before it was deleted.
                      EXPECT_EQ(row(db, 3).get("percent"), Value(50));
                      EXPECT_EQ(row(db, 3).get("words_ids"), Value("[1,2]"));
                      EXPECT_EQ(execQuery(db, "SELECT typeof(id) AS t FROM scanword WHERE id = 41").at(0).get("t"),
                                Value("integer"));
                  }},
        MergeCase{"HostileTableAndColumnNames",
                  "CREATE TABLE \"x\"\"; DROP TABLE scanword; --\" (id INTEGER PRIMARY KEY, \"c'o\"\"l\" TEXT);"
                  "INSERT INTO \"x\"\"; DROP TABLE scanword; --\" VALUES (1, 'old'), (2, 'gone');",
                  "CREATE TABLE \"x\"\"; DROP TABLE scanword; --\" (id INTEGER PRIMARY KEY, \"c'o\"\"l\" TEXT);"
                  "INSERT INTO \"x\"\"; DROP TABLE scanword; --\" VALUES (1, 'changed'), (3, 'new');",
                  range(1, 10), 4,
                  [](Database& db) {
                      // The table is named x"; DROP TABLE scanword; -- and is merged by the same
                      // rules as scanword: 1 keeps 'old', 2 is dropped, 3 is added. That scanword
                      // still holds ids 1 to 10 shows the name was not run as SQL.
                      auto rows = execQuery(db, "SELECT id, \"c'o\"\"l\" AS v FROM \"x\"\"; DROP TABLE scanword; --\" ORDER BY id");
                      ASSERT_EQ(rows.size(), 2u);
                      EXPECT_EQ(rows[0].get("v"), Value("old"));
                      EXPECT_EQ(rows[1].get("id"), Value(3));
                      EXPECT_EQ(rows[1].get("v"), Value("new"));
                  }}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// No expected result is stored, because the cases share one: an error, the player's ten rows and
// its version as before.
struct FailCase {
    const char* name;
    const char* playerSql;
    const char* newerSql;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SlowMergeFailure : public SQLiteHelperTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SlowMergeFailure, LeavesRowsAndVersionUnchanged) {
    const FailCase& c = GetParam();
    Database player((dir / "catalog.db").string());
    Database newer((dir / "new.db").string());
    fixture::makeCatalog(player, 10, 3);
    fixture::makeCatalog(newer, 10, 4);
    // Gives the merge one row to add and one to drop, so a half-done merge would show as 41
    // present or 2 missing.
    execQuery(newer, "INSERT INTO scanword (id, name, series_id) VALUES (41, 'bad', 1); DELETE FROM scanword WHERE id = 2");
    if (*c.playerSql) execQuery(player, c.playerSql);
    if (*c.newerSql) execQuery(newer, c.newerSql);

    EXPECT_THROW(SQLiteHelper::slowMerge(&player, &newer), engine::Error);

    EXPECT_EQ(ids(player), range(1, 10));
    // That case drops the player's version table, so version() would throw; the prefix of the name
    // is what switches the check off.
    if (!std::string(c.name).starts_with("NoVersion")) {
        EXPECT_EQ(version(player), 3);
    }
    // No transaction is left open: a later write commits and is seen by another connection.
    EXPECT_TRUE(sqlite3_get_autocommit(player.handle()));
    execQuery(player, "UPDATE scanword SET percent = 9 WHERE id = 1");
    Database other((dir / "catalog.db").string());
    EXPECT_EQ(execQuery(other, "SELECT percent FROM scanword WHERE id = 1")[0].get("percent"), Value(9));
}

// The newer scanword table without an integer key, so any value fits its ids.
#define LOOSE "CREATE TABLE loose (id, name, path, series_id); INSERT INTO loose SELECT id, name, path, series_id FROM scanword;" \
    "DROP TABLE scanword; ALTER TABLE loose RENAME TO scanword;"

// The two triggers stop the merge at its insert of 41 and at its delete of 2. LOOSE stands first
// in its cases because the literal after it is joined to the same string and runs on the rebuilt
// table. 1e30 lies beyond 2^63 - 1, about 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowMergeFailure,
    ::testing::Values(
        FailCase{"InsertRefused",
                 "CREATE TRIGGER no_bad BEFORE INSERT ON scanword WHEN NEW.name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                 ""},
        FailCase{"DeleteRefused",
                 "CREATE TRIGGER keep BEFORE DELETE ON scanword BEGIN SELECT RAISE(ABORT, 'kept'); END", ""},
        // Ids that are no whole number match no player's row: the update is refused.
        FailCase{"TextId", "", LOOSE "UPDATE scanword SET id = 'abc' WHERE id = 5"},
        FailCase{"FractionalId", "", LOOSE "UPDATE scanword SET id = 5.5 WHERE id = 5"},
        FailCase{"HugeId", "", LOOSE "UPDATE scanword SET id = 1e30 WHERE id = 5"},
        FailCase{"BlobId", "", LOOSE "UPDATE scanword SET id = x'05' WHERE id = 5"},
        FailCase{"NullId", "", LOOSE "UPDATE scanword SET id = NULL WHERE id = 5"},
        // A version code that is no whole number in range would pin the
        // player's version (at 2^63 - 1 or 0): refused with the update.
        FailCase{"VersionCodeTooLarge", "", "UPDATE version SET code = '99999999999999999999'"},
        FailCase{"VersionCodeText", "", "UPDATE version SET code = 'v5'"},
        FailCase{"VersionCodeFraction", "", "UPDATE version SET code = 4.5"},
        FailCase{"NoVersionTableInPlayers", "DROP TABLE version", ""},
        FailCase{"NewerVersionUnreadable", "", "DROP TABLE version"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST_F(SQLiteHelperTest, MergeNeedsBothHandles) {
    Database player((dir / "catalog.db").string());
    // Default-constructed with no file behind it, this handle counts as missing just like nullptr.
    Database closed;
    try {
        SQLiteHelper::slowMerge(nullptr, &player);
        FAIL();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR: mainDB is required");
    }
    try {
        SQLiteHelper::slowMerge(&player, &closed);
        FAIL();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR: tempDB is required");
    }
}

TEST_F(SQLiteHelperTest, OlderMergeGivesTheSameOutcome) {
    Database player((dir / "catalog.db").string());
    Database newer((dir / "new.db").string());
    fixture::makeCatalog(player, 10, 3);
    fixture::makeCatalog(newer, 10, 4);
    execQuery(player, "UPDATE scanword SET percent = 50 WHERE id = 3");
    execQuery(newer, "INSERT INTO scanword (id, name, path, series_id) VALUES (41, 'a''b', 'p/', 1); DELETE FROM scanword WHERE id = 7");
    // Held to the same rules as slowMerge: 3 keeps its 50, 7 goes and 41 comes. Its name is
    // written a''b in SQL and must arrive as a'b.
    SQLiteHelper::merge(&player, &newer);
    EXPECT_EQ(ids(player), range(1, 10, {41}, {7}));
    EXPECT_EQ(row(player, 3).get("percent"), Value(50));
    EXPECT_EQ(row(player, 41).get("name"), Value("a'b"));
    EXPECT_EQ(version(player), 4);
}

}  // namespace
