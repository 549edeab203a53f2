/*
 * Checks the settings store: values held in static memory by ConfigManager and kept in config.json
 * under Documents. Each test gets a fresh data root and calls load before reading, since the
 * static values outlive a test. The first fixture covers defaults, wrong kinds, range ends, and
 * which calls write the file and which change memory alone. The second adds a catalogue and puzzle
 * folders, then signs players in through setUser to see when progress is wiped. There the order
 * matters: the wipe depends on the id left by an earlier sign-in.
 */
#include "Model/Settings/ConfigManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

using engine::Value;
namespace fs = std::filesystem;

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        root = fixture::freshDir("config");
        // The data root must be set first, because the Documents path on the next line is derived
        // from it.
        engine::system::setDataRoot(root.string());
        docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        fs::remove_all(root);
    }
    void writeConfig(const std::string& text) { std::ofstream(docs + "/config.json", std::ios::binary) << text; }
    // Needs config.json to exist, since the optional is dereferenced unchecked; text that does not
    // parse comes back as a null value.
    Value readConfig() { return Value::parse(*engine::system::readFile(docs + "/config.json")).value_or(Value()); }

    fs::path root;
    std::string docs;
};

TEST_F(ConfigManagerTest, MissingOrBrokenFileGivesEveryDefault) {
    // A null pointer stands for no file at all. The others are empty or cut-off text, and valid
    // JSON whose top level is not an object; each must give the same defaults.
    const char* files[] = {nullptr, "", "{", "[1, 2]", "null", "\"text\"",
                           // a write torn half-way
                           "{\n  \"rating\": 5,\n  \"hints\": {\n    \"cou"};
    for (const char* text : files) {
        SCOPED_TRACE(text ? text : "(no file)");
        // Removes what the row before left, so the no-file case really has none.
        fs::remove(docs + "/config.json");
        if (text) writeConfig(text);
        ConfigManager::load();
        EXPECT_EQ(ConfigManager::getHints(), 20);
        EXPECT_EQ(ConfigManager::getReward(), 0);
        EXPECT_EQ(ConfigManager::getScore(), 0);
        EXPECT_EQ(ConfigManager::getFilter(), "all");
        EXPECT_EQ(ConfigManager::getLastTimeSync(), -1);
        EXPECT_EQ(ConfigManager::getKeyboard(), 1);
        EXPECT_EQ(ConfigManager::getSound(), 0);
        EXPECT_EQ(ConfigManager::getWideKeyboard(), 1);
        EXPECT_EQ(ConfigManager::getAppleId(), "");
        EXPECT_EQ(ConfigManager::getlastUserId(), Value(-1));
        EXPECT_EQ(ConfigManager::getUser(), Value::object());
    }
    // The next save writes a complete file over the broken one.
    ConfigManager::setSound(1);
    // setSound writes the file by itself, and it writes the full set: hints and suggestion appear
    // with their defaults though nobody set them.
    Value saved = readConfig();
    EXPECT_EQ(saved.get("sound"), Value(1));
    EXPECT_EQ(saved.get("hints").get("count"), Value(20));
    EXPECT_EQ(saved.get("suggestion"), Value(1));
}

