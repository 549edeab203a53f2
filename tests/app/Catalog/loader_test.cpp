// The catalogue start-up step over a loopback content server: first start,
// version check, update merge, failures of every download, broken archives
// and an unreadable player's catalogue.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "Model/Loader/Adapters/LoaderDb.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "loader.h"
#include "tools/devserver/DevServer.h"

namespace fs = std::filesystem;
namespace LoaderDb = Model::Loader::Adapters::LoaderDb;
using engine::Value;
using engine::system::BaseDir;

namespace {

// Runs the catalogue start-up step, LoaderDb::init, against a loopback server and checks its end
// event, alerts, requests, leftover files and the rows of the opened catalogue. makeDb builds
// SQLite files, install puts one in the player's folder, publish zips one for the server, and
// runStep then moves virtual time until the end listener fires. fresh() wipes both sides, so it
// must come before install and publish in each table case. With no catalogue on the device the
// archive is fetched at once; otherwise the server's version file is asked first and decides.
struct Entry {
    std::string name;
    std::string bytes;
};

// Entry names go in exactly as given, so a name like ../../evil.db reaches the archive unchanged.
// The sources point into the entries without copying them, and libzip reads them only in
// zip_close, so the entries must stay alive until then.
void writeZip(const fs::path& path, const std::vector<Entry>& entries) {
    fs::create_directories(path.parent_path());
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
        ASSERT_GE(zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(za);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A file that cannot be read gives an empty string, the same as an empty file; where the
// difference matters, the tests ask fs::exists as well.
std::string readAll(const fs::path& p) { return engine::system::readFile(p.string()).value_or(""); }

}  // namespace

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fixture::freshDir("catalog-loader");
        server.setRoot((root / "server").string());
        ASSERT_TRUE(server.start());
        fresh();
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        server.stop();
        Const::resetSettings();
        fs::remove_all(root);
    }
    // A new run on an empty device and an empty server (for table cases).
    void fresh() {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        fs::remove_all(root / "data");
        fs::remove_all(root / "server");
        fs::remove_all(root / "build");
        engine::system::setDataRoot((root / "data").string());
        serverDir = root / "server" / "scanword" / "4";
        fs::create_directories(serverDir);
        server.clearRequests();
        Const::resetSettings();
        // Must come after resetSettings, which would put the default path back.
        Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
        // Loaded only now, when the data root already points at the emptied folder, so no setting
        // of an earlier case is carried over.
        ConfigManager::load();
        ended = false;
        endEvent = Value();
        crashReports.clear();
        timeLoads.clear();
        hintLogs.clear();
        // The hooks record instead of reporting. Only the message of an error is kept, since that
        // is what the tests compare.
        loader::hooks().sendError = [this](const std::string& m, const std::string&) { crashReports.push_back(m); };
        loader::hooks().timeLoadDb = [this](double ms) { timeLoads.push_back(ms); };
        loader::hooks().logHints = [this](const std::string& type, const Value& extras) {
            hintLogs.push_back(Value::object({{"type", type}, {"extras", extras}}));
        };
    }

    fs::path docs() const { return engine::system::baseDirPath(BaseDir::Documents); }
    fs::path temp() const { return engine::system::baseDirPath(BaseDir::Temporary); }

