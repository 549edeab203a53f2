// The catalogue by issue: the issue list, one issue's grid paged without
// eviction, opening a puzzle and coming back, deleting, downloading over the
// loopback server, leaving mid-transfer, and a purged issue downloading again.
#include <algorithm>

#include "HomeFixture.h"
#include "Libs/Banner/Banner-v2.h"
#include "Model/Series/SeriesDownload.h"
#include "Overlay/deleteScanwords.h"
#include "Presenter/SeriesPresenter.h"
#include "Screens/series.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "support/ZipWriter.h"

using namespace homefx;
namespace Banner = Libs::Banner::BannerV2;
using View::ScanwordList::ScanwordItemView;

namespace {

// Drives the issue list and the issue grid as a player would, then checks the tiles against the
// presenter's items, the catalogue rows and the files on disk. SetUp seeds three issues and routes
// issue 2's archive to a handler that reads the fixture's reply settings and archive file when a
// request comes in, so a test adjusts them before it taps a tile. Navigation runs from openList to
// openIssue and back; openIssue needs the list on screen because it taps a row there. The helpers
// run frames until the scene has changed, since scene changes and downloads finish over later
// frames.
std::string shot(const std::string& name) {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() / "screenshots";
    fs::create_directories(dir);
    return (dir / name).string();
}

// An unreadable file yields the text "<missing>", so a comparison with expected contents fails
// with a readable message instead of passing as an empty file.
std::string slurp(const std::string& p) { return engine::system::readFile(p).value_or("<missing>"); }

class SeriesTest : public HomeTest {
public:
    void SetUp() override {
        HomeTest::SetUp();
        makeCatalog(70);  // issue 1: puzzles 1..70
        SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (2, 'Выпуск 2', 'issue2.zip')");
        SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (3, 'Выпуск 3', 'issue3.zip')");
        // Issue 2's three puzzles start with is_deleted = 1 and no files, so their tiles are grey
        // and a tap starts the download. The download tests then watch the flag go from 1 to 0.
        for (int id = 101; id <= 103; ++id)
            SQLiteHelper::execQuery(catalog(),
                                    "INSERT INTO scanword (id, name, path, cover, series_id, is_deleted) VALUES (?, ?, ?, ?, 2, 1)",
                                    {id, "Сканворд " + std::to_string(id), "issue2/" + std::to_string(id) + "/", "c.jpg"});
        // This row leaves is_deleted to the table's default, and no files are written for it here.
        SQLiteHelper::execQuery(catalog(),
                                "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (201, 'Один', 'issue3/201/', 'c.jpg', 3)");
        ConfigManager::setRemoveHint(1);
        Screens::series::registerScenes();
        // The path has to be set before setArchive, which writes to it. The archive sits under the
        // harness's data root.
        archivePath = (fs::path(h.dataRoot()) / "served-issue2.zip").string();
        setArchive(entries(false));
        // The handler copies reply and reads the archive again on each request, so changes made
        // after SetUp still take effect. Content type and body are overwritten here; a test can
        // only shape the status and the pacing through reply.
        server.route("GET", "/scanword/4/issue2.zip", [this](const devserver::DevRequest&, devserver::DevResponse& res) {
            res = reply;
            res.contentType = "application/zip";
            res.body = slurp(archivePath);
        });
        reply.status = 200;
    }
    // Builds a directory entry and a small data.json for each of 101 to 103, six entries in all.
    // The JSON holds the puzzle's own id, such as [101], so a test can tell which file was
    // installed.
    std::vector<testzip::Entry> entries(bool big) {
        std::vector<testzip::Entry> e;
        for (int id = 101; id <= 103; ++id) {
            e.push_back({"issue2/" + std::to_string(id) + "/", "", testzip::Entry::Dir});
            e.push_back({"issue2/" + std::to_string(id) + "/data.json", "[" + std::to_string(id) + "]"});
        }
        // Adds 20 files of 100000 bytes, about 2 MB unpacked, so that the unpacking stage lasts
        // long enough to be observed. They come after the other entries, which makes p19.png the
        // last one in the archive.
        if (big)
            for (int i = 0; i < 20; ++i) e.push_back({"issue2/101/p" + std::to_string(i) + ".png", std::string(100000, 'a' + i % 20)});
        return e;
    }
    // A failed ASSERT here leaves only this helper; the calling test is marked as failed but
    // carries on.
    void setArchive(const std::vector<testzip::Entry>& e) { ASSERT_EQ(testzip::write(archivePath, e, true), ""); }

