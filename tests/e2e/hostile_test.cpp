// The whole start over a hostile content tree served from a loopback server:
// a zip bomb, a catalogue with a trigger, one without its version table, a
// puzzle nested past the JSON bound and a picture past the pixel budget. Nothing
// crashes, nothing lands outside the data root, no more than the limit stays on
// disk, an installed catalogue keeps its rows, and the start shows its alerts.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <fstream>
#include <set>

#include <stb_image_write.h>
#include <unistd.h>

#include "E2e.h"
#include "Model/Loader/LoadManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "Overlay/dataLoading.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/data/Zip.h"
#include "engine/display/Image.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "loader.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;

namespace {

void registerHomeStandIn() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (scene::isRegistered(home) && !e2e::standIns().count(home)) return;
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent&) {
        engine::display::newRect(self.view, 160, 284, 200, 200)->setFillColor(0.2, 0.5, 0.2);
    };
    scene::registerScene(home, h);
    e2e::standIns().insert(home);
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeZip(const fs::path& path, const std::string& name, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
}

// A catalogue the way the server makes it, changed by sql.
std::string catalogue(const fs::path& dir, const std::string& sql) {
    const fs::path db = dir / "built.db";
    fs::remove(db);
    {
        SQLiteHelper::Database d(db.string());
        fixture::makeCatalog(d, 3, 5, /*patch=*/false);
        if (!sql.empty()) SQLiteHelper::execQuery(d, sql);
    }
    return readAll(db);
}

uintmax_t bytesUnder(const fs::path& root) {
    uintmax_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file(ec)) n += e.file_size(ec);
    return n;
}

int64_t rowCount(const fs::path& db) {
    sqlite3* d = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(d, "SELECT COUNT(*) FROM scanword WHERE percent = 100", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(d);
    return n;
}

class HostileContent : public ::testing::Test {
protected:
    void SetUp() override {
        registerHomeStandIn();
        tree = work.path / "served" / "scanword" / "4";
        fs::create_directories(tree / "hostile");
        // Puzzle files the feed would fetch: nested 40,000 deep, and a picture
        // of 40,000 x 1 pixels in a couple of hundred bytes.
        std::ofstream(tree / "hostile" / "data.json") << std::string(40000, '[') << std::string(40000, ']');
        std::vector<unsigned char> row(40000, 7);
        ASSERT_TRUE(stbi_write_png((tree / "hostile" / "wide.png").c_str(), 40000, 1, 1, row.data(), 40000));
        content = std::make_unique<devserver::DevServer>((work.path / "served").string());
        ASSERT_TRUE(content->start());
        sandbox = work.path / "sandbox";
        root = sandbox / "data";
        fs::create_directories(root);
    }
    void TearDown() override { content->stop(); }

    void serve(const std::string& catalogBytes, const std::string& version) {
        writeZip(tree / "catalog.zip", "catalog.db", catalogBytes);
        std::ofstream(tree / "version", std::ios::trunc) << version;
    }

    // One start on the data root; answers the alerts it left and whether it reached home.
    bool start(std::vector<std::string>& alerts) {
        engine::testing::Harness h;
        engine::system::setDataRoot(root.string());
        Const::resetSettings();
        Const::SERVER_PATH = content->baseUrl() + "/scanword/4/";
        e2e::ErrorRecorder errors;
        app::main();
        const bool home = h.runUntil(
            [&] { return h.currentScene() == Overlay::dataLoading::kHomeScene || LoadManager::isStopped() ||
                         engine::native::pendingAlerts().size() >= 2; },
            90000);
        h.advance(2000);
        alerts.clear();
        for (const auto& a : engine::native::pendingAlerts()) alerts.push_back(a.title);
        EXPECT_EQ(errors.joined(), "");
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());

        // What the feed does with a puzzle of the tree: fetch its files into the
        // documents directory, read the puzzle, decode the picture.
        for (const char* name : {"data.json", "wide.png"}) {
            bool ended = false;
            engine::net::RequestParams p;
            engine::net::download(Const::SERVER_PATH + "hostile/" + name, "GET",
                                  [&](const engine::net::NetworkEvent& e) { ended = e.phase == "ended"; }, p,
                                  std::string("hostile/") + name, engine::system::BaseDir::Documents);
            h.runUntil([&] { return ended; }, 10000);
        }
        EXPECT_THROW(app::model::ParserDataJson::parse("hostile/"), engine::Error);
        EXPECT_EQ(engine::display::loadBitmap(
                      engine::system::pathForFile("hostile/wide.png", engine::system::BaseDir::Documents)),
                  nullptr);
        return home && h.currentScene() == Overlay::dataLoading::kHomeScene;
    }
    // Nothing but the data root beside it: the run wrote nowhere else.
    void onlyTheDataRoot() {
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(sandbox)) beside.push_back(e.path().filename());
        EXPECT_EQ(beside, std::vector<std::string>{"data"});
    }

    e2e::TempDir work{"tarvel-hostile"};
    fs::path tree, sandbox, root;
    std::unique_ptr<devserver::DevServer> content;
};

}  // namespace