TEST_F(ConfigManagerTest, WrongKindsCountAsAbsent) {
    struct Case {
        const char* file;
        // Run after load; it needs no captures, as the getters are static.
        std::function<void()> check;
    };
    // A value of the wrong kind falls back to its own default and leaves its neighbours alone:
    // "hints": 5 gives 20 hints while rating 7 is kept. Text counts only if it is wholly an
    // integer that fits: "-2" is taken, but "3 ", "1e3", "+5" and a 20-digit number are not. The
    // user record is filtered field by field, so an object as id and an array as hash go while the
    // name stays.
    const Case cases[] = {
        {R"({"hints": {"count": 3}})", [] {
             EXPECT_EQ(ConfigManager::getHints(), 3);
             EXPECT_EQ(ConfigManager::getReward(), 0);
             EXPECT_EQ(ConfigManager::getFilter(), "all");
         }},
        {R"({"hints": 5, "rating": 7})", [] {
             EXPECT_EQ(ConfigManager::getHints(), 20);
             EXPECT_EQ(ConfigManager::getScore(), 7);
         }},
        // Text that is strictly a whole number counts (the settings sync may send it so).
        {R"({"hints": {"count": "3", "unixtime": [1]}})", [] {
             EXPECT_EQ(ConfigManager::getHints(), 3);
             EXPECT_EQ(ConfigManager::getLastRewardTime(), 0);
         }},
        {R"({"rating": "150", "solved": "-2", "hints": {"count": "3 ", "reward": "1e3"}})", [] {
             EXPECT_EQ(ConfigManager::getScore(), 150);
             EXPECT_EQ(ConfigManager::getSolved(), -2);
             EXPECT_EQ(ConfigManager::getHints(), 20);
             EXPECT_EQ(ConfigManager::getReward(), 0);
         }},
        {R"({"rating": "+5", "solved": "99999999999999999999"})", [] {
             EXPECT_EQ(ConfigManager::getScore(), 0);
             EXPECT_EQ(ConfigManager::getSolved(), 0);
         }},
        {R"({"user": "bob", "last_user_id": true})", [] {
             EXPECT_EQ(ConfigManager::getUser(), Value::object());
             EXPECT_EQ(ConfigManager::getlastUserId(), Value(-1));
         }},
        {R"({"user": {"id": {"x": 1}, "name": "Оля", "hash": ["h"]}})", [] {
             EXPECT_EQ(ConfigManager::getUser(), Value::object({{"name", "Оля"}}));
         }},
        {R"({"rating": "10", "filter": 3, "sound": null, "keyboard": 2})", [] {
             EXPECT_EQ(ConfigManager::getScore(), 10);
             EXPECT_EQ(ConfigManager::getFilter(), "all");
             EXPECT_EQ(ConfigManager::getSound(), 0);
             EXPECT_EQ(ConfigManager::getKeyboard(), 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeConfig(c.file);
        ConfigManager::load();
        c.check();
    }
}

TEST_F(ConfigManagerTest, CountersStopAtTheEndsOfTheirRange) {
    // Starts each counter at an end of the 64-bit range, where plain addition would overflow,
    // which is undefined for signed integers.
    writeConfig(R"({"rating": 9223372036854775807, "hints": {"count": -9223372036854775808, "reward": 9223372036854775807}})");
    ConfigManager::load();
    ConfigManager::addScore(10);
    EXPECT_EQ(ConfigManager::getScore(), INT64_MAX);
    // The clamped score is an ordinary value again: the 10 that did not fit is forgotten, so
    // taking 5 gives exactly INT64_MAX - 5.
    ConfigManager::addScore(-5);
    EXPECT_EQ(ConfigManager::getScore(), INT64_MAX - 5);
    ConfigManager::useHint();
    EXPECT_EQ(ConfigManager::getHints(), INT64_MIN);
    // Adding the lowest value to the lowest value must also stay at that end and not wrap round to
    // 0.
    ConfigManager::addHints(INT64_MIN);
    EXPECT_EQ(ConfigManager::getHints(), INT64_MIN);
    // Reward counts upwards on use, unlike hints, so its upper end is the one to test.
    ConfigManager::useReward();
    EXPECT_EQ(ConfigManager::getReward(), INT64_MAX);
}

TEST_F(ConfigManagerTest, MemoryOnlyCountersAreLostByLoad) {
    ConfigManager::load();
    ConfigManager::addHints(5);
    EXPECT_EQ(ConfigManager::getHints(), 25);
    // addHints touched memory only, so reading the file again brings 25 back to 20.
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getHints(), 20);

    ConfigManager::useHint();
    ConfigManager::useReward();
    // This makes the two changes last: 20 - 1 hints and 0 + 1 reward survive the next load.
    ConfigManager::save();
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getHints(), 19);
    EXPECT_EQ(ConfigManager::getReward(), 1);
    // The reward time comes from the runtime's clock and is stored in the file too.
    EXPECT_EQ(ConfigManager::getLastRewardTime(), engine::runtime().epochSeconds());

    ConfigManager::addScore(3);
    ConfigManager::resetConfig();
    ConfigManager::load();
    // A reset is not the same as a missing file: hints become 0, not the default 20, while
    // keyboard returns to 1. The reset is written at once, as the load above already sees it.
    EXPECT_EQ(ConfigManager::getHints(), 0);
    EXPECT_EQ(ConfigManager::getScore(), 0);
    EXPECT_EQ(ConfigManager::getKeyboard(), 1);
}

TEST_F(ConfigManagerTest, ForeignTableIsWrittenButNotHeld) {
    ConfigManager::load();
    ConfigManager::addScore(4);
    // Given a table, save writes that table and leaves the held values alone, so the score reads 4
    // until load takes 99 from the file.
    ConfigManager::save(Value::object({{"rating", 99}, {"filter", "new"}}));
    EXPECT_EQ(ConfigManager::getScore(), 4);
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getScore(), 99);
    EXPECT_EQ(ConfigManager::getFilter(), "new");
    // The table had no hints, so after load they fall back to the default.
    EXPECT_EQ(ConfigManager::getHints(), 20);
}