    std::shared_ptr<View::ScanwordList::ListScanwordsManager> grid() { return Screens::series::list(); }
    // Keeps the order in which the grid holds its tiles, so comparisons check order as well as
    // content. Without a grid the result is empty.
    std::vector<int64_t> gridIds() {
        std::vector<int64_t> out;
        if (auto l = grid())
            for (const auto& t : l->getScanwordItems()) out.push_back(t->id);
        return out;
    }
    // Reads the presenter's own list rather than the view's. Comparing it with gridIds shows
    // whether the two have drifted apart.
    std::vector<int64_t> itemIds() {
        std::vector<int64_t> out;
        for (const auto& r : SeriesPresenter::items()) out.push_back(r->getId());
        return out;
    }
    // Finds only tiles that are already loaded, otherwise null. Callers use the result directly,
    // so they must ask for an id on a loaded page: with issue 1 just opened, that means 70 down to
    // 41.
    std::shared_ptr<ScanwordItemView> tile(int64_t id) {
        if (auto l = grid())
            for (const auto& t : l->getScanwordItems())
                if (t->id == id) return std::static_pointer_cast<ScanwordItemView>(t);
        return nullptr;
    }
    // The issue list's rows, top to bottom, by issue id.
    std::vector<int64_t> rowIds() {
        // Rows are found by their id prefix and then sorted by their top edge, so the result
        // reflects what is seen on screen and not the order of the search.
        auto rows = h.findAll([](const engine::display::DisplayObject& o) { return o.id.rfind("series:row:", 0) == 0; });
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a->contentBounds().yMin < b->contentBounds().yMin;
        });
        std::vector<int64_t> out;
        // The prefix "series:row:" is 11 characters long, so the rest of "series:row:15" is parsed
        // as 15.
        for (const auto& r : rows) out.push_back(std::stoll(r->id.substr(11)));
        return out;
    }
    void openList() {
        engine::scene::gotoScene(Screens::series::kListScene);
        h.advance(50);
    }
    // The row must exist in the current list scene. The wait ends only when the issue scene is
    // current and the overlay is empty, because an overlay still up could take the next tap.
    void openIssue(int64_t id) {
        ASSERT_TRUE(h.tap(h.findById("series:row:" + std::to_string(id))));
        ASSERT_TRUE(h.runUntil([&] {
            return engine::scene::getSceneName("current") == Screens::series::kContentScene && h.overlay().empty();
        }, 3000));
        h.advance(50);
    }
    // Back through the back stack, past the wait overlay.
    void back(const std::string& to) {
        backEvent::toPrevScene();
        ASSERT_TRUE(h.runUntil([&] { return engine::scene::getSceneName("current") == to && h.overlay().empty(); }, 3000));
        h.advance(50);
    }
    // Reads the flag from the database, so it reports what was stored and not what a tile shows.
    // The puzzle must have a row.
    int64_t isDeleted(int64_t id) {
        return SQLiteHelper::execQuery(catalog(), "SELECT is_deleted FROM scanword WHERE id = ?", {id}).at(0).get("is_deleted").asInt();
    }
    std::string temp(const std::string& rel) {
        return engine::system::pathForFile(rel, engine::system::BaseDir::Temporary);
    }

    std::string archivePath;
    devserver::DevResponse reply;
};

}  // namespace