    // A catalogue file made the way the server makes it (no progress columns
    // unless patched), puzzles first..last in series 1.
    static void makeDb(const fs::path& path, int version, int first, int last, bool patch) {
        fs::create_directories(path.parent_path());
        // Starting from no file keeps the tables and rows of an earlier database out of this one.
        fs::remove(path);
        SQLiteHelper::Database db(path.string());
        fixture::makeCatalog(db, last, version, patch);
        // makeCatalog always starts at id 1, so the lower ids are deleted afterwards: first 2 and
        // last 7 leave puzzles 2 to 7. The database closes when the function returns, before a
        // caller reads the file's bytes.
        if (first > 1) SQLiteHelper::execQuery(db, "DELETE FROM scanword WHERE id < ?", {first});
    }
    // The server publishes a catalogue of that version.
    void publish(int version, int first, int last, const std::string& versionText = "") {
        fs::path db = root / "build" / "catalog.db";
        makeDb(db, version, first, last, false);
        publishDb(db);
        // Without a text the file holds the plain number, such as "2" with a line end. A text of
        // its own lets the announced version differ from the one inside the archive.
        std::ofstream(serverDir / "version") << (versionText.empty() ? std::to_string(version) + "\n" : versionText);
    }
    // The bytes of a copy of db changed by sql.
    std::string altered(const fs::path& db, const std::string& sql) {
        const fs::path copy = root / "build" / "altered.db";
        fs::remove(copy);
        fs::copy_file(db, copy);
        {
            // The inner scope closes the database, so the change is complete in the file before
            // its bytes are read.
            SQLiteHelper::Database d(copy.string());
            SQLiteHelper::execQuery(d, sql);
        }
        return readAll(copy);
    }
    // SQL that rebuilds the scanword table with an extra column declaration
    // (and table options), keeping its rows; its ids without an integer key.
    static std::string kRebuilt(const std::string& column, const std::string& options = "") {
        // The copy names its columns, so whatever the extra declaration adds comes back as NULL.
        // ANY is a type that STRICT tables accept too, which lets the same statement serve with
        // that option.
        return "CREATE TABLE s2 (id ANY, name TEXT, path TEXT, cover TEXT, series_id INTEGER, status INTEGER, " + column +
               ")" + options +
               "; INSERT INTO s2 (id, name, path, cover, series_id, status) SELECT id, name, path, cover, series_id,"
               " status FROM scanword; DROP TABLE scanword; ALTER TABLE s2 RENAME TO scanword;";
    }
    // Writes the archive alone. That is enough for a first start, which does not ask for the
    // version file.
    void publishDb(const fs::path& db) { writeZip(serverDir / "catalog.zip", {{"catalog.db", readAll(db)}}); }
    // The player already holds a catalogue.
    void install(int version, int first, int last) { makeDb(docs() / "catalog.db", version, first, last, true); }

    // Runs the step until it ends or limitMs of virtual time passed.
    void runStep(double limitMs = 20000) {
        // The listener is set before init, so an end reached inside init is not missed.
        LoaderDb::setOnEndListener([this](const Value& e) {
            ended = true;
            endEvent = e;
        });
        LoaderDb::init([](const Value&) { FAIL() << "the step must end through tryEndLoadModule"; },
                       Value::object());
        engine::runtime().runUntil([this] { return ended; }, limitMs);
    }
    // A null end event means success and one with isError means failure. While the step has not
    // ended both this and failed() are false, and that third state is what the integrity alert
    // leaves behind.
    bool succeeded() const { return ended && endEvent.isNull(); }
    bool failed() const { return ended && endEvent.get("isError").asBool(); }

    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path);
        return out;
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& a : engine::native::pendingAlerts()) out.push_back(a.message);
        return out;
    }
    // Reads through the global handle that the step opened, not through a handle of the test's
    // own, so it sees the catalogue the app would use.
    engine::Array rows(const std::string& sql) { return SQLiteHelper::execQuery(catalog(), sql); }
    std::vector<std::string> leftovers(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted to compare with a fixed
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }

    static constexpr const char* kMissing =
        "Не удалось найти базу данных.\nПодключитесь к Wi-Fi и перезапустите приложение.";
    static constexpr const char* kCannotLoad = "Не удаётся загрузить базу данных.";
    static constexpr const char* kCannotExtract = "Не удаётся извлечь базу данных.";

    fs::path root, serverDir;
    devserver::DevServer server;
    bool ended = false;
    Value endEvent;
    std::vector<std::string> crashReports;
    std::vector<double> timeLoads;
    engine::Array hintLogs;
};