TEST_F(ConfigManagerTest, SaveIsAtomicAndOwnerOnly) {
    ConfigManager::load();
    // No save call is needed: setUser writes the file itself.
    ConfigManager::setUser(Value::object({{"id", 5}, {"hash", "secret"}}));
    struct stat st {};
    ASSERT_EQ(::stat((docs + "/config.json").c_str(), &st), 0);
    // The mask keeps the permission bits alone. Only the owner may read or write, since the file
    // holds the user's hash.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // Only the file itself: no temporary left beside it.
    auto entries = engine::system::listDir(docs);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1u);
    EXPECT_EQ(readConfig().get("user").get("hash"), Value("secret"));
}

TEST_F(ConfigManagerTest, OptionsByTheSettingsScreensIds) {
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getOption("PopupPercent"), Value(0));
    EXPECT_TRUE(ConfigManager::setOption("PopupPercent", 1));
    EXPECT_TRUE(ConfigManager::setOption("Keyboard", 2));
    // An unknown id is answered with false, not with an exception.
    EXPECT_FALSE(ConfigManager::setOption("NoSuchOption", 1));
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getPopupPercent(), 1);
    EXPECT_EQ(ConfigManager::getKeyboard(), 2);
    // The screen's id and the file's key differ: PopupPercent is stored as "percent".
    EXPECT_EQ(readConfig().get("percent"), Value(1));
}

// A catalogue with begun and untouched puzzles, each folder holding its files.
class ConfigWipeTest : public ConfigManagerTest {
protected:
    void SetUp() override {
        ConfigManagerTest::SetUp();
        ASSERT_TRUE(catalog().open(docs + "/catalog.db"));
        fixture::makeCatalog(catalog(), 4, 1);
        // Row 1 stays untouched, row 2 is half done, row 3 is finished, and row 4 is begun but has
        // a path that climbs out of the puzzle directory. Mark and comments count are set on row 2
        // to show that a wipe leaves them.
        SQLiteHelper::execQuery(catalog(),
                                "UPDATE scanword SET percent = 50, solving_time = 30, solving_start = 1000,"
                                " is_sync = 0, words_ids = '[1]', mark = 3, comments_count = 2 WHERE id = 2;"
                                "UPDATE scanword SET percent = 100, words_ids = '[1,2]' WHERE id = 3;"
                                "UPDATE scanword SET percent = 40, path = '../outside/' WHERE id = 4;");
        for (int id = 1; id <= 3; ++id) {
            std::string dir = docs + "/issue1/" + std::to_string(id);
            fs::create_directories(dir);
            for (const char* f : {"save_v2", "save", "data.json"}) std::ofstream(dir + "/" + f) << "x";
        }
        fs::create_directories(root / "outside");
        std::ofstream(root / "outside" / "save_v2") << "not ours";
        ConfigManager::load();
        // Neither call writes the file, so these values live in memory: 23 hints and a score of
        // 12, which the wipe must not touch.
        ConfigManager::addHints(3);
        ConfigManager::addScore(12);
    }
    bool has(int id, const char* file) { return fs::exists(docs + "/issue1/" + std::to_string(id) + "/" + file); }
};

