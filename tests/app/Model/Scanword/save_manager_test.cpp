/*
 * Checks how saved progress returns to a freshly built grid. SaveManager::load takes the grid and
 * its folder, finds the puzzle's catalogue row, reads the saved letters, locks what the row and
 * the save call for, and writes the surviving letters back as save_v2. The fixture swaps two
 * static hooks, so the row comes from a member that tests edit before load, and journal lines land
 * in a vector. The last test puts the real hooks back and runs against a database. The keyword
 * variant is checked for its letter numbers and for opening equal letters together.
 */
#include "ScanwordFixture.h"

#include "Model/Scanword/SaveManager.h"
#include "Model/Scanword/SaveManagerKeyword.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Model/Scanword/Grid/Cells/Letter.h"
#include "SQLiteHelper.h"
#include "engine/core/Error.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Preferences.h"

using namespace app::model;
using engine::Value;

// The hooks are static and outlive a test, so whatever SetUp replaces must be put back by
// TearDown.
class SaveManagerTest : public ScanwordTest {
protected:
    // Read by the hook at the moment load asks for it, so a test may change it up to that call.
    // The default is a barely begun puzzle with no solved clues.
    Value row = Value::object({{"id", 42}, {"percent", 1}, {"words_ids", ""}});
    std::vector<std::string> journal;

    // Copied when the fixture is constructed, before SetUp installs its own hook. The decay strips
    // the reference from the accessor's type; otherwise this would alias the hook and restore
    // nothing.
    std::decay_t<decltype(SaveManager::onJournal())> defaultJournal = SaveManager::onJournal();

    void SetUp() override {
        ScanwordTest::SetUp();
        // Knows a single folder; for others it gives no row, which makes load throw.
        SaveManager::rowByPath() = [this](const std::string& f) -> std::optional<Value> {
            if (f != folder("cross")) return std::nullopt;
            return row;
        };
        SaveManager::onJournal() = [this](const std::string& line) { journal.push_back(line); };
    }
    void TearDown() override {
        // Both lambdas capture this, so they must be gone before the fixture is destroyed.
        SaveManager::rowByPath() = SaveManager::storageRowByPath;
        SaveManager::onJournal() = defaultJournal;
        ScanwordTest::TearDown();
    }
    static fs::path file(const std::string& name) { return documents() / "puzzles/cross" / name; }
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    static void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::system::writeFile(file(name).string(), text));
    }
    // The placeholder keeps a file that is absent apart from one that is empty.
    static std::string read(const std::string& name) {
        return engine::system::readFile(file(name).string()).value_or("<missing>");
    }
};

TEST_F(SaveManagerTest, FreshPuzzleLeavesAnEmptyList) {
    auto grid = build("cross");
    SaveManager sm;
    auto r = sm.load(*grid, folder("cross"), engine::system::BaseDir::Caches);
    EXPECT_EQ(r.grid, grid.get());
    EXPECT_TRUE(r.dataSave.empty());
    // Caches was passed above, yet the list is written under Documents, where read looks.
    EXPECT_EQ(read("save_v2"), "[]");
    EXPECT_TRUE(journal.empty());
}

TEST_F(SaveManagerTest, RestoresHintsAndSolvedWordsAndKeepsOnlyLettersThatStillMatter) {
    // Only id 5 names a clue of this grid; 99 and "x" are journalled and skipped.
    row["words_ids"] = R"([5, 99, "x"])";
    write("save_v2", R"([
        {"row":2,"col":2,"letter":"Л","lock":true},
        {"row":3,"col":3,"letter":"Ж"},
        {"row":9,"col":9,"letter":"Я"},
        {"row":"2","col":2,"letter":"Я"},
        {"row":1,"col":2,"letter":"Я"}])");
    auto grid = build("cross");
    SaveManager sm;
    auto r = sm.load(*grid, folder("cross"));
    grid->fixLockQuestions();

    EXPECT_TRUE(grid->getQuestionsListSortedById().at(5)->isLock());
    // getCell takes the column first, while SavedLetter and the save file put the row first.
    EXPECT_EQ(grid->getCell(3, 2)->asLetter()->getUserChar(), "Ё");  // the solved clue shows its letters
    EXPECT_TRUE(grid->getCell(2, 2)->isLock());
    // Л lies in two unsolved words: twice; Ж lies in the solved one: dropped.
    const std::vector<SavedLetter> expected{{2, 2, "Л", true}, {2, 2, "Л", true}};
    EXPECT_EQ(r.dataSave, expected);
    EXPECT_EQ(read("save_v2"), R"([{"col":2,"letter":"Л","lock":true,"row":2},{"col":2,"letter":"Л","lock":true,"row":2}])");
    EXPECT_EQ(journal.size(), 5u) << "three bad entries, id 99 and \"x\"";
    // Single bad entries go to the journal alone; the player is not alerted.
    EXPECT_TRUE(engine::native::pendingAlerts().empty());
}

