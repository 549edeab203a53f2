// The whole start ending on the home feed over the demo content, served from a
// loopback server and over file://: the first page with its covers and the
// countdown, a grey tile's issue downloaded through the window and opened on
// the grid scene (a stand-in until the play screen lands), its badge redrawn
// back on the feed, each filter reloading from the first row and saved in
// "config.json".
#include <gtest/gtest.h>

#include <fstream>

#include "E2e.h"
#include "Libs/Banner/Banner-v2.h"
#include "Model/Loader/LoadManager.h"
#include "Model/ScanwordList/FilterList.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/Filter.h"
#include "Overlay/dataLoading.h"
#include "Presenter/Home/HomePresenter.h"
#include "Presenter/ScanwordPresenter.h"
#include "SQLiteHelper.h"
#include "Screens/home.h"
#include "View/ScanwordList/ComingSoonItemView.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Zip.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace fs = std::filesystem;
using engine::Value;

namespace {

int gridCreates = 0;
Value gridParams;

// The grid scene of this test stays a stand-in that records what the feed hands
// it, also now that the real one is registered (it is tested on its own).
void registerGridStandIn() {
    const std::string grid = HomePresenter::kGridScene;
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent& e) {
        ++gridCreates;
        gridParams = e.params;
        engine::display::newRect(self.view, 160, 284, 320, 569)->setFillColor(0.9, 0.9, 0.9);
    };
    h.show = [](scene::Scene&, const scene::SceneEvent& e) {
        if (e.phase == "will") backEvent::addToStack();
    };
    scene::registerScene(grid, h);
    e2e::standIns().insert(grid);
}

class FeedEndToEnd : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FeedEndToEnd, StartEndsOnTheFeedWhichOpensPuzzlesAndSwitchesFilters) {
    const fs::path tree = e2e::contentDir() / "scanword/4";
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    Const::resetSettings();
    Const::SERVER_PATH = GetParam() == "http" ? content.baseUrl() + "/scanword/4/" : "file://" + tree.string() + "/";
    e2e::registerAppScenes();
    registerGridStandIn();
    e2e::ErrorRecorder errors;
    gridCreates = 0;

    app::main();
    ASSERT_TRUE(h.waitFor([&] { return h.currentScene() == Screens::home::kSceneName && h.overlay().empty(); }, 60000));
    auto list = Screens::home::list();
    ASSERT_TRUE(list);
    ASSERT_TRUE(h.runUntil(
        [&] {
            for (const auto& t : list->getScanwordItems())
                if (std::static_pointer_cast<View::ScanwordList::ScanwordItemView>(t)->coverFile().empty()) return false;
            return !list->getScanwordItems().empty();
        },
        20000))
        << "every tile of the first page gets its cover";
    const auto& items = HomePresenter::feedItems();
    ASSERT_FALSE(items.empty());
    EXPECT_LE(items.size(), 30u);
    ASSERT_EQ(list->getScanwordItems().size(), items.size());
    auto soon = std::static_pointer_cast<View::ScanwordList::ComingSoonItemView>(list->getCommingSoonItem());
    ASSERT_TRUE(soon);
    ASSERT_TRUE(h.runUntil([&] { return soon->requestTime == 0; }, 10000));
    h.advance(1100);
    EXPECT_TRUE(soon->dd || soon->phrase) << "the countdown or its phrase";
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / ("feed-" + GetParam() + ".png")).string()));

    // A grey tile: the window downloads and unpacks its issue, "Открыть" opens it.
    auto first = items.front();
    ASSERT_FALSE(first->isDownload());
    auto tile = std::static_pointer_cast<View::ScanwordList::ScanwordItemView>(list->getScanwordItems().front());
    ASSERT_TRUE(h.tap(tile->tile()));
    ASSERT_TRUE(h.runUntil([] { return Libs::Banner::BannerV2::openButton() && Libs::Banner::BannerV2::openButton()->isVisible; }, 20000));
    EXPECT_TRUE(first->isDownload());
    for (const auto& t : list->getScanwordItems()) {
        if (t->getSeries() == first->getSeries()) {
            EXPECT_TRUE(t->isDownload()) << "the issue's tiles are coloured";
        }
    }
    ASSERT_TRUE(h.tap(Libs::Banner::BannerV2::openButton()));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 5000));
    if (e2e::standIns().count(HomePresenter::kGridScene)) {
        EXPECT_EQ(gridParams.get("scanword_id"), Value(first->getId()));
        EXPECT_EQ(gridParams.get("pathToScanword"), Value(first->getPath()));
    } else {
        // The real grid scene took the puzzle.
        ASSERT_TRUE(h.runUntil([&] { return ScanwordPresenter::scanwordId() == first->getId(); }, 5000));
        EXPECT_EQ(ScanwordPresenter::pathToScanword(), first->getPath());
        EXPECT_FALSE(ScanwordPresenter::isLoadFailed());
        h.advance(1500);
        EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / ("feed-opened-" + GetParam() + ".png")).string()));
    }
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 55 WHERE id = ?", {first->getId()});
    backEvent::toPrevScene();
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Screens::home::kSceneName && h.overlay().empty(); }, 5000));
    ASSERT_TRUE(tile->percentText());
    EXPECT_EQ(tile->percentText()->text(), "55%");

    for (const auto& entry : Model::ScanwordList::FilterList::list()) {
        SCOPED_TRACE(entry.name);
        HomePresenter::onTapFilter();
        h.advance(400);
        ASSERT_TRUE(h.tapText(Model::ScanwordList::FiltersLabels::label(entry.name)));
        ASSERT_TRUE(h.runUntil([&] { return h.overlay().empty(); }, 3000));
        EXPECT_EQ(HomePresenter::topOffset(), 0);
        EXPECT_EQ(HomePresenter::bottomOffset(), static_cast<int64_t>(HomePresenter::feedItems().size()));
        std::ifstream in(engine::system::pathForFile("config.json", engine::system::BaseDir::Documents));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Value::parse(text).value_or(Value()).get("filter"), Value(entry.name));
    }
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    EXPECT_EQ(errors.joined(), "");
    content.stop();
}

INSTANTIATE_TEST_SUITE_P(Content, FeedEndToEnd, ::testing::Values("http", "file"));
