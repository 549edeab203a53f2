// Play timestamps: the summed running time and the two read-only helpers.
#include <gtest/gtest.h>

#include <ctime>

#include "Model/Settings/ConfigManager.h"
#include "Model/timeEvents.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "engine/system/Paths.h"
#include "engine/system/Preferences.h"
#include "engine/testing/Harness.h"

// The harness clock stands in for real time. Each update adds the whole time since the start, not
// the time since the last update: 90 s at the first, 150 s at the second, 240 s in the sum.
TEST(TimeEvents, SumsTheWholeRunAtEachSuspend) {
    engine::testing::Harness h;
    EXPECT_EQ(timeEvents::getSumTimeSessions(), 0);
    h.advance(90000);
    timeEvents::updateSumTimeSessions();
    EXPECT_NEAR(timeEvents::getSumTimeSessions(), 90000, 1);
    h.advance(60000);
    timeEvents::updateSumTimeSessions();
    EXPECT_NEAR(timeEvents::getSumTimeSessions(), 240000, 1) << "90 s + 150 s";
}

TEST(TimeEvents, BestSolvingTimeAndTheDateAdded) {
    engine::testing::Harness h;
    const auto docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    std::filesystem::create_directories(docs);
    ASSERT_TRUE(catalog().open(docs + "/catalog.db"));
    fixture::makeCatalog(catalog(), 3, 1);
    EXPECT_EQ(timeEvents::getBestSolvingTime(), 0);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 100, solving_time = 300 WHERE id = 1");
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 100, solving_time = 200 WHERE id = 2");
    // Puzzle 3 has the shortest time but is half solved, so its 10 must not count; the best is the
    // smaller of 300 and 200.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 50, solving_time = 10 WHERE id = 3");
    EXPECT_EQ(timeEvents::getBestSolvingTime(), 200);

    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. With tm_isdst at -1 mktime works
    // out daylight saving itself, and the expected value is midnight in the machine's local zone.
    std::tm midnight{};
    midnight.tm_year = 2024 - 1900;
    midnight.tm_mon = 2;
    midnight.tm_mday = 15;
    midnight.tm_isdst = -1;
    const int64_t expected = std::mktime(&midnight);
    EXPECT_EQ(timeEvents::convertUnixtimeToDate("2024-03-15 00:00:00"), expected);
    EXPECT_EQ(timeEvents::convertUnixtimeToDate("2024-03-15\t00:00:00"), expected);
    // A date without all three time fields gives 0, and so does one with all six numbers whose
    // year is too large for a 32-bit int.
    for (const char* bad : {"", "2024-03-15", "вчера", "2024-03-15 00:00", "99999999999-1-1 0:0:0"})
        EXPECT_EQ(timeEvents::convertUnixtimeToDate(bad), 0) << bad;

    EXPECT_EQ(timeEvents::getUserDateAdded(), 0) << "nobody signed in";
    ConfigManager::setUser(engine::Value::object({{"id", 5}, {"date_added", "2024-03-15 00:00:00"}}));
    EXPECT_EQ(timeEvents::getUserDateAdded(), expected);
}