TEST_F(SaveManagerTest, CompletePuzzleLocksEveryClue) {
    // With words_ids null, the locks checked below can come only from percent 100.
    row["percent"] = 100;
    row["words_ids"] = Value();
    write("save_v2", R"([{"row":2,"col":2,"letter":"Л","lock":true}])");
    auto grid = build("cross");
    SaveManager sm;
    auto r = sm.load(*grid, folder("cross"));
    for (const Question* q : grid->getQuestionsList()) EXPECT_TRUE(q->isLock());
    // With each clue solved, the saved hint matters to no open word and is dropped.
    EXPECT_TRUE(r.dataSave.empty());
    EXPECT_EQ(read("save_v2"), "[]");
}

TEST_F(SaveManagerTest, OlderSaveIsCarriedOverOnceAndDeleted) {
    // The mere presence of this empty file selects the older form, whose letters sit in the
    // preferences under the folder's name plus "save". The save_v2 beside it holds another letter,
    // to show that it is ignored.
    write("save", "");
    write("save_v2", R"([{"row":4,"col":3,"letter":"А","lock":true}])");
    ASSERT_TRUE(engine::system::preferences().setValue(
        folder("cross") + "save",
        Value::object({{"1", Value::object({{"row", 3}, {"col", 2}, {"letter", "Х"}})},
                       {"answer", Value::object({{"row", 4}, {"col", 4}, {"letter", "К"}})},
                       {"2", Value::object({{"row", 40}, {"col", 2}, {"letter", "Я"}})}})));
    auto grid = build("cross");
    SaveManager sm;
    auto r = sm.load(*grid, folder("cross"));
    const Letter* kept = grid->getCell(2, 3)->asLetter();
    EXPECT_TRUE(kept->isLock());
    EXPECT_EQ(kept->getUserChar(), "Х") << "the older form keeps the saved letter";
    EXPECT_FALSE(grid->getCell(3, 4)->isLock()) << "save_v2 is not read";
    EXPECT_FALSE(grid->getCell(4, 4)->isLock()) << "the \"answer\" entry is no letter";
    // The older entry had no lock key, yet the letter comes back locked and is written so.
    EXPECT_EQ(r.dataSave, (std::vector<SavedLetter>{{3, 2, "Х", true}}));
    EXPECT_EQ(read("save"), "<missing>");
    EXPECT_EQ(read("save_v2"), R"([{"col":2,"letter":"Х","lock":true,"row":3}])");
    EXPECT_EQ(journal.size(), 1u);

    // Without a stored value: the alert, the file removed, no letter.
    write("save", "");
    engine::system::preferences().remove(folder("cross") + "save");
    // A new grid, because the first one already holds the restored letter.
    auto again = build("cross");
    EXPECT_TRUE(sm.load(*again, folder("cross")).dataSave.empty());
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    EXPECT_EQ(read("save"), "<missing>");
}

TEST_F(SaveManagerTest, UndecodableFileAlertsOnceAndIsReplaced) {
    write("save_v2", "{not json");
    SaveManager sm;
    auto grid = build("cross");
    EXPECT_TRUE(sm.load(*grid, folder("cross")).dataSave.empty());
    const auto& alerts = engine::native::pendingAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Ошибка");
    EXPECT_EQ(alerts[0].message, "Сожалеем, не удалось восстановить сохранение.");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"ОК"});
    EXPECT_EQ(read("save_v2"), "[]");

    auto second = build("cross");
    sm.load(*second, folder("cross"));
    // Alerts pile up, so a count still at one shows that the second load met a readable file: the
    // first had replaced the broken text with "[]".
    EXPECT_EQ(engine::native::pendingAlerts().size(), 1u);
}

TEST_F(SaveManagerTest, FilesAndMissingRow) {
    SaveManager sm;
    auto grid = build("cross");
    EXPECT_THROW(sm.load(*grid, folder("fantom")), engine::Error);

    EXPECT_EQ(SaveManager::getSaveContentV2(folder("cross")), std::nullopt);
    EXPECT_TRUE(SaveManager::saveData(folder("cross"), {{1, 2, "Ё", false}, {3, 4, "Б", true}}));
    // The lock key is written only when true, and keys come out in alphabetical order, which these
    // text comparisons rely on.
    EXPECT_EQ(SaveManager::getSaveContentV2(folder("cross")),
              R"([{"col":2,"letter":"Ё","row":1},{"col":4,"letter":"Б","lock":true,"row":3}])");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(documents() / "puzzles/cross")) files += e.is_regular_file();
    EXPECT_EQ(files, 2u) << "data.json and save_v2, no temporary left behind";
    write("save", "old");
    EXPECT_EQ(SaveManager::getSaveContentV1(folder("cross")), "old");
    SaveManager::remove(folder("cross"));
    EXPECT_EQ(SaveManager::getSaveContentV2(folder("cross")), std::nullopt);
    // A missing folder is reported as false; it is neither created nor thrown about.
    EXPECT_FALSE(SaveManager::saveData("puzzles/no-such-folder/", {}));
}