// Opens two issues in turn, so an issue id or a grid left over from the first would show up in the
// second.
TEST_F(SeriesTest, ListShowsNewestIssueFirstAndARowOpensOnlyThatIssue) {
    openList();
    EXPECT_EQ(rowIds(), (std::vector<int64_t>{3, 2, 1}));
    EXPECT_TRUE(h.findByText("Выпуски"));
    EXPECT_TRUE(h.screenshot(shot("series-list.png")));
    openIssue(2);
    EXPECT_TRUE(h.findByText("Выпуск 2"));
    // Inside an issue the order is descending by id as well, like the list of issues.
    EXPECT_EQ(gridIds(), (std::vector<int64_t>{103, 102, 101}));
    back(Screens::series::kListScene);
    EXPECT_FALSE(engine::scene::getScene(Screens::series::kContentScene)) << "the issue scene is built afresh";
    EXPECT_EQ(rowIds(), (std::vector<int64_t>{3, 2, 1})) << "rows rebuilt, not doubled";
    openIssue(3);
    EXPECT_EQ(gridIds(), (std::vector<int64_t>{201}));
    // The presenter must have dropped issue 2's three items too, not just the tiles.
    EXPECT_EQ(itemIds(), gridIds());
}

// Issue 1 has 70 puzzles, so the pages hold 30, 30 and 10. The ids run downwards: the first page
// is 70 to 41, the second 40 to 11, the third 10 to 1.
TEST_F(SeriesTest, PagesOf30Then30Then10AndNothingIsEvicted) {
    openList();
    openIssue(1);
    EXPECT_EQ(gridIds().size(), 30u);
    EXPECT_EQ(gridIds().front(), 70);
    SeriesPresenter::onReachBottom();
    EXPECT_EQ(gridIds().size(), 60u);
    SeriesPresenter::onReachBottom();
    SeriesPresenter::onReachBottom();  // past the end: nothing
    // Comparing with the full list from 70 to 1 covers several things at once: the short last page
    // arrived, the extra call added no duplicates, and the first tiles are still there.
    std::vector<int64_t> all;
    for (int64_t id = 70; id >= 1; --id) all.push_back(id);
    EXPECT_EQ(gridIds(), all);
    EXPECT_EQ(itemIds(), all) << "the shown items equal the tiles";
    // One tile is marked as downloaded and the tiles are refreshed, so the screenshot shows both
    // states. The delete call with the unknown id 999 must not disturb this.
    markDownloaded(70);
    SeriesPresenter::onTapDeleteScanword(999);
    grid()->updateTiles();
    waitCovers();
    h.advance(100);
    EXPECT_TRUE(h.screenshot(shot("series-grid.png")));
}

// Enters the issue scene directly, with no options, so the presenter has to fall back to issue 1.
TEST_F(SeriesTest, WithoutParamsTheIssueSceneListsIssueOne) {
    engine::scene::gotoScene(Screens::series::kContentScene);
    h.advance(50);
    EXPECT_EQ(SeriesPresenter::seriesId(), 1);
    EXPECT_EQ(gridIds().size(), 30u);
    EXPECT_EQ(gridIds().front(), 70);
}