TEST_F(ConfigWipeTest, NewPlayerWipesTheLastPlayersProgress) {
    struct Case {
        const char* name;
        Value lastId;  // set by an earlier sign-in, null for none
        Value record;
        bool wipes;
        Value lastAfter;
    };
    // Ids are compared by what they say, so 7 and "7" are one player and nothing is wiped. Signing
    // out sends an empty record and leaves the last id, so it does not count as a change of
    // player.
    const Case cases[] = {
        {"FirstSignIn", Value(), Value::object({{"id", 7}}), false, 7},
        {"SamePlayer", 7, Value::object({{"id", 7}}), false, 7},
        {"SamePlayerAsText", 7, Value::object({{"id", "7"}}), false, "7"},
        {"SignOut", 7, Value::object(), false, 7},
        {"OtherPlayer", 7, Value::object({{"id", 8}, {"name", "Ира"}}), true, 8},
        {"OtherPlayerAsText", "7", Value::object({{"id", "8"}}), true, "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework ran SetUp once before the test; running it again for each row rebuilds the
        // files and the table that an earlier row may have wiped.
        SetUp();
        if (!c.lastId.isNull()) ConfigManager::setUser(Value::object({{"id", c.lastId}}));
        // Shows that the earlier sign-in wiped nothing, so a later loss is due to the second
        // setUser.
        ASSERT_TRUE(has(2, "save_v2"));

        ConfigManager::setUser(c.record);

        EXPECT_EQ(ConfigManager::getlastUserId(), c.lastAfter);
        // The id keeps the kind it arrived in: after "SamePlayerAsText" it must be the text "7",
        // no longer the number.
        EXPECT_EQ(ConfigManager::getlastUserId().kind(), c.lastAfter.kind());
        EXPECT_EQ(ConfigManager::getHints(), 23);
        EXPECT_EQ(ConfigManager::getScore(), 12);
        // Both forms of save go, "save_v2" in one begun folder and "save" in the other, while
        // data.json stays.
        EXPECT_EQ(has(2, "save_v2"), !c.wipes);
        EXPECT_EQ(has(3, "save"), !c.wipes);
        EXPECT_TRUE(has(1, "save_v2"));  // never begun
        EXPECT_TRUE(has(2, "data.json"));
        EXPECT_TRUE(fs::exists(root / "outside" / "save_v2"));  // a hostile path is never followed
        auto row = SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword WHERE id = 2")[0];
        if (c.wipes) {
            // The wiped columns become NULL, not 0, and a NULL column is missing from the row that
            // execQuery returns.
            for (const char* col : {"percent", "solving_time", "solving_start", "is_sync", "words_ids"})
                EXPECT_FALSE(row.has(col)) << col;
            EXPECT_EQ(row.get("mark"), Value(3.0));
            EXPECT_EQ(row.get("comments_count"), Value(2));
            // A row that was never begun has no percent either, so a wiped one looks the same to a
            // reader.
            EXPECT_FALSE(SQLiteHelper::execQuery(catalog(), "SELECT percent FROM scanword WHERE id = 1")[0].has("percent"));
        } else {
            EXPECT_EQ(row.get("percent"), Value(50));
            EXPECT_EQ(row.get("words_ids"), Value("[1]"));
        }
        // Shows that setUser put the last id into the file and not just into memory.
        ConfigManager::load();
        EXPECT_EQ(ConfigManager::getlastUserId(), c.lastAfter);
    }
}

TEST_F(ConfigWipeTest, SignOutKeepsTheLastIdAndDatesToday) {
    ::setenv("TZ", "Europe/Moscow", 1);
    ::tzset();
    // Moscow is three hours ahead, so the local time is 01:13:20 on the 15th; a date taken in UTC
    // would give the 14th and fail below.
    engine::runtime().setEpochBase(1700000000);  // 2023-11-14 22:13:20 UTC, already the 15th in Moscow
    ConfigManager::setUser(Value::object({{"id", 7}, {"name", "Оля"}, {"date_added", "2020-01-01 10:00:00"}}));
    // A record that brings its own date keeps it.
    EXPECT_EQ(ConfigManager::getUser().get("date_added"), Value("2020-01-01 10:00:00"));
    ConfigManager::setUser(Value::object());
    // The signed-out record is not quite empty: it gets today's local date, with the time set to
    // midnight.
    EXPECT_EQ(ConfigManager::getUser(), Value::object({{"date_added", "2023-11-15 00:00:00"}}));
    EXPECT_EQ(ConfigManager::getlastUserId(), Value(7));
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
