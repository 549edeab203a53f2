// The whole start over the demo content served from a loopback server: a first
// start that downloads the catalogue and a later start on the same data root
// that only asks for the version.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>

#include <unistd.h>

#include "E2e.h"
#include "Model/Loader/LoadManager.h"
#include "Overlay/dataLoading.h"
#include "const.h"
#include "engine/data/Zip.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;

namespace {

int homeCreates = 0;

// The home feed is not part of this build yet; a stand-in that draws something
// marks the end of the start.
void registerHomeStandIn() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (scene::isRegistered(home) && !e2e::standIns().count(home)) return;
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent&) {
        ++homeCreates;
        engine::display::newRect(self.view, 160, 284, 200, 200)->setFillColor(0.2, 0.5, 0.2);
    };
    scene::registerScene(home, h);
    e2e::standIns().insert(home);
}

// Gives the ids as text. A database that cannot be opened or queried gives an empty set, so the
// caller has to notice that itself: the test asserts that demoIds is not empty, and an empty
// result after a start fails once for each demo id.
std::set<std::string> scanwordIds(const fs::path& db) {
    std::set<std::string> out;
    sqlite3* d = nullptr;
    // Opening read-only fails on a missing file, where SQLite's default mode would create an empty
    // database.
    if (sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(d, "SELECT id FROM scanword", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // SQLite accepts a null statement here, so a failed prepare needs no branch of its own.
        // The statement goes before the close, which refuses while one is still open.
        sqlite3_finalize(st);
    }
    sqlite3_close(d);
    return out;
}

}  // namespace

TEST(WholeStart, FirstAndLaterStartOnTheDemoContentReachHomeOnce) {
    const fs::path tree = e2e::contentDir() / "scanword/4";
    ASSERT_TRUE(fs::exists(tree / "catalog.zip")) << tree;
    // The puzzles the served catalogue lists.
    e2e::TempDir served;
    ASSERT_TRUE(engine::data::extract((tree / "catalog.zip").string(), served.path.string()).ok);
    const auto demoIds = scanwordIds(served.path / "catalog.db");
    ASSERT_FALSE(demoIds.empty());

    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    e2e::TempDir root;  // one data root for both starts
    registerHomeStandIn();

    // The order matters: the later start counts on the catalogue that the first one left in root.
    // The harness, the settings and the request log are set up afresh in each run.
    struct Run {
        const char* name;
        int catalogueDownloads;
    } runs[] = {{"first start", 1}, {"later start", 0}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        engine::testing::Harness h;
        engine::system::setDataRoot(root.path.string());
        Const::resetSettings();
        Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
        e2e::ErrorRecorder errors;
        homeCreates = 0;
        int homeEntries = 0;
        scene::addSceneChangeListener([&](const std::string& name, const std::string& kind) {
            if (kind == "scene" && name == Overlay::dataLoading::kHomeScene) ++homeEntries;
        });
        std::vector<std::string> counts;
        content.clearRequests();

        app::main();
        ASSERT_TRUE(h.runUntil(
            [&] {
                // Notes the text only when it differs from the last one noted, so a step seen over
                // many polls counts once. There may be no progress text at a given poll, hence the
                // null test.
                if (auto t = Overlay::dataLoading::progressText(); t && (counts.empty() || counts.back() != t->text()))
                    counts.push_back(t->text());
                return h.currentScene() == Overlay::dataLoading::kHomeScene;
            },
            60000))
            << "stopped at " << (counts.empty() ? "nothing" : counts.back());
        // Runs on for three seconds after home appears, so that a second entry, a late alert or an
        // error would still be caught below.
        h.advance(3000);

        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back(), "15 / 15");
        EXPECT_EQ(counts.size(), 15u) << "every step counted once";
        EXPECT_TRUE(LoadManager::isFinished());
        EXPECT_EQ(homeEntries, 1);
        if (e2e::standIns().count(Overlay::dataLoading::kHomeScene)) {
            EXPECT_EQ(homeCreates, 1);
        }
        EXPECT_EQ(h.overlay(), "");
        // gtest evaluates the message only when the check fails, and then there is a pending alert
        // for topAlert() to return.
        EXPECT_TRUE(engine::native::pendingAlerts().empty()) << engine::native::topAlert()->message;
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
        EXPECT_EQ(errors.joined(), "");

        int archives = 0, versions = 0;
        for (const auto& r : content.requests()) {
            archives += r.path == "/scanword/4/catalog.zip";
            versions += r.path == "/scanword/4/version";
        }
        EXPECT_EQ(archives, run.catalogueDownloads);
        EXPECT_EQ(versions, run.catalogueDownloads ? 0 : 1) << "a later start checks the version";

        auto ids = scanwordIds(engine::system::pathForFile("catalog.db", engine::system::BaseDir::Documents));
        // Only the demo ids have to be present; further rows in the installed catalogue do not
        // fail the test.
        for (const auto& id : demoIds) EXPECT_TRUE(ids.count(id)) << "puzzle " << id << " missing from catalog.db";
    }
    content.stop();
}

// What a killed download or unpack left goes at the next start, before
// anything downloads; the player's files stay.
TEST(WholeStart, LeftoversOfAKilledRunAreRemovedAtStart) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    e2e::TempDir root;
    registerHomeStandIn();
    engine::testing::Harness h;
    // The root is set before the two base paths are read, so that the planted files lie where the
    // start will look.
    engine::system::setDataRoot(root.path.string());
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    const fs::path tmp = engine::system::baseDirPath(engine::system::BaseDir::Temporary);
    auto put = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    const std::vector<fs::path> leftovers = {
        docs / ".unpack-Ab12Cd/0",                 // an issue's files that never took their places
        docs / ".catalog-extract/catalog.db",      // a catalogue that never took its place
        docs / "catalog.zip.part-x1Y2z3",          // a killed first download
        tmp / "issue_1001.zip.part-Q9w8E7",        // a killed issue download
        tmp / "covers/c1.jpg.part-aaaaaa",
    };
    // These sit close to what gets removed: one has ".part-" in its name but lies in a puzzle's
    // folder, and c1.jpg is the finished neighbour of a leftover. A clean-up that matched that
    // name part in every folder would take the first.
    const std::vector<fs::path> kept = {
        docs / "issue1/5001/save_v2", docs / "issue1/5001/notes.part-of-it", tmp / "covers/c1.jpg",
    };
    for (const auto& p : leftovers) put(p, "junk");
    for (const auto& p : kept) put(p, "player's");
    Const::resetSettings();
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";

    app::main();
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Overlay::dataLoading::kHomeScene; }, 60000));

    for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    // The unpack folder itself must go, not just the file planted in it.
    EXPECT_FALSE(fs::exists(docs / ".unpack-Ab12Cd"));
    for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    content.stop();
}