TEST_F(SeriesTest, OpeningAPuzzleAndComingBackReloadsTheSameCount) {
    // The puzzle must count as downloaded, or the tap would start a download instead of opening
    // it.
    markDownloaded(69);
    setPercent(69, Value());  // never opened: opening stores 0
    openList();
    openIssue(1);
    // Loads the second page first. Coming back must then restore 60 tiles; a plain reload of the
    // first page would give 30.
    SeriesPresenter::onReachBottom();
    ASSERT_EQ(gridIds().size(), 60u);
    ASSERT_TRUE(h.tap(tile(69)->tile()));
    ASSERT_TRUE(h.runUntil([&] { return gridVisit.creates == 1; }, 3000));
    EXPECT_EQ(gridVisit.params.get("scanword_id"), Value(69));
    EXPECT_EQ(gridVisit.params.get("pathToScanword"), Value("issue1/69/"));
    // The empty percent has become 0, which records that the puzzle was opened.
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT percent FROM scanword WHERE id = 69").at(0).get("percent"), Value(0));
    // Changes the row behind the grid's back while the puzzle scene is up. The 40 can only appear
    // on the tile if the return reads the database again.
    setPercent(69, 40);  // played meanwhile
    back(Screens::series::kContentScene);
    EXPECT_EQ(gridIds().size(), 60u);
    EXPECT_EQ(itemIds(), gridIds());
    EXPECT_TRUE(tile(69)->isDownload());
    // The neighbour stays grey, so the downloaded state belongs to its id and not to the whole
    // grid.
    EXPECT_FALSE(tile(68)->isDownload());
    // The tile of the puzzle just played is redrawn with its progress.
    ASSERT_TRUE(tile(69)->percentText());
    EXPECT_EQ(tile(69)->percentText()->text(), "40%");
    EXPECT_EQ(tile(69)->badge()->name, "favorite-began");
}

TEST_F(SeriesTest, DeleteGreysTheTileAndMarksTheRow) {
    markDownloaded(70);
    // Gives the puzzle's folder a save file to lose. The check after the delete expects the folder
    // to remain but to be empty.
    writeFile(docs("issue1/70/save_v2"), "[]");
    openList();
    openIssue(1);
    ASSERT_TRUE(tile(70)->isDownload());
    SeriesPresenter::onTapDeleteScanword(70);
    h.advance(50);
    EXPECT_FALSE(tile(70)->isDownload());
    EXPECT_EQ(isDeleted(70), 1);
    EXPECT_TRUE(fs::is_directory(docs("issue1/70")));
    EXPECT_TRUE(fs::is_empty(docs("issue1/70")));
    SeriesPresenter::onTapDeleteScanword(999);  // not shown: ignored
    EXPECT_EQ(gridIds().size(), 30u);
}

TEST_F(SeriesTest, DownloadShowsUnpackingBeforeDoneAndInstallsTheIssue) {
    // The small archive from SetUp could unpack too quickly for the middle stage to be noticed, so
    // the large one replaces it before the tap.
    setArchive(entries(true));
    openList();
    openIssue(2);
    ASSERT_TRUE(h.tap(tile(101)->tile()));
    h.advance(20);
    ASSERT_TRUE(Banner::root());
    // The unpacking message is gone by the time the download is done, so the condition records it
    // in passing while it waits for the final text.
    bool sawUnpack = false;
    ASSERT_TRUE(h.runUntil([&] {
        auto t = Banner::statusText();
        if (t && t->text() == SeriesDownload::kUnpackMessage) sawUnpack = true;
        return t && t->text() == Banner::kDone;
    }, 30000));
    EXPECT_TRUE(sawUnpack) << "\"Распаковка Архива\" came before \"Готово!\"";
    // Only 101 was tapped, yet the archive covers the issue, so all three rows and tiles must
    // change.
    for (int64_t id : {101, 102, 103}) {
        EXPECT_EQ(isDeleted(id), 0);
        EXPECT_TRUE(tile(id)->isDownload());
    }
    // A finished install leaves no archive in the temporary directory.
    EXPECT_FALSE(fs::exists(temp(SeriesDownload::Unit::archiveName("issue2.zip", 2))));
}

TEST_F(SeriesTest, LeavingMidDownloadChangesNothing) {
    // Small chunks with a pause between them keep the transfer going at the 300 ms mark, where the
    // test leaves the screen.
    reply.chunkSize = 1024;
    reply.chunkDelayMs = 100;
    setArchive(entries(true));
    openList();
    openIssue(2);
    ASSERT_TRUE(h.tap(tile(101)->tile()));
    h.advance(300);
    ASSERT_TRUE(SeriesPresenter::isDownloading());
    back(Screens::series::kListScene);
    // Runs on for three more seconds, so that anything the abandoned transfer might still do would
    // show before the checks.
    h.advance(3000);
    EXPECT_FALSE(SeriesPresenter::isDownloading());
    for (int64_t id : {101, 102, 103}) EXPECT_EQ(isDeleted(id), 1);
    EXPECT_FALSE(fs::exists(docs("issue2")));
}

