/*
 * Runs the real home scene against a local server. SetUp points the app's constants at the server
 * and registers the scenes; a test then calls makeCatalog, changes rows or server answers as it
 * needs, and calls openHome. From there tileIds shows what the view holds and feedIds what the
 * presenter holds. The route handlers share lastModified, the cover sets and the counters with the
 * test.
 */
#pragma once
// A fresh data root with a generated catalogue open in catalog(), the covers
// and the version file served from a loopback server, and the home feed's
// neighbours (wait overlay, a stand-in grid scene) registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../CatalogFixture.h"
#include "Libs/QueueDownload.h"
#include "Model/ScanwordList/Filters.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/Filter.h"
#include "Overlay/wait.h"
#include "Presenter/Home/HomePresenter.h"
#include "SQLiteHelper.h"
#include "Screens/home.h"
#include "backEvent.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

namespace homefx {

namespace fs = std::filesystem;
using engine::Value;

// With no argument this is the documents folder itself, which makeCatalog creates before opening
// the database in it.
inline std::string docs(const std::string& rel = "") {
    return engine::system::pathForFile(rel, engine::system::BaseDir::Documents);
}
inline std::string caches(const std::string& rel = "") {
    return engine::system::pathForFile(rel, engine::system::BaseDir::Caches);
}

// Creates the parent folders first, because ofstream doesn't; an existing file is overwritten.
inline void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A tiny valid PNG (1 x 1, red).
inline std::string tinyPng() {
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The size is passed because the bytes include zeroes, where a C string would end.
    return std::string(reinterpret_cast<const char*>(png), sizeof(png));
}

struct GridVisit {
    int creates = 0;
    Value params;
};

class HomeTest : public ::testing::Test {
public:
    // The options go straight to the harness, which is built before SetUp runs, so a derived
    // fixture has to choose them in its constructor.
    explicit HomeTest(engine::testing::HarnessOptions o = {}) : h(o) {}

    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        ASSERT_TRUE(server.start());
        // Defaults come back first, then the two paths are overridden; the other order would lose
        // the loopback address.
        Const::resetSettings();
        Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
        Const::API_PATH = "";
        server.route("GET", "^/scanword/4/covers/(.*)$", [this](const devserver::DevRequest& r, devserver::DevResponse& res) {
            // Counted before the outcome is chosen, so missing and broken covers are included.
            ++coverRequests;
            // The sets are consulted at each request, so a test can fill them after SetUp. The key
            // is the part of the path after "covers/".
            if (r.matches.size() > 1 && missingCovers.count(r.matches[1])) {
                res.status = 404;
                return;
            }
            res.contentType = "image/png";
            res.body = r.matches.size() > 1 && brokenCovers.count(r.matches[1]) ? std::string("not a picture")
                                                                                   : tinyPng();
        });
        server.route("HEAD", "/scanword/4/version", [this](const devserver::DevRequest&, devserver::DevResponse& res) {
            // Read when the request arrives; an empty string means the header is left out.
            if (!lastModified.empty()) res.headers.push_back({"Last-Modified", lastModified});
            res.body = "1";
        });
        Overlay::wait::registerScene();
        Overlay::Filter::registerScene();
        Screens::home::registerScene();
        engine::scene::Handlers grid;
        grid.create = [this](engine::scene::Scene&, const engine::scene::SceneEvent& e) {
            ++gridVisit.creates;
            gridVisit.params = e.params;
        };
        grid.show = [](engine::scene::Scene&, const engine::scene::SceneEvent& e) {
            if (e.phase == "will") backEvent::addToStack();
        };
        engine::scene::registerScene(HomePresenter::kGridScene, grid);
        backEvent::load();
    }

    void TearDown() override {
        engine::Runtime::reset(true);
        // Stopped here rather than left to the destructor: the handlers use members declared after
        // server, which are destroyed before it.
        server.stop();
        // These constants are globals, so without the reset the next test would start with this
        // server's address.
        Const::resetSettings();
    }

    // Puzzles 1..n in series 1 (folders "issue1/<id>/"), the app's columns and index.
    void makeCatalog(int n) {
        fs::create_directories(docs());
        // A failed ASSERT leaves this helper but not the calling test, which would go on without a
        // catalogue.
        ASSERT_TRUE(catalog().open(docs("catalog.db")));
        fixture::makeCatalog(catalog(), n, 1);
        Model::ScanwordList::ensureIndexes();
    }
    // Takes a Value rather than a number, so a test can choose what kind of value the column gets;
    // the parameters follow the order of the question marks.
    void setPercent(int64_t id, Value p) {
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = ? WHERE id = ?", {p, Value(id)});
    }
    // Matches the folders makeCatalog gives its puzzles: id 3 gets issue1/3/data.json.
    void markDownloaded(int64_t id) { writeFile(docs("issue1/" + std::to_string(id) + "/data.json"), "[]"); }

    void openHome() {
        engine::scene::gotoScene(Screens::home::kSceneName);
        h.advance(50);
    }
    std::shared_ptr<View::ScanwordList::ListScanwordsManager> list() { return Screens::home::list(); }
    std::vector<int64_t> tileIds() {
        std::vector<int64_t> out;
        for (const auto& t : list()->getScanwordItems()) out.push_back(t->id);
        return out;
    }
    std::vector<int64_t> feedIds() {
        std::vector<int64_t> out;
        for (const auto& r : HomePresenter::feedItems()) out.push_back(r->getId());
        return out;
    }
    // Both counts must be zero, as covers can be waiting while none is running. With nothing
    // queued yet it succeeds at once, so call it after openHome.
    bool waitCovers(double limit = 10000) {
        return h.runUntil([] { return QueueDownload::runningCount() == 0 && QueueDownload::waitingCount() == 0; },
                          limit);
    }

    engine::testing::Harness h;
    devserver::DevServer server;
    std::set<std::string> missingCovers, brokenCovers;
    std::string lastModified;
    int coverRequests = 0;
    GridVisit gridVisit;
};

}  // namespace homefx