TEST_F(SaveManagerTest, KeywordNumbersRepeatPerIdAndOpenWholeNumbers) {
    const auto a = SaveManagerKeyword::numbering(42);
    EXPECT_EQ(a, SaveManagerKeyword::numbering(42));
    EXPECT_NE(a, SaveManagerKeyword::numbering(43));
    EXPECT_NE(a.at("Ё"), a.at("Е"));
    // 33 distinct values running from 1 to 33 mean that no number is left out.
    std::set<int> numbers;
    for (const auto& [letter, n] : a) numbers.insert(n);
    EXPECT_EQ(numbers.size(), 33u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 33);

    // Clue 5 is solved and one О is saved without a lock, so Л stays closed in the checks below.
    row["words_ids"] = "[5]";
    write("save_v2", R"([{"row":3,"col":2,"letter":"О"}])");
    SaveManagerKeyword sm;
    auto grid = build("cross");
    auto r = sm.load(*grid, folder("cross"));
    ASSERT_TRUE(grid->hasAlphabet());
    EXPECT_TRUE(grid->getCell(4, 3)->isLock()) << "the other О opens too";
    EXPECT_EQ(grid->getCell(4, 3)->asLetter()->getUserChar(), "О");
    auto& used = grid->getUsedAlphabet();
    EXPECT_EQ(used.at("О"), UseMark::Locked);
    EXPECT_EQ(used.at("Ё"), UseMark::Locked);
    EXPECT_EQ(used.at("Ж"), UseMark::Locked);
    // An unopened letter has no use mark, though its cell already carries its number.
    EXPECT_EQ(used.count("Л"), 0u);
    EXPECT_EQ(grid->getCell(2, 2)->asLetter()->getIndexChar(), a.at("Л"));
    EXPECT_EQ(grid->getFoundAlphabet().at("К"), a.at("К"));
    // Both О cells are saved, each locked, although the file held one unlocked entry.
    EXPECT_EQ(r.dataSave, (std::vector<SavedLetter>{{3, 2, "О", true}, {3, 4, "О", true}}));

    auto again = build("cross");
    // A new manager and a new grid get the same number, as it depends on the row's id and not on
    // earlier state.
    SaveManagerKeyword().load(*again, folder("cross"));
    EXPECT_EQ(again->getCell(3, 2)->asLetter()->getIndexChar(), grid->getCell(3, 2)->asLetter()->getIndexChar());
}

// Without test hooks the loader finds the row in the open catalogue and its
// skipped entries reach the run journal; a letter's crash report reaches the crash log.
TEST_F(SaveManagerTest, AppDefaultsUseTheCatalogueTheJournalAndTheCrashLog) {
    // Undoes what SetUp installed, so load runs with the app's own lookup and journal.
    SaveManager::rowByPath() = SaveManager::storageRowByPath;
    SaveManager::onJournal() = defaultJournal;
    ASSERT_TRUE(catalog().open((fs::path(root_) / "catalog.db").string()));
    SQLiteHelper::execQuery(catalog(), "CREATE TABLE scanword (id INTEGER PRIMARY KEY, path TEXT, percent INTEGER,"
                                       " words_ids TEXT)");
    // The path must equal the folder given to load, as the row is found by it. Clue 5 being locked
    // below proves that this row was used.
    SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword VALUES (42, ?, 1, '[5]')", {folder("cross")});
    write("save_v2", R"([{"row":9,"col":9,"letter":"Я"}])");

    auto grid = build("cross");
    SaveManager().load(*grid, folder("cross"));
    EXPECT_TRUE(grid->getQuestionsListSortedById().at(5)->isLock());
    bool journaled = false;
    for (const auto& e : SessionLog::entries())
        journaled |= e.type == "systemEvent" && e.options->get("name").asText() == "SaveManager";
    EXPECT_TRUE(journaled);
    EXPECT_THROW(SaveManager().load(*build("cross"), folder("other")), engine::Error);

    std::vector<std::string> reports;
    CrashLog::init({[&](const CrashLog::CrashReport& r) { reports.push_back(r.errorMessage + " | " + r.stackTrace); },
                    [] { return std::string("[]"); }});
    auto lone = Letter::create(Value::object({{"x", 1}, {"y", 1}}));
    // A letter that belongs to no clue answers null and files a report instead of throwing.
    EXPECT_EQ(lone->tryGetAnoutherQuestion(nullptr), nullptr);
    // The report handler refers to the local vector, so it is removed before the test ends.
    CrashLog::dispose();
    catalog().close();
    EXPECT_EQ(reports, std::vector<std::string>{"Count questions = 0 | Scanword.Grid.Cells.Letters"});
}