TEST_F(LoaderTest, FirstStartInstallsThePatchedCatalogue) {
    // The server's catalogue carries a percent of its own: two complete, one NULL.
    fs::path db = root / "build" / "catalog.db";
    makeDb(db, 1, 1, 4, false);
    {
        SQLiteHelper::Database d(db.string());
        SQLiteHelper::execQuery(d, "ALTER TABLE scanword ADD COLUMN percent INTEGER");
        // Row 4 gets no percent in these updates and stays NULL, which the step has to fill with
        // 0.
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 100 WHERE id IN (1, 2)");
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 5 WHERE id = 3");
    }
    publishDb(db);
    ConfigManager::addHints(3);  // in memory only: the recount must not lose it
    // Taken before the step, as the value that must survive both the recount and the reload from
    // disk.
    int64_t hints = ConfigManager::getHints();

    runStep();

    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(LoaderDb::isInit());
    EXPECT_TRUE(alertMessages().empty());
    // On a first start there is nothing to compare, so the version file is not asked for.
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/scanword/4/catalog.zip"});
    // The archive is deleted once it has been installed; config.json is there because the step
    // saved the recounted number.
    EXPECT_EQ(leftovers(docs()), (std::vector<std::string>{"catalog.db", "config.json"}));

    engine::Array cols = rows("PRAGMA table_info(scanword)");
    std::vector<std::string> names;
    for (const auto& c : cols) names.push_back(c.get("name").asText());
    // percent keeps the place the server's own table gave it, and the seven missing progress
    // columns are added behind it. The order is part of the check.
    EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "path", "cover", "series_id", "status", "percent",
                                                "mark", "solving_time", "solving_start", "is_sync", "words_ids",
                                                "comments_count", "is_deleted"}));
    Value r = rows("SELECT * FROM scanword WHERE id = 4").at(0);
    EXPECT_EQ(r.get("percent"), Value(0));  // NULL filled
    EXPECT_EQ(r.get("mark"), Value(0.0));
    EXPECT_EQ(r.get("solving_time"), Value(0));
    EXPECT_EQ(r.get("solving_start"), Value(0));
    EXPECT_EQ(r.get("is_sync"), Value("NULL"));
    EXPECT_EQ(r.get("words_ids"), Value(""));
    EXPECT_EQ(r.get("comments_count"), Value(0));
    EXPECT_EQ(r.get("is_deleted"), Value(0));

    EXPECT_EQ(ConfigManager::getSolved(), 2);
    EXPECT_EQ(ConfigManager::getHints(), hints);
    // Loading again throws away what is in memory, so the two checks that follow see only what was
    // written.
    ConfigManager::load();  // and both are on disk
    EXPECT_EQ(ConfigManager::getSolved(), 2);
    EXPECT_EQ(ConfigManager::getHints(), hints);

    ASSERT_EQ(timeLoads.size(), 1u);
    EXPECT_GE(timeLoads[0], 0);
    ASSERT_EQ(hintLogs.size(), 1u);
    EXPECT_EQ(hintLogs[0].get("type").asText(), "app_start");
    EXPECT_EQ(hintLogs[0].get("extras").get("count_completed_scanwords").asInt(), 2);
    // Only row 3 at 5 percent counts as started; row 4 at 0 does not, nor do the two complete
    // ones.
    EXPECT_EQ(hintLogs[0].get("extras").get("count_started_scanwords").asInt(), 1);
}

TEST_F(LoaderTest, VersionCheckDecidesWhetherTheArchiveIsFetched) {
    struct Case {
        const char* name;
        int playerVersion;        // -1: no version row; -2: a NULL code; -3: no version table
        std::string versionText;  // what the server's "version" says
        bool update;
    };
    // The number at the start of the text decides, and only a larger one brings an update: "  \n2
    // beta" counts as 2 and beats 1. Text without a number brings none, even against version 0. A
    // player's catalogue whose code is missing in any of three ways is updated by a server version
    // of 1.
    const Case cases[] = {
        {"equal", 3, "3\n", false},       {"older on the server", 3, "2", false},
        {"not a number", 0, "abc", false}, {"blanks before", 1, "  \n2 beta", true},
        {"no version row", -1, "1", true}, {"NULL code", -2, "1", true},
        {"no version table", -3, "1", true},
        // A "version" of a megabyte is refused while downloading, never read whole.
        {"huge version file", 3, "9" + std::string(1 << 20, ' '), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // The negative markers are built as version 0 first; the block below then takes away the
        // row, the code or the table.
        install(std::max(c.playerVersion, 0), 1, 3);
        {
            SQLiteHelper::Database d((docs() / "catalog.db").string());
            if (c.playerVersion == -1) SQLiteHelper::execQuery(d, "DELETE FROM version");
            if (c.playerVersion == -2) SQLiteHelper::execQuery(d, "UPDATE version SET code = NULL");
            if (c.playerVersion == -3) SQLiteHelper::execQuery(d, "DROP TABLE version");
        }
        // The archive holds version 7 and a fourth puzzle whatever the version text says, so a
        // count of 4 below proves a merge and 3 proves that none took place.
        publish(7, 1, 4, c.versionText);

        runStep();

        ASSERT_TRUE(succeeded());
        EXPECT_TRUE(alertMessages().empty());
        std::vector<std::string> expected{"/scanword/4/version"};
        if (c.update) expected.push_back("/scanword/4/catalog.zip");
        EXPECT_EQ(requestedPaths(), expected);
        EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt(), c.update ? 4 : 3);
        // The load time is reported only when an archive was fetched.
        EXPECT_EQ(timeLoads.size(), c.update ? 1u : 0u);
    }
}