TEST_F(HostileContent, FirstStartsRefuseEveryHostileCatalogue) {
    const fs::path scratch = work.path / "scratch";
    fs::create_directories(scratch);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"zip bomb", catalogue(scratch, "") + std::string(64 << 20, '\0')},
        {"trigger", catalogue(scratch, "CREATE TRIGGER wipe AFTER UPDATE ON scanword BEGIN DELETE FROM scanword; END")},
        {"no version table", catalogue(scratch, "DROP TABLE version")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        serve(c.bytes, "5\n");
        std::vector<std::string> alerts;
        EXPECT_FALSE(start(alerts));
        EXPECT_EQ(alerts, (std::vector<std::string>{"Ошибка архива", "Ошибка загрузки"}));
        EXPECT_FALSE(fs::exists(engine::system::pathForFile("catalog.db", engine::system::BaseDir::Documents)));
        // The bomb's 64 MB never reached the disk; what stays is the archive and the puzzle files.
        EXPECT_LT(bytesUnder(root), fs::file_size(tree / "catalog.zip") + (1u << 20));
        onlyTheDataRoot();
    }
}

TEST_F(HostileContent, ALaterStartKeepsTheInstalledCatalogue) {
    const fs::path scratch = work.path / "scratch";
    fs::create_directories(scratch);
    serve(catalogue(scratch, "UPDATE scanword SET status = 0"), "1\n");
    std::vector<std::string> alerts;
    ASSERT_TRUE(start(alerts));
    EXPECT_TRUE(alerts.empty());
    const fs::path installed = engine::system::pathForFile("catalog.db", engine::system::BaseDir::Documents);
    {
        SQLiteHelper::Database d(installed.string());
        SQLiteHelper::execQuery(d, "UPDATE scanword SET percent = 100 WHERE id <= 2");
    }
    ASSERT_EQ(rowCount(installed), 2);

    // The server now offers a newer catalogue that would wipe the progress on
    // its first write (an update the start drops quietly), then a bomb (the
    // archive error): each is refused, the player's rows stay.
    struct Update {
        std::string bytes;
        std::vector<std::string> alerts;
    };
    const Update updates[] = {
        {catalogue(scratch, "CREATE TRIGGER wipe AFTER UPDATE ON scanword BEGIN DELETE FROM scanword; END"), {}},
        {catalogue(scratch, "DROP TABLE scanword"), {}},
        {catalogue(scratch, "") + std::string(64 << 20, '\0'), {"Ошибка архива"}},
    };
    for (const auto& [bytes, expected] : updates) {
        serve(bytes, "9\n");
        ASSERT_TRUE(start(alerts));
        EXPECT_EQ(alerts, expected);
        EXPECT_EQ(rowCount(installed), 2);
        EXPECT_LT(bytesUnder(root), fs::file_size(installed) + fs::file_size(tree / "catalog.zip") + (1u << 20));
        onlyTheDataRoot();
    }
}