TEST_F(SeriesTest, LeavingMidUnpackStillInstallsTheWholeIssue) {
    setArchive(entries(true));
    openList();
    openIssue(2);
    ASSERT_TRUE(h.tap(tile(101)->tile()));
    // The status text is tested for null first because the window may not have one yet on the
    // early frames.
    ASSERT_TRUE(h.runUntil([] { return Banner::statusText() && Banner::statusText()->text() == SeriesDownload::kUnpackMessage; }, 20000));
    back(Screens::series::kListScene);
    // Waits for both signs: the row shows that the install was recorded, and isUnpacking shows
    // that the work has ended. Checking files on the row alone could come too early.
    ASSERT_TRUE(h.runUntil([&] { return isDeleted(101) == 0 && !SeriesPresenter::isUnpacking(); }, 20000));
    h.advance(200);
    // The late finish must not pull the player away from the list.
    EXPECT_EQ(engine::scene::getSceneName("current"), Screens::series::kListScene);
    // p19.png is the last entry in the archive, so its full 100000 bytes show that unpacking went
    // on to the end after the screen was left.
    EXPECT_EQ(slurp(docs("issue2/101/p19.png")).size(), 100000u);
    EXPECT_EQ(slurp(docs("issue2/103/data.json")), "[103]");
    for (int64_t id : {101, 102, 103}) EXPECT_EQ(isDeleted(id), 0);
    EXPECT_FALSE(fs::exists(temp(SeriesDownload::Unit::archiveName("issue2.zip", 2)))) << "the archive is removed";
}

TEST_F(SeriesTest, AnUnpackThatOutlivesItsIssueScreenReachesNoOtherWindow) {
    // Issue 3's archive is held until released, so its window waits while issue 2 unpacks.
    const std::string third = (fs::path(h.dataRoot()) / "served-issue3.zip").string();
    ASSERT_EQ(testzip::write(third, {{"issue3/201/", "", testzip::Entry::Dir}, {"issue3/201/data.json", "[201]"}}), "");
    devserver::DevResponse held;
    held.hang = true;
    held.contentType = "application/zip";
    held.body = slurp(third);
    server.reply("GET", "/scanword/4/issue3.zip", held);
    setArchive(entries(true));
    struct Case {
        const char* name;
        bool byCross;  // else the back key leaves the screen with the window up
    } cases[] = {{"closed by its cross", true}, {"left by the back key", false}};
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds start from the same state: no files and issue 2 marked as deleted. Issue 3's
        // row is not reset; with its folder gone, the tap further down must still open the
        // download window.
        fs::remove_all(docs("issue2"));
        fs::remove_all(docs("issue3"));
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET is_deleted = 1 WHERE series_id = 2");
        openIssue(2);
        ASSERT_TRUE(h.tap(tile(101)->tile()));
        ASSERT_TRUE(h.waitFor([] { return Banner::statusText() && Banner::statusText()->text() == SeriesDownload::kUnpackMessage; }));
        // No frame runs until the next window is up, so the unpack is still under
        // way: the scenes change at once (as the back key's change does, less the
        // wait overlay's frames).
        if (c.byCross) {
            ASSERT_TRUE(h.tap(Banner::closeButton()));
        }
        engine::scene::gotoScene(Screens::series::kListScene);
        EXPECT_FALSE(Banner::root());
        // Passes the issue's parameters straight to the scene instead of using openIssue, whose
        // waiting would run frames and let the unpack finish too soon.
        engine::scene::Options o;
        o.params = Value::object({{"series_name", "Выпуск 3"}, {"series_id", 3}});
        engine::scene::gotoScene(Screens::series::kContentScene, o);
        ASSERT_EQ(SeriesPresenter::seriesId(), 3);
        ASSERT_TRUE(h.tap(tile(201)->tile()));
        ASSERT_TRUE(Banner::root());
        ASSERT_TRUE(h.waitFor([&] { return isDeleted(101) == 0 && !fs::exists(temp("issue2.zip")); }))
            << "issue 2 is installed all the same";
        h.advance(300);
        // These four checks cover what a late result from issue 2 could touch: the text, the open
        // button, the progress and an alert.
        EXPECT_EQ(Banner::statusText()->text(), Banner::kExplain) << "issue 3's window still waits for issue 3";
        EXPECT_FALSE(Banner::openButton()->isVisible);
        EXPECT_EQ(Banner::progressView()->getProgress(), 0);
        EXPECT_EQ(engine::native::topAlert(), nullptr);

        // Waits until the request is actually being held, so that release has something to let go.
        ASSERT_TRUE(h.waitFor([&] { return server.hanging() == 1; })) << "the second archive is asked for";
        server.release();
        ASSERT_TRUE(h.waitFor([] { return Banner::statusText()->text() == Banner::kDone; }));
        EXPECT_TRUE(tile(201)->isDownload());
        ASSERT_TRUE(h.tap(Banner::openButton()));
        ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 3000));
        EXPECT_EQ(gridVisit.params.get("scanword_id"), Value(201));
        EXPECT_EQ(slurp(docs("issue3/201/data.json")), "[201]");
        // Two steps back, from the puzzle to the issue and on to the list, so the next round finds
        // issue 2's row to tap.
        back(Screens::series::kContentScene);
        back(Screens::series::kListScene);
    }
}