TEST_F(LoaderTest, NewerCatalogueIsMergedKeepingProgress) {
    install(1, 1, 5);
    {
        SQLiteHelper::Database d((docs() / "catalog.db").string());
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 100, solving_time = 77 WHERE id = 2");
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 40, words_ids = '[1,3]', is_sync = 0 WHERE id = 3");
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 100 WHERE id = 1");  // dropped by the server
    }
    // The server's side holds puzzles 2 to 7 and no progress columns, so any progress found after
    // the merge comes from the player's file.
    publish(2, 2, 7);
    ConfigManager::setSolved(5);  // above the catalogue's count: left alone

    runStep();

    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(alertMessages().empty());
    engine::Array ids = rows("SELECT id FROM scanword ORDER BY id");
    // Puzzle 1 is gone along with its progress, 2 to 5 are kept, and 6 and 7 are new.
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids.front().get("id").asInt(), 2);
    EXPECT_EQ(ids.back().get("id").asInt(), 7);
    Value two = ScanwordStorage::getScanwordDataById(2), three = ScanwordStorage::getScanwordDataById(3);
    EXPECT_EQ(two.get("percent").asInt(), 100);
    EXPECT_EQ(two.get("solving_time").asInt(), 77);
    EXPECT_EQ(three.get("percent").asInt(), 40);
    EXPECT_EQ(three.get("words_ids").asText(), "[1,3]");
    // The upload mark survives the merge as well, so progress not yet sent is still waiting to go.
    EXPECT_EQ(three.get("is_sync"), Value(0));
    Value seven = ScanwordStorage::getScanwordDataById(7);
    // A new puzzle starts with the same defaults that a first start fills in.
    EXPECT_EQ(seven.get("percent"), Value(0));
    EXPECT_EQ(seven.get("is_sync"), Value("NULL"));
    EXPECT_EQ(rows("SELECT code FROM version").at(0).get("code").asInt(), 2);
    // The downloaded archive and the catalogue unpacked from it are removed after the merge; only
    // the small version file stays.
    EXPECT_EQ(leftovers(temp()), std::vector<std::string>{"version"});
    // In the merged catalogue only puzzle 2 is still complete, yet the saved 5 stands: the recount
    // does not lower the number.
    EXPECT_EQ(ConfigManager::getSolved(), 5);
    EXPECT_EQ(timeLoads.size(), 1u);
}

TEST_F(LoaderTest, StatusesOfTheArchive) {
    struct Case {
        int status;
        bool firstStart;
        std::vector<std::string> alerts;
        bool success;
    };
    // A failed update tells the player and still ends in success, because the catalogue already on
    // the device can serve. On a first start there is nothing to fall back on, so the
    // missing-database alert follows the first one and the step fails.
    const Case cases[] = {
        // 300 counts as success, but such a reply leaves no archive to extract.
        {300, false, {kCannotExtract}, true},
        {301, false, {kCannotLoad}, true},
        {404, false, {kCannotLoad}, true},
        {300, true, {kCannotExtract, kMissing}, false},
        {404, true, {kCannotLoad, kMissing}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.firstStart ? " first start" : " update"));
        fresh();
        if (!c.firstStart) install(1, 1, 3);
        publish(2, 1, 4);
        // The scripted reply takes the place of the archive that publish has just put into the
        // server's folder.
        server.reply("GET", "/scanword/4/catalog.zip", devserver::DevResponse{c.status, {}, "moved", "text/plain"});

        runStep();

        EXPECT_EQ(succeeded(), c.success);
        EXPECT_EQ(failed(), !c.success);
        EXPECT_EQ(LoaderDb::isInit(), c.success);
        EXPECT_EQ(alertMessages(), c.alerts);
        if (c.success) {
            // Three puzzles are the player's own catalogue; the published one has four.
            EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt(), 3);
        }
        EXPECT_FALSE(fs::exists(temp() / "catalog.db"));
        if (c.firstStart) {
            EXPECT_FALSE(fs::exists(docs() / "catalog.db"));
            // Both alerts are still waiting on a first start, so two answers are needed before the
            // exit is checked.
            ASSERT_TRUE(engine::native::answerAlert(1));
            ASSERT_TRUE(engine::native::answerAlert(1));
            EXPECT_TRUE(engine::runtime().exitRequested());
        }
    }
}

