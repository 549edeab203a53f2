// Progress rows of the catalogue, read and written through ScanwordStorage
// over catalog() opened on a small fixture catalogue.
#include <gtest/gtest.h>

#include "Model/Scanword/ScanwordStorage.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"

namespace fs = std::filesystem;
using engine::Value;
namespace S = ScanwordStorage;

// Checks the reads and writes of puzzle progress against a real SQLite file, built anew for each
// test with puzzles 1 to 6 at version 1. A test changes rows through ScanwordStorage, or by raw
// SQL where it needs a state such as NULL, and then reads them back. The tests share the global
// catalog() handle and the runtime's virtual clock, so SetUp resets the runtime before it opens
// the file, and TearDown resets it again before the folder is deleted.
class ScanwordStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        // The fixed epoch makes stored moments exact: a write before the clock moves must give
        // 1700000000.
        engine::runtime().setEpochBase(1700000000);
        dir = fixture::freshDir("catalog-storage");
        ASSERT_TRUE(catalog().open((dir / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 6, 1);
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        fs::remove_all(dir);
    }
    void sql(const std::string& text, const engine::Array& params = {}) {
        SQLiteHelper::execQuery(catalog(), text, params);
    }
    Value row(int64_t id) { return S::getScanwordDataById(id); }

    fs::path dir;
};

TEST_F(ScanwordStorageTest, ProgressWritesTouchOnlyWhatTheyMayChange) {
    S::setSolvingStart(1);
    // Five seconds pass, so a second write that went through would leave 1700000005.
    engine::runtime().advance(5000);
    S::setSolvingStart(1);  // the first moment stays
    EXPECT_EQ(S::getSolvingStartTime(1), 1700000000);
    sql("UPDATE scanword SET solving_start = NULL WHERE id = 2");
    S::setSolvingStart(2);  // NULL is not 0: nothing written
    // A NULL column counts as absent from the row, which is how has() tells it from a stored 0.
    EXPECT_FALSE(row(2).has("solving_start"));

    struct Case {
        Value before;
        int64_t after;
    };
    // Only 0 and NULL become 1, while a puzzle begun at 40 or finished at 100 keeps its percent.
    // asInt(-1) turns a row left at NULL into -1, which matches no expected value.
    for (const Case& c : {Case{0, 1}, Case{Value(), 1}, Case{40, 40}, Case{100, 100}}) {
        sql("UPDATE scanword SET percent = ? WHERE id = 3", {c.before});
        S::trySetStatusFromOpenNewToBegan(3);
        EXPECT_EQ(row(3).get("percent").asInt(-1), c.after) << c.before.toString();
    }

    S::saveWords(4, "[1,2]");
    // Clearing the mark between two equal saves shows that the second one sets it again.
    sql("UPDATE scanword SET is_sync = NULL WHERE id = 4");
    S::saveWords(4, "[1,2]");  // unchanged text still marks the row for upload
    EXPECT_EQ(row(4).get("words_ids").asText(), "[1,2]");
    EXPECT_EQ(row(4).get("is_sync").asInt(-1), 0);
    // A row not marked for upload holds the text NULL here, not an SQL null, so it reads back as a
    // string.
    EXPECT_EQ(row(5).get("is_sync").asText(), "NULL");  // other rows untouched

    S::setScanwordStatusComplete(5);
    EXPECT_TRUE(S::isCompletedScanword(5));
    // One below 100 is already not complete.
    S::setPercentComplete(5, 99);
    EXPECT_FALSE(S::isCompletedScanword(5));
    S::setScanwordStatusOpen(5);
    EXPECT_EQ(S::getPercentComplete(5), 0);
    S::setMark(5, 4.5);
    EXPECT_DOUBLE_EQ(row(5).get("mark").asNumber(), 4.5);
    S::saveSolvingTime(5, 321);
    EXPECT_EQ(S::getSolvingTime(5), 321);
}

// A full disk or a data root that turned read-only: the player is told once
// per run, not at every letter, and nothing else breaks.
TEST_F(ScanwordStorageTest, AFailingProgressWriteIsToldOnce) {
    catalog().close();
    ASSERT_TRUE(catalog().open((dir / "catalog.db").string(), /*readOnly=*/true));
    S::saveWords(1, "[1]");
    S::saveSolvingTime(1, 5);
    S::setScanwordStatusComplete(2);
    // Three failing writes through three different functions still give a single alert.
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    const auto* alert = engine::native::topAlert();
    EXPECT_EQ(alert->title, "Ошибка");
    EXPECT_EQ(alert->message, "Не удалось сохранить прогресс");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Ок"});
    // The failed write of 5 left the old value, and reading goes on working on the read-only
    // handle.
    EXPECT_EQ(S::getSolvingTime(1), 0);
}

