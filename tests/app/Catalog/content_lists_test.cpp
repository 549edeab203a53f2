// Achievement thresholds, jokes, suggestion words and the run's set of
// puzzles with known server information.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Model/AchievementSolvedList.h"
#include "Model/CasheInfoScanwords.h"
#include "Model/JokeGenerator.h"
#include "Model/SuggestionWord.h"
#include "app/CatalogFixture.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Utf8.h"
#include "engine/system/Paths.h"

namespace fs = std::filesystem;

// Points the resource directory at a temporary folder, writes word lists, jokes and settings into
// it, and checks what SuggestionWord, JokeGenerator and AchievementSolvedList make of them; the
// last test covers the set kept by CasheInfoScanwords. Where a test replaces a file that was
// already read, it resets the runtime first to begin a new run. TearDown puts back the resource
// directory that SetUp saved, so later tests in the same process find it unchanged.
class ContentListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedResources = engine::system::resourceDir();
        engine::Runtime::reset(true);
        dir = fixture::freshDir("catalog-lists");
        fs::create_directories(dir / "Model");
        engine::system::setResourceDir(dir.string());
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        engine::system::setResourceDir(savedResources);
        Const::resetSettings();
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& text) {
        // Binary mode keeps a line end of \r\n as written. The temporary stream closes at the end
        // of the statement, so the file is complete when put() returns.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    std::string savedResources;
    fs::path dir;
};

TEST_F(ContentListsTest, SuggestionWordsReachEveryLineUnquotedAndUpperCased) {
    put("Model/words.csv", "\"ёжик\"\nкот\r\nДом\n");
    std::set<std::string> seen;
    // Draws are random; at even odds the chance that 200 of them miss a given word of three is
    // (2/3)^200, about 10^-35.
    for (int i = 0; i < 200; ++i) seen.insert(SuggestionWord::getRandomWord());
    EXPECT_EQ(seen, (std::set<std::string>{"ЁЖИК", "КОТ", "ДОМ"}));

    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        engine::Runtime::reset(true);
        fs::remove(dir / "Model/words.csv");
        if (c.content) put("Model/words.csv", c.content);
        // Without any word, one fixed word is given, and it is not upper-cased.
        EXPECT_EQ(SuggestionWord::getRandomWord(), "Дормина");
    }
}

TEST_F(ContentListsTest, BuiltWordListGivesUpperCaseWords) {
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    if (!res || !fs::exists(fs::path(res) / "Model/words.csv")) GTEST_SKIP() << "no built word list";
    engine::system::setResourceDir(res);
    for (int i = 0; i < 20; ++i) {
        std::string w = SuggestionWord::getRandomWord();
        EXPECT_FALSE(w.empty());
        // A word equal to its own upper-case form was upper case already, Cyrillic letters
        // included.
        EXPECT_EQ(w, engine::data::utf8::upper(w));
        EXPECT_EQ(w.find('"'), std::string::npos);
    }
}

TEST_F(ContentListsTest, JokesAreDrawnPerSecond) {
    put("Model/Jokes.json", R"(["— Раз.\n— Два.", "Второй", "Третий"])");
    engine::runtime().setEpochBase(1700000000);  // on a whole second
    std::string first = JokeGenerator::getJoke();
    engine::runtime().advance(300);
    EXPECT_EQ(JokeGenerator::getJoke(), first);  // the same second, the same seed
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // A whole second per draw means a new seed each time, so 60 draws have ample room to reach
        // all three jokes.
        engine::runtime().advance(1000);
        seen.insert(JokeGenerator::getJoke());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"— Раз.\n— Два.", "Второй", "Третий"}));

    // An empty list, text that does not parse and an object in place of a list all end in the same
    // fallback joke.
    for (const char* content : {"[]", "not json", "{\"a\": 1}"}) {
        engine::Runtime::reset(true);
        put("Model/Jokes.json", content);
        EXPECT_EQ(JokeGenerator::getJoke(), "Шутки кончились :(") << content;
    }
}

TEST_F(ContentListsTest, AchievementThresholdsAscendWithSettingsForIds) {
    std::vector<AchievementSolved> list = AchievementSolvedList();
    ASSERT_EQ(list.size(), 5u);
    std::vector<int64_t> counts;
    for (const auto& a : list) {
        counts.push_back(a.count);
        EXPECT_FALSE(a.id.empty());
    }
    EXPECT_EQ(counts, (std::vector<int64_t>{5, 50, 250, 500, 1000}));
    // A threshold is reached when the count equals it: 5 solved reach the first, and 999 are one
    // short of the fifth.
    for (auto [solved, reached] : {std::pair{4, 0}, {5, 1}, {999, 4}, {1000, 5}}) {
        int n = 0;
        for (const auto& a : list) n += a.count <= solved;
        EXPECT_EQ(n, reached) << solved;
    }
    put("settings.json", R"({"GPGS_ACHIEVEMENT_SOLVED_50": "custom-50"})");
    ASSERT_TRUE(Const::loadSettings((dir / "settings.json").string()));
    // The id follows the settings loaded just before; index 1 is the threshold of 50.
    EXPECT_EQ(AchievementSolvedList()[1].id, "custom-50");
}

TEST_F(ContentListsTest, KnownServerInfoLastsForTheRun) {
    EXPECT_FALSE(CasheInfoScanwords::isSyncInfoScanword(5001));
    CasheInfoScanwords::setInfoScanwordIsSync(5001);
    EXPECT_TRUE(CasheInfoScanwords::isSyncInfoScanword(5001));
    EXPECT_FALSE(CasheInfoScanwords::isSyncInfoScanword(5002));
    // A reset stands for the end of the run and empties the set.
    engine::Runtime::reset(true);
    EXPECT_FALSE(CasheInfoScanwords::isSyncInfoScanword(5001));
}