TEST_F(LoaderTest, StatusesOfTheVersionAndNoNetwork) {
    struct Case {
        const char* name;
        int status;  // 0: no server at all
    };
    // Trouble with the version file is not shown to the player: the start goes on with the
    // catalogue at hand. Even 300, which passes as success for the archive, brings no update here,
    // although its body names version 9 against the player's 1.
    for (const Case& c : {Case{"300", 300}, Case{"301", 301}, Case{"404", 404}, Case{"no network", 0}}) {
        SCOPED_TRACE(c.name);
        fresh();
        install(1, 1, 3);
        publish(2, 1, 4);
        // Status 0 sends the step to a loopback port where no server is expected to listen, so the
        // connection itself fails.
        if (c.status)
            server.reply("GET", "/scanword/4/version", devserver::DevResponse{c.status, {}, "9", "text/plain"});
        else
            Const::SERVER_PATH = "http://127.0.0.1:1/scanword/4/";
        // A version file left by an earlier run is no answer of this one.
        std::ofstream(temp() / "version") << "9";

        runStep();

        ASSERT_TRUE(succeeded());
        EXPECT_TRUE(LoaderDb::isInit());
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt(), 3);
        // One request means that only the version was asked and the archive was left alone; with
        // no network nothing reaches the test server.
        EXPECT_EQ(server.requestCount(), c.status ? 1u : 0u);
    }
}

TEST_F(LoaderTest, FirstStartWithoutNetworkShowsTheMissingAlertOnce) {
    Const::SERVER_PATH = "http://127.0.0.1:1/scanword/4/";
    runStep();
    ASSERT_TRUE(failed());
    EXPECT_FALSE(LoaderDb::isInit());
    // A connection that fails gives this alert alone, whereas a bad status puts the cannot-load
    // alert in front of it.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{kMissing});
    EXPECT_FALSE(engine::runtime().exitRequested());
    // Closing the alert without a button also leads to the exit, but until then the app stays
    // open.
    ASSERT_TRUE(engine::native::dismissAlert());
    engine::runtime().advance(100);
    EXPECT_TRUE(engine::runtime().exitRequested());
    // Without a catalogue there are no counts to log, so the app_start entry is left out.
    EXPECT_TRUE(hintLogs.empty());
}

// A first start that cannot write its own folder (a read-only or blocked
// data root) says so, not that the network is missing.
TEST_F(LoaderTest, FirstStartWithAnUnwritableFolderSaysSo) {
    publish(1, 1, 3);
    fs::remove_all(root / "data");
    // A plain file under the folder's name makes it impossible to create anything below it. Unlike
    // permission bits, this also holds when the tests run as root.
    std::ofstream(root / "data") << "a file where the data folder should be";
    runStep();
    ASSERT_TRUE(failed());
    // The server is up and has an archive published, so a message about the network would be wrong
    // here.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{loader::kUnwritableFolderText});
    ASSERT_TRUE(engine::native::answerAlert(1));
    engine::runtime().advance(100);
    EXPECT_TRUE(engine::runtime().exitRequested());
    fs::remove(root / "data");
}