TEST_F(ScanwordStorageTest, MissingRowsAndNullsReadAsDefaults) {
    // The fixture's ids end at 6, so 99 is a row that does not exist.
    EXPECT_FALSE(S::isCompletedScanword(99));
    EXPECT_EQ(S::getScanwordPath(99), "");
    EXPECT_EQ(S::getScanwordName(99), "unknown");
    EXPECT_EQ(S::getSolvingTime(99), 0);
    EXPECT_EQ(S::getSolvingStartTime(99), 0);
    EXPECT_EQ(S::getPercentComplete(99), 0);
    EXPECT_TRUE(S::getScanwordDataById(99).isNull());
    EXPECT_TRUE(S::getScanwordDataByScanwordPath("nowhere/").isNull());
    sql("UPDATE scanword SET solving_time = NULL WHERE id = 1");
    EXPECT_EQ(S::getSolvingTime(1), 0);
    EXPECT_EQ(S::getScanwordName(1), "Сканворд 1");
    EXPECT_EQ(S::getScanwordPath(1), "issue1/1/");
}

TEST_F(ScanwordStorageTest, BestTimesAndCounts) {
    EXPECT_EQ(S::getBestSolvingTime(), 0);
    EXPECT_TRUE(S::getBestSolvingTimeScanword().isNull());
    EXPECT_EQ(S::getCountCompletedScanwords(), 0);

    // 2 and 3 complete (100 sorts after 90 as a number), 4 complete in 0 s,
    // 5 begun, 6 NULL after a reset.
    sql("UPDATE scanword SET percent = 100, solving_time = '90' WHERE id = 2");
    sql("UPDATE scanword SET percent = 100, solving_time = '100' WHERE id = 3");
    sql("UPDATE scanword SET percent = 100, solving_time = 0 WHERE id = 4");
    sql("UPDATE scanword SET percent = 40 WHERE id = 5");
    sql("UPDATE scanword SET percent = NULL, mark = NULL, comments_count = NULL WHERE id = 6");

    // Puzzle 4 has the smaller time of 0 but is passed over: a time of 0 is no candidate for the
    // best puzzle, although getBestSolvingTime below does take it into account.
    EXPECT_EQ(S::getBestSolvingTimeScanword().get("id").asInt(), 2);
    EXPECT_EQ(S::getBestSolvingTime(), 0);  // the smallest of all complete ones
    EXPECT_EQ(S::getCountCompletedScanwords(), 3);
    // Only the row at 40 counts as begun; those at 0, 100 and NULL do not.
    EXPECT_EQ(S::getCountBeganScanwords(), 1);
    // Of six rows only the one set to NULL drops out, so a row nobody has rated still counts.
    EXPECT_EQ(S::getCountMarksInDb(), 5);
    EXPECT_EQ(S::getCountCommentsInDb(), 5);

    S::setNotSyncStatus();
    // Rows with some progress are marked 0 for upload. Row 1 at percent 0 and row 6 at NULL must
    // stay unmarked, which shows as a value that is not a number.
    for (int64_t id : {2, 3, 4, 5}) EXPECT_EQ(row(id).get("is_sync").asInt(-1), 0) << id;
    for (int64_t id : {1, 6}) EXPECT_FALSE(row(id).get("is_sync").isNumber()) << id;
}

TEST_F(ScanwordStorageTest, QuotesInPathsAndNamesAreData) {
    const std::string path = "issue'1/o'brien\"/";
    sql("UPDATE scanword SET path = ?, name = ? WHERE id = 3", {path, "Д'Артаньян"});
    EXPECT_EQ(S::getScanwordDataByScanwordPath(path).get("id").asInt(), 3);
    EXPECT_EQ(S::getScanwordPath(3), path);
    EXPECT_EQ(S::getScanwordName(3), "Д'Артаньян");
    // The lookup compares the whole path, so a mere beginning of it finds nothing.
    EXPECT_TRUE(S::getScanwordDataByScanwordPath("issue'1/").isNull());
    EXPECT_EQ(S::getScanwordPathAll().size(), 6u);
    S::saveWords(3, "'); DROP TABLE scanword; --");
    EXPECT_EQ(S::getCountBeganScanwords(), 0);  // the table is still there
    EXPECT_EQ(row(3).get("words_ids").asText(), "'); DROP TABLE scanword; --");
}

TEST_F(ScanwordStorageTest, SeriesInIdOrderAndTheExitClosesTheCatalogue) {
    // Id 0 goes in after the fixture's own series, so a list in insertion order would put it last.
    sql("INSERT INTO series (id, name) VALUES (0, 'Нулевой')");
    engine::Array series = S::getSeriesList();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].get("id").asInt(), 0);

    // Suspending leaves the handle open for a return to the app; only the exit event closes it.
    engine::runtime().dispatchSystem("applicationSuspend");
    EXPECT_TRUE(catalog().isOpen());
    engine::runtime().dispatchSystem("applicationExit");
    EXPECT_FALSE(catalog().isOpen());
    EXPECT_FALSE(S::isCompletedScanword(1));  // reads on a closed handle answer defaults
}