TEST_F(SeriesTest, APurgedIssueShowsGreyAndATapDownloadsItAgain) {
    // The old files hold "[0]" while the served archive holds "[101]" and so on, so the last check
    // can tell a fresh install from a leftover.
    for (int id = 101; id <= 103; ++id) writeFile(docs("issue2/" + std::to_string(id) + "/data.json"), "[0]");
    writeFile(docs("issue3/201/data.json"), "[0]");
    ASSERT_TRUE(Overlay::deleteScanwords::purge("1"));  // keeps issue 3 only
    EXPECT_FALSE(fs::exists(docs("issue2/101/data.json")));
    openList();
    openIssue(2);
    EXPECT_FALSE(tile(101)->isDownload());
    ASSERT_TRUE(h.tap(tile(101)->tile()));
    ASSERT_TRUE(h.runUntil([] { return Banner::statusText() && Banner::statusText()->text() == Banner::kDone; }, 20000));
    EXPECT_TRUE(tile(101)->isDownload());
    EXPECT_EQ(slurp(docs("issue2/101/data.json")), "[101]");
}

TEST_F(SeriesTest, ADragThatStartsOnARowScrollsAndOpensNothing) {
    // Brings the list to 20 issues, so that it is longer than the screen and can scroll. Newest
    // first, issue 15 is the sixth row.
    for (int id = 4; id <= 20; ++id)
        SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (?, ?, 'x.zip')",
                                {id, "Выпуск " + std::to_string(id)});
    openList();
    auto row = h.findById("series:row:15");
    ASSERT_TRUE(row);
    const auto b = row->contentBounds();
    const double y0 = b.yMin;
    // Starts at the middle of the row and moves 200 units up. Without the movement the same touch
    // would be a tap that opens the issue.
    h.drag({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}, {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2 - 200});
    h.advance(800);
    EXPECT_EQ(engine::scene::getSceneName("current"), Screens::series::kListScene);
    // Asks for 50 of the 200 units only, so the test does not depend on the exact distance
    // scrolled.
    EXPECT_LT(row->contentBounds().yMin, y0 - 50) << "the list scrolled";
}