TEST_F(LoaderTest, ArchivesThatAreNotOneCatalogueAreRefused) {
    // The sound catalogue from which altered() makes most of the cases, so that each of those
    // differs from it by one statement or one rebuilt table.
    fs::path good = root / "build" / "catalog.db";
    makeDb(good, 1, 1, 2, false);
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    // An archive must hold one entry named catalog.db, and that must be a plain catalogue the app
    // can go on writing to. Some cases open without trouble and fail only later. The expression
    // index is one: once a status becomes 1, abs() gets the smallest 64-bit integer, which has no
    // positive counterpart, and SQLite fails the write. A unique index on name likewise fails at
    // the first repeated name.
    const Case cases[] = {
        {"escaping entry", {{"catalog.db", readAll(good)}, {"../../evil.db", "x"}}},
        {"absolute entry", {{"/tmp/evil.db", "x"}, {"catalog.db", readAll(good)}}},
        {"another entry", {{"catalog.db", readAll(good)}, {"readme.txt", "hi"}}},
        {"catalogue in a folder", {{"sub/catalog.db", readAll(good)}}},
        {"not a database", {{"catalog.db", std::string(4096, 'z')}}},
        // Opens, but would break the player's progress or every later start.
        {"trigger", {{"catalog.db", altered(good, "CREATE TRIGGER t AFTER UPDATE ON scanword BEGIN DELETE FROM scanword; END")}}},
        {"view", {{"catalog.db", altered(good, "CREATE VIEW v AS SELECT * FROM scanword")}}},
        // Pass for a catalogue, then make every write of the player's progress
        // fail, or every start.
        {"virtual scanword",
         {{"catalog.db", altered(good, "DROP TABLE scanword; CREATE VIRTUAL TABLE scanword USING fts4(id, path)")}}},
        {"check constraint", {{"catalog.db", altered(good, kRebuilt("percent INTEGER CHECK (percent = 0)"))}}},
        {"check as a table constraint", {{"catalog.db", altered(good, kRebuilt("percent INTEGER, \"x\" INTEGER,"
                                                                               " CONSTRAINT c CHECK(percent = 0)"))}}},
        {"strict table", {{"catalog.db", altered(good, kRebuilt("percent INTEGER", " STRICT"))}}},
        {"generated column",
         {{"catalog.db", altered(good, "ALTER TABLE scanword ADD COLUMN g INTEGER GENERATED ALWAYS AS (id * 2)")}}},
        {"expression index",
         {{"catalog.db", altered(good, "CREATE INDEX boom ON scanword (abs(-9223372036854775807 - status))")}}},
        {"unique index", {{"catalog.db", altered(good, "CREATE UNIQUE INDEX u ON scanword (name)")}}},
        {"unique column", {{"catalog.db", altered(good, kRebuilt("percent INTEGER UNIQUE"))}}},
        {"index under the app's name",
         {{"catalog.db", altered(good, "CREATE UNIQUE INDEX scanword_percent_id ON scanword (status, id)")}}},
        {"version code not a whole number", {{"catalog.db", altered(good, "UPDATE version SET code = '1e30'")}}},
        {"text ids", {{"catalog.db", altered(good, kRebuilt("percent INTEGER") + "UPDATE scanword SET id = 'a' || id")}}},
        {"no version", {{"catalog.db", altered(good, "DROP TABLE version")}}},
        {"no scanword", {{"catalog.db", altered(good, "DROP TABLE scanword")}}},
        {"no series", {{"catalog.db", altered(good, "DROP TABLE series")}}},
        {"no path", {{"catalog.db", altered(good, "ALTER TABLE scanword DROP COLUMN path")}}},
        // A zip bomb: megabytes of zeros from a few kilobytes.
        {"bomb", {{"catalog.db", readAll(good) + std::string(16 << 20, '\0')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // No version file is written, as a first start goes straight to the archive.
        writeZip(serverDir / "catalog.zip", c.entries);

        runStep();

        EXPECT_TRUE(failed());
        // A refused archive looks to the player like a damaged one: first the extraction alert,
        // then the missing database.
        EXPECT_EQ(alertMessages(), (std::vector<std::string>{kCannotExtract, kMissing}));
        // Only the archive stays; nothing was written beside or above it.
        EXPECT_EQ(leftovers(docs()), std::vector<std::string>{"catalog.zip"});
        // Two steps up from the folder where the archive is unpacked may end in the data folder or
        // in the one above it, so both places are checked.
        EXPECT_FALSE(fs::exists(root / "evil.db"));
        EXPECT_FALSE(fs::exists(root / "data" / "evil.db"));
        EXPECT_FALSE(fs::exists("/tmp/evil.db"));
    }
}

TEST_F(LoaderTest, UnreadableCatalogueHoldsTheStartBehindTheIntegrityAlert) {
    struct Case {
        const char* name;
        int button;  // 0: dismissed
        bool removed;
    };
    // Buttons are numbered from 1, and only the second one removes the file. The first button and
    // a dismissal leave it for the next start.
    for (const Case& c : {Case{"Закрыть", 1, false}, Case{"Удалить", 2, true}, Case{"dismissed", 0, false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        publish(2, 1, 4);
        const std::string junk(8192, '\x5a');
        fs::create_directories(docs());
        std::ofstream(docs() / "catalog.db", std::ios::binary) << junk;

        // The step is not expected to end, so this uses up the whole ten seconds of virtual time.
        runStep(10000);

        EXPECT_FALSE(ended);  // neither success nor failure: the answer ends the run
        EXPECT_FALSE(LoaderDb::isInit());
        ASSERT_NE(engine::native::topAlert(), nullptr);
        EXPECT_EQ(engine::native::topAlert()->title, "Ошибка целостности БД");
        EXPECT_EQ(engine::native::topAlert()->buttons, (std::vector<std::string>{"Закрыть", "Удалить"}));
        EXPECT_EQ(engine::native::pendingAlerts().size(), 1u);
        EXPECT_EQ(readAll(docs() / "catalog.db"), junk);  // never patched
        // The version is still asked for, but the archive is not fetched even though the server
        // has one.
        EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/scanword/4/version"});
        // Nothing is reported while the alert is open; the report goes out with the answer,
        // whichever it is.
        EXPECT_TRUE(crashReports.empty());

        if (c.button)
            ASSERT_TRUE(engine::native::answerAlert(c.button));
        else
            ASSERT_TRUE(engine::native::dismissAlert());
        engine::runtime().advance(100);
        EXPECT_TRUE(engine::runtime().exitRequested());
        EXPECT_EQ(crashReports, std::vector<std::string>{"Database verification issue: "});
        EXPECT_EQ(fs::exists(docs() / "catalog.db"), !c.removed);
        // Even after the answer no end event comes, so whatever waits for this step does not go on
        // while the app is closing.
        EXPECT_FALSE(ended);
    }
}

TEST_F(LoaderTest, AfterDeletingTheNextStartTakesTheFirstStartRoad) {
    publish(2, 1, 4);
    fs::create_directories(docs());
    std::ofstream(docs() / "catalog.db") << "not a database at all, and long enough to be read as a header";
    runStep(5000);
    // The second button deletes the unreadable file, which is what puts the next run on the
    // first-start road.
    ASSERT_TRUE(engine::native::answerAlert(2));

    // Only the runtime is reset, not the whole case through fresh(): the server, its path and the
    // data folder stay, so this run finds exactly what the last one left.
    engine::Runtime::reset(true);  // the next run
    ended = false;
    runStep();
    ASSERT_TRUE(succeeded());
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt(), 4);
}

// A player's catalogue that opens but cannot serve: the same integrity alert
// as a damaged file, whose "Удалить" leads to a fresh download.
TEST_F(LoaderTest, OwnCatalogueOfTheWrongShapeGetsTheIntegrityAlert) {
    fs::path good = root / "build" / "good.db";
    // Made with the progress columns, as a catalogue already installed on the device would have
    // them.
    makeDb(good, 1, 1, 3, true);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // SQLite takes an empty file for a valid database without tables, so opening it without an
    // error proves nothing. The tables have to be looked at before the catalogue is used.
    const Case cases[] = {
        {"empty file", ""},
        {"no scanword", altered(good, "DROP TABLE scanword")},
        {"virtual scanword", altered(good, "DROP TABLE scanword; CREATE VIRTUAL TABLE scanword USING fts4(id, path)")},
        {"check constraint", altered(good, "DROP TABLE scanword; CREATE TABLE scanword (id INTEGER PRIMARY KEY,"
                                           " path TEXT, percent INTEGER CHECK (percent = 0))")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        publish(2, 1, 4);
        fs::create_directories(docs());
        std::ofstream(docs() / "catalog.db", std::ios::binary) << c.bytes;

        runStep(10000);

        EXPECT_FALSE(ended);
        ASSERT_NE(engine::native::topAlert(), nullptr);
        EXPECT_EQ(engine::native::topAlert()->title, "Ошибка целостности БД");
        EXPECT_EQ(engine::native::pendingAlerts().size(), 1u);
        EXPECT_EQ(readAll(docs() / "catalog.db"), c.bytes);  // never patched
        ASSERT_TRUE(engine::native::answerAlert(2));
        // The file goes as soon as the button is pressed, without any further virtual time.
        EXPECT_FALSE(fs::exists(docs() / "catalog.db"));

        engine::Runtime::reset(true);  // the next run takes the first-start road
        engine::runtime().setExitOnUnhandled(false);
        ended = false;
        runStep();
        ASSERT_TRUE(succeeded());
        // Once the bad file is gone the second run is an ordinary first start, with no trace of
        // the earlier alert.
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt(), 4);
    }
}

TEST_F(LoaderTest, DemoContentInstallsAndUpdates) {
    const char* content = std::getenv("TARVEL_CONTENT_DIR");
    if (!content || !fs::exists(fs::path(content) / "scanword" / "4" / "catalog.zip"))
        GTEST_SKIP() << "no demo content built";
    fs::path v1 = fs::path(content) / "scanword" / "4";
    // A file URL makes the step read from a folder instead of a server. The closing slash is
    // needed because file names are appended directly.
    Const::SERVER_PATH = "file://" + v1.string() + "/";
    runStep();
    ASSERT_TRUE(succeeded());
    int64_t puzzles = rows("SELECT COUNT(*) AS n FROM scanword").at(0).get("n").asInt();
    EXPECT_GT(puzzles, 0);
    // At least one puzzle must belong to a series that exists.
    EXPECT_FALSE(rows("SELECT * FROM series s JOIN scanword w ON w.series_id = s.id LIMIT 1").empty());

    fs::path v2 = fs::path(content) / "scanword-v2" / "4";
    // Without a second build of the content only the installation is checked.
    if (!fs::exists(v2 / "catalog.zip")) return;
    // Every installed puzzle is set to 40, so after the update 40 marks a kept puzzle and 0 a new
    // one.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 40");
    int64_t version = rows("SELECT code FROM version").at(0).get("code").asInt();
    engine::Runtime::reset(true);
    engine::runtime().setExitOnUnhandled(false);
    Const::SERVER_PATH = "file://" + v2.string() + "/";
    // Still true from the first run; left so, runUntil would stop at once and the checks would see
    // the old result.
    ended = false;
    runStep();
    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_GT(rows("SELECT code FROM version").at(0).get("code").asInt(), version);
    EXPECT_FALSE(rows("SELECT id FROM scanword WHERE percent = 40").empty());  // kept puzzles keep progress
    EXPECT_FALSE(rows("SELECT id FROM scanword WHERE percent = 0").empty());   // the new issue's puzzles
    EXPECT_FALSE(fs::exists(temp() / "catalog.db"));
    EXPECT_FALSE(fs::exists(temp() / "catalog.zip"));
}

TEST_F(LoaderTest, UnreadableUpdateIsDroppedQuietly) {
    install(1, 1, 3);
    // The archive itself is sound, and only its catalog.db is not a database. On a first start the
    // same bytes raise the extraction alert; here the player's own catalogue can serve, so nothing
    // is shown.
    writeZip(serverDir / "catalog.zip", {{"catalog.db", std::string(4096, 'z')}});
    std::ofstream(serverDir / "version") << "2";

    runStep();

    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(alertMessages().empty());
    // The load time is reported even though the update was dropped.
    EXPECT_EQ(timeLoads.size(), 1u);
    // The player's version stays at 1, so the next start will again find the server's 2 newer and
    // fetch the archive once more.
    EXPECT_EQ(rows("SELECT code FROM version").at(0).get("code").asInt(), 1);
    // The useless catalogue and its archive are cleared away, as after a successful merge.
    EXPECT_EQ(leftovers(temp()), std::vector<std::string>{"version"});
}
