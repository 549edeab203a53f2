// The home feed on the harness: paging with eviction, covers, the
// coming-soon tile, delete mode, opening a puzzle, filters, the wheel offer,
// and screenshots.
#include <cairo.h>

#include <cmath>
#include <fstream>

#include "HomeFixture.h"
#include "Assets/Atlas/Feed.h"
#include "Libs/Banner/Banner-v2.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "View/ScanwordList/ComingSoonItemView.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/system/Preferences.h"

using namespace homefx;
using View::ScanwordList::ComingSoonItemView;
using View::ScanwordList::ScanwordItemView;

namespace {

// Works on the feed's two views of the same data, the presenter's items and the tiles on screen,
// and expects them to agree after each change.
class FeedTest : public HomeTest {
protected:
    // Both ends are included, and a start below the end gives an empty list.
    std::vector<int64_t> range(int64_t from, int64_t to) {  // descending ids from..to
        std::vector<int64_t> out;
        for (int64_t i = from; i >= to; --i) out.push_back(i);
        return out;
    }
    // The feed runs from the newest id down, so the last id is firstId - count + 1. A window of 90
    // from 170 ends at 81.
    void expectWindow(int64_t firstId, size_t count) {
        auto expected = range(firstId, firstId - static_cast<int64_t>(count) + 1);
        EXPECT_EQ(feedIds(), expected);
        EXPECT_EQ(tileIds(), expected) << "feedItems equal the tiles shown";
    }
    std::shared_ptr<ScanwordItemView> tile(int64_t id) {
        for (const auto& t : list()->getScanwordItems())
            if (t->id == id) return std::static_pointer_cast<ScanwordItemView>(t);
        return nullptr;
    }
    // A time of 0 jumps without an animation, and the frame run after it lets the list react to
    // the new position. Lower parts of the feed have negative y.
    void scrollTo(double y) {
        engine::widget::ScrollToOptions o;
        o.y = y;
        o.time = 0;
        list()->scrollView()->scrollToPosition(o);
        h.advance(20);
    }
};

}  // namespace

TEST_F(FeedTest, PagesDownEvictsAtNinetyAndLoadsBackOncePerPop) {
    // Seven pages of rows, enough to go past the 90 tiles that the feed keeps and still have more
    // below.
    makeCatalog(200);
    openHome();
    // The feed's page reads, by offset, through a manager that counts them.
    std::vector<int64_t> reads;
    // Each filter is wrapped in one that notes the offset and passes the call on, so the feed
    // behaves as before while its reads can be counted.
    auto counting = std::make_shared<Model::ScanwordList::FilterManager>();
    for (const auto& entry : Model::ScanwordList::FilterList::list()) {
        // Copied for the lambda, which runs long after this loop has moved on. The offsets go into
        // the test's own vector by reference.
        auto inner = entry.filter;
        counting->addFilter(entry.name, [&reads, inner](int64_t offset, int64_t count, const engine::Array& args) {
            reads.push_back(offset);
            return inner(offset, count, args);
        });
    }
    counting->activateFilter(std::string("all"));
    // The manager is exchanged after the feed has opened, so the read at offset 0 for the first
    // page is not among those counted.
    HomePresenter::setVariables({counting});
    expectWindow(200, 30);
    EXPECT_EQ(HomePresenter::bottomOffset(), 30);
    EXPECT_EQ(HomePresenter::topOffset(), 0);
    const double s = list()->getTileSize();
    ASSERT_EQ(list()->yPositionTable().size(), 1u);
    // Thirty puzzles at four to a row fill 7.5 rows, and this is the y recorded for the first
    // page.
    EXPECT_DOUBLE_EQ(list()->yPositionTable()[0], -7.5 * s);
    // The coming-soon tile in cell 0, the first puzzle in cell 1, the 30th in cell 30.
    EXPECT_EQ(list()->tileList().front()->getType(), "comingSoon");
    auto first = tile(200)->tile();
    EXPECT_DOUBLE_EQ(first->x, s + 8);
    EXPECT_DOUBLE_EQ(first->y, 8);
    auto thirtieth = tile(171)->tile();
    // Cell 30 is column 2 of row 7, as 7 * 4 + 2 = 30. The 8 is the tile's inset within its cell.
    EXPECT_DOUBLE_EQ(thirtieth->x, 2 * s + 8);
    EXPECT_DOUBLE_EQ(thirtieth->y, 7 * s + 8);

    // Three more pages make 120 rows read. That is 30 over the limit of 90, so the first page is
    // dropped from the top.
    for (int page = 2; page <= 4; ++page) HomePresenter::onReachBottom();
    // Rows 30..119 of the order: ids 170..81.
    expectWindow(170, 90);
    // The bottom offset is the next row to read. The top offset is where the lowest page held
    // begins: rows 90 to 119 here, and rows 60 to 89 after the way back up.
    EXPECT_EQ(HomePresenter::bottomOffset(), 120);
    EXPECT_EQ(HomePresenter::topOffset(), 90);
    ASSERT_EQ(list()->yPositionTable().size(), 2u) << "the top eviction remembers where it happened";

    // Scrolling back above the remembered place asks for the page above once,
    // however many frames the list stays up there.
    EXPECT_EQ(reads, (std::vector<int64_t>{30, 60, 90}));
    reads.clear();
    // Goes to the far end first, so the list really crosses the remembered place on its way up.
    // Arriving at the bottom must not read a page, or 120 would appear among the offsets.
    scrollTo(-100000);
    for (int i = 0; i < 5; ++i) h.advance(17);
    scrollTo(0);
    for (int i = 0; i < 5; ++i) h.advance(17);
    const size_t tops = reads.size();
    EXPECT_EQ(tops, 1u);
    EXPECT_EQ(reads, (std::vector<int64_t>{0}));
    // Loading rows 0 to 29 again pushed the lowest 30 out, leaving rows 0 to 89, which are ids 200
    // to 111.
    expectWindow(200, 90);
    EXPECT_EQ(HomePresenter::bottomOffset(), 90);
    EXPECT_EQ(HomePresenter::topOffset(), 60);
    EXPECT_EQ(list()->yPositionTable().size(), 1u) << "the first entry is never popped";
}

TEST_F(FeedTest, ShortLastPageReadsThePageAboveFromZero) {
    // The fourth page has just 10 rows. Reaching 100 drops the first 30, so 70 are left and not
    // the full 90.
    makeCatalog(100);
    openHome();
    for (int i = 0; i < 3; ++i) HomePresenter::onReachBottom();
    expectWindow(70, 70);  // rows 30..99
    EXPECT_EQ(HomePresenter::bottomOffset(), 100);
    // An empty page must neither move the offset nor drop tiles from the top.
    HomePresenter::onReachBottom();  // nothing more
    EXPECT_EQ(HomePresenter::bottomOffset(), 100);
    // The page above starts at 100 - 70 - 30 = 0. Reckoning with a full window of 90 would give
    // -20 instead.
    HomePresenter::onReachTop();
    expectWindow(100, 70);  // rows 0..69
    EXPECT_EQ(HomePresenter::bottomOffset(), 70);
    // The top page took cells 1..30 again.
    EXPECT_DOUBLE_EQ(tile(100)->tile()->y, 8);
}

TEST_F(FeedTest, DraggingToTheBottomLoadsTheNextPage) {
    makeCatalog(80);
    openHome();
    auto sv = list()->scrollView();
    const auto b = sv->contentBounds();
    // One drag covers nearly the height of the list, and two are made so that the end of the first
    // page is reached.
    h.drag({b.xMin + b.width() / 2, b.yMax - 20}, {b.xMin + b.width() / 2, b.yMin + 5}, 20);
    h.drag({b.xMin + b.width() / 2, b.yMax - 20}, {b.xMin + b.width() / 2, b.yMin + 5}, 20);
    h.advance(2000);
    // A lower bound, because the movement left after the drags may bring in a further page.
    EXPECT_GE(HomePresenter::feedItems().size(), 60u);
    EXPECT_EQ(feedIds(), tileIds());
}

TEST_F(FeedTest, EmptyCatalogueTriesTheFirstPageAgainAtNextShow) {
    makeCatalog(0);
    openHome();
    EXPECT_TRUE(HomePresenter::feedItems().empty());
    // An empty catalogue still shows the coming-soon tile, so the list is not blank.
    EXPECT_TRUE(list()->isShowCommingSoon());
    SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (5, 'x', 'issue1/5/', 'c5.jpg', 1)");
    // The row was added while the feed was showing nothing. Leaving and coming back must read the
    // first page again, since there is no tile to scroll and ask for more.
    engine::scene::gotoScene(HomePresenter::kGridScene);
    h.advance(100);
    engine::scene::gotoScene(Screens::home::kSceneName);
    h.advance(100);
    EXPECT_EQ(feedIds(), (std::vector<int64_t>{5}));
}

TEST_F(FeedTest, CoversCachedDownloadedMissingBrokenUnsafeAndLate) {
    // Puzzle 6 has its cover in the cache, 5 gets a 404, 4 gets bytes that aren't a picture, 3
    // downloads normally, and 2 and 1 have names that would lead out of the covers folder.
    makeCatalog(6);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET cover = '../evil.jpg' WHERE id = 2");
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET cover = '..' WHERE id = 1");
    missingCovers = {"c5.jpg"};
    brokenCovers = {"c4.jpg"};
    writeFile(caches("covers/c6.jpg"), tinyPng());
    openHome();
    // Checked before waiting for any download, so the picture can have come from the cache alone.
    EXPECT_EQ(tile(6)->coverFile(), "covers/c6.jpg") << "a cached cover shows at once";
    ASSERT_TRUE(waitCovers());
    h.advance(50);
    EXPECT_EQ(tile(3)->coverFile(), "covers/c3.jpg");
    EXPECT_TRUE(fs::exists(caches("covers/c3.jpg")));
    EXPECT_EQ(tile(5)->coverFile(), "") << "a 404 leaves the default cover";
    EXPECT_FALSE(fs::exists(caches("covers/c5.jpg"))) << "and no file";
    EXPECT_EQ(tile(4)->coverFile(), "") << "an undecodable cover shows the default";
    EXPECT_FALSE(fs::exists(caches("covers/c4.jpg"))) << "and is removed from the cache";
    EXPECT_EQ(tile(2)->coverFile(), "");
    EXPECT_EQ(tile(1)->coverFile(), "");
    // Looks at what the server was asked for. An unsafe name has to be stopped before the request,
    // not merely when the file is saved.
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.path.find("evil"), std::string::npos) << "no request for an unsafe cache name";
        EXPECT_NE(r.path, "/scanword/4/covers/..");
        EXPECT_NE(r.path, "/scanword/4/covers/c6.jpg") << "cached covers are not asked for";
    }
    EXPECT_FALSE(fs::exists(caches("evil.jpg")));
    EXPECT_FALSE(fs::exists(docs("../evil.jpg")));

    // An answer for a tile cleaned meanwhile touches nothing.
    fs::remove(caches("covers/c3.jpg"));
    HomePresenter::onSelectFilter("all");  // clean, reload: c3 asked again
    // Makes sure that a cover is still on its way. Without one, the checks below would prove
    // nothing about late answers.
    ASSERT_EQ(QueueDownload::runningCount() + QueueDownload::waitingCount() > 0, true);
    // The weak pointer doesn't keep the tile alive, so after clean() it shows whether the download
    // queue or anything else still holds it.
    std::weak_ptr<ScanwordItemView> old = tile(3);
    list()->clean();
    EXPECT_TRUE(old.expired()) << "the queue holds no tile";
    ASSERT_TRUE(waitCovers());
    h.advance(50);
    // The answers arrived after their tiles were gone and must not have raised an error in a
    // callback.
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
}

TEST_F(FeedTest, BadgesFollowThePercent) {
    makeCatalog(5);
    // Null means never opened and 0 means opened without progress, and both show the same badge.
    // From 1 the share is written on it, and at 100 the text goes away.
    setPercent(5, Value());
    setPercent(4, 0);
    setPercent(3, 1);
    setPercent(2, 100);
    setPercent(1, 45);
    openHome();
    struct Case {
        int64_t id;
        const char* frame;
        const char* text;
    } cases[] = {{5, "favorite-new", ""}, {4, "favorite-new", ""}, {3, "favorite-began", "1%"},
                 {2, "favorite-completed", ""}, {1, "favorite-began", "45%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto t = tile(c.id);
        EXPECT_EQ(t->badge()->name, c.frame);
        EXPECT_EQ(t->percentText() ? t->percentText()->text() : "", c.text);
    }
    // Writing the row doesn't redraw the tile. updateView has to fetch the new percent and turn
    // the "new" badge into a "began" one with text.
    setPercent(4, 62);
    tile(4)->updateView();
    EXPECT_EQ(tile(4)->percentText()->text(), "62%");
    EXPECT_EQ(tile(4)->percentText()->rotation, 270);
}

TEST_F(FeedTest, LongNameIsCutWithinItsPanel) {
    makeCatalog(1);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = ? WHERE id = 1",
                            {Value("Очень длинное название выпуска сканвордов")});
    openHome();
    auto label = tile(1)->label();
    EXPECT_NE(label->text().find("..."), std::string::npos);
    // The limit is 85 percent of the tile without its 8 units of gap. A tile size of 100 leaves
    // 0.85 * 92 = 78.2 for the text.
    EXPECT_LE(label->textWidth(), 0.85 * (list()->getTileSize() - 8));
}

// The lowest row of a Feed frame that holds paint, as a share of the frame's
// height, over the columns from x0 to x1 (shares of its width).
double paintedBottom(const char* frame, double x0 = 0, double x1 = 1) {
    // Reads the pixels of the atlas picture itself, so the answer follows the artwork and not the
    // frame's size.
    const auto& desc = Assets::Atlas::Feed();
    auto sheet = desc.newImageSheet();
    const auto* f = sheet->frame(desc.getFrameIndex(frame).value_or(0));
    // A frame that can't be found or whose edges were trimmed counts as painted down to its
    // bottom, which is the strictest answer for a check of overlap.
    if (!f || f->trimmed) return 1;
    cairo_surface_t* s = sheet->bitmap()->surface();
    // Cairo requires a flush before the pixels are read directly, so that pending drawing is in
    // the memory.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The bytes from one row to the next, which may be more than four times the width.
    const int stride = cairo_image_surface_get_stride(s);
    // Rounds outwards, so a column that is covered in part is searched too. In a frame 50 wide,
    // shares 0.25 and 0.75 give columns 12 up to but not including 38.
    const int from = f->x + static_cast<int>(x0 * f->width), to = f->x + static_cast<int>(std::ceil(x1 * f->width));
    // Goes from the bottom row up, so the first painted pixel found is on the lowest painted row.
    // Paint means an alpha above 32 of 255, which leaves out faint edges. Row 59 of a frame 100
    // high gives 0.6.
    for (int y = f->y + f->height - 1; y >= f->y; --y)
        for (int x = std::max(from, f->x); x < std::min(to, f->x + f->width); ++x)
            if (data[y * stride + x * 4 + 3] > 32) return static_cast<double>(y - f->y + 1) / f->height;
    // No paint in these columns at all.
    return 0;
}

TEST_F(FeedTest, TheBadgeKeepsItsPlaceAndTheNameStaysReadable) {
    makeCatalog(3);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = 'Степной хутор' WHERE id = 3");
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = 'Большое путешествие' WHERE id = 2");
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = 'Рыбный день' WHERE id = 1");
    // One puzzle for each badge: never opened, under way and solved.
    setPercent(3, Value());
    setPercent(2, 45);
    setPercent(1, 100);
    openHome();
    // The drawn tile is 8 units smaller than its cell, and the badge's shares below are taken from
    // this width.
    const double w = list()->getTileSize() - 8;
    struct Case {
        int64_t id;
        const char* frame;
        const char* shown;  // the name as cut to the panel: whole words here
    } cases[] = {{3, "favorite-new", "Степной ..."}, {2, "favorite-began", "Большое ..."}, {1, "favorite-completed", "Рыбный ..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        auto t = tile(c.id);
        const auto tb = t->tile()->contentBounds();
        const auto b = t->badge()->contentBounds();
        // Where and how large the badge hangs: fitted into its box, never enlarged.
        EXPECT_NEAR(b.yMin, tb.yMin, 1e-6);
        // The badge of a solved puzzle is centred and limited by its height. The others hang at
        // the right and are limited by their width: with w = 92 they span from 46 to 82.8.
        if (std::string(c.frame) == "favorite-completed") {
            EXPECT_NEAR((b.xMin + b.xMax) / 2, tb.xMin + w / 2, 1e-6);
            EXPECT_NEAR(b.height(), 0.6 * w, 1e-6);
        } else {
            EXPECT_NEAR(b.xMax, tb.xMin + 0.9 * w, 1e-6);
            EXPECT_NEAR(b.width(), 0.4 * w, 1e-6);
        }
        // Its paint ends above the name panel, so the name shows whole to the cut.
        const auto panel = t->panel()->contentBounds();
        // The badge's box may reach over the name panel as long as the part that does is
        // transparent, so the painted height is compared and not the box.
        EXPECT_LT(b.yMin + paintedBottom(c.frame) * b.height(), panel.yMin);
        EXPECT_EQ(t->label()->text(), c.shown);
        EXPECT_LE(t->label()->textWidth(), panel.width());
        // Only the puzzle under way has a share written on its badge.
        if (auto pt = t->percentText()) {
            // The share reads on the badge's paint.
            const auto tx = pt->contentBounds();
            // Searches just the columns under the text, given as shares of the badge's width,
            // because the paint may end at a different height in other columns.
            const double bottom = b.yMin + paintedBottom(c.frame, (tx.xMin - b.xMin) / b.width(), (tx.xMax - b.xMin) / b.width()) * b.height();
            EXPECT_GT(tx.yMin, b.yMin);
            EXPECT_LT(tx.yMax, bottom);
        }
    }
}

TEST_F(FeedTest, LongPressShowsDeleteButtonsOnDownloadedTilesOnly) {
    makeCatalog(4);
    markDownloaded(4);
    openHome();
    EXPECT_FALSE(tile(3)->isDownload());
    EXPECT_TRUE(tile(4)->isDownload());
    auto target = tile(3)->tile()->contentBounds();
    // The press lands on a grey tile on purpose: delete mode belongs to the whole list and can be
    // started from any puzzle, but the buttons appear on downloaded ones.
    const double x = target.xMin + 10, y = target.yMin + target.height() / 2;
    h.touch("began", x, y);
    h.advance(1100);
    h.touch("ended", x, y);
    h.advance(400);
    EXPECT_TRUE(list()->deleteMode());
    EXPECT_EQ(tile(4)->deleteButton()->alpha, 1);
    EXPECT_EQ(tile(3)->deleteButton()->alpha, 0);
    EXPECT_EQ(h.overlay(), "") << "the release opened nothing";
    // A tap on a tile only leaves delete mode.
    h.tap(tile(4)->tile());
    // Tile 4 would open the grid in normal use. In delete mode the same tap must do no more than
    // end the mode.
    h.advance(400);
    EXPECT_FALSE(list()->deleteMode());
    EXPECT_EQ(tile(4)->deleteButton()->alpha, 0);
    EXPECT_EQ(h.overlay(), "");
    // A move beyond 24 before the second cancels the press.
    h.touch("began", x, y);
    h.advance(300);
    h.touch("moved", x, y + 60);
    // With the 300 ms before the move, the finger is down for 1200 ms. That is past the second, so
    // it is the move and not the time that keeps delete mode off.
    h.advance(900);
    h.touch("ended", x, y + 60);
    EXPECT_FALSE(list()->deleteMode());
}

TEST_F(FeedTest, TapOnDownloadedTileOpensTheGridAndTheBadgeIsRedrawnOnReturn) {
    makeCatalog(3);
    // Starts as never opened, to show that opening writes 0 into the row before the grid is
    // entered.
    setPercent(2, Value());
    markDownloaded(2);
    openHome();
    engine::scene::Options opts;
    ASSERT_TRUE(h.tap(tile(2)->tile()));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 3000));
    EXPECT_EQ(gridVisit.params.get("scanword_id"), Value(2));
    EXPECT_EQ(gridVisit.params.get("pathToScanword"), Value("issue1/2/"));
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT percent FROM scanword WHERE id = 2").at(0).get("percent"),
              Value(0))
        << "a never-opened puzzle is marked opened first";
    // Stands in for progress made in the puzzle. The tile was drawn before this, so the feed has
    // to refresh it when it is shown again.
    setPercent(2, 40);
    backEvent::toPrevScene();
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Screens::home::kSceneName && h.overlay().empty(); }, 3000));
    EXPECT_EQ(tile(2)->percentText()->text(), "40%");
    // A grey tile is handed to the issue download: the window opens and its
    // archive is asked for (this fixture serves none).
    h.advance(500);
    // Forgets the earlier requests, so the one found below must come from this tap.
    server.clearRequests();
    ASSERT_TRUE(h.tap(tile(3)->tile()));
    EXPECT_TRUE(Libs::Banner::BannerV2::root()) << "the download window is up";
    ASSERT_TRUE(h.waitFor([&] {
        for (const auto& r : server.requests())
            if (r.path == "/scanword/4/issue1.zip") return true;
        return false;
    }));
    EXPECT_EQ(h.currentScene(), Screens::home::kSceneName);
    // Still the single visit from the first half of the test, so the grey tile did not lead to the
    // grid.
    EXPECT_EQ(gridVisit.creates, 1) << "nothing opened";
}

TEST_F(FeedTest, FilterDialogReloadsFromZeroAndSavesTheChoice) {
    makeCatalog(40);
    // Solves ids 1, 4, 7 and so on up to 40, which is 14 puzzles, so the filters have different
    // sets to show.
    for (int64_t id = 1; id <= 40; id += 3) setPercent(id, 100);
    openHome();
    // Loads all 40, more than a page, so a reload that kept the old offset or the old tiles would
    // be noticed.
    HomePresenter::onReachBottom();
    ASSERT_EQ(HomePresenter::feedItems().size(), 40u);
    const char* names[] = {"all", "new", "began", "new_began", "ended", "withoutDeleted"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HomePresenter::onTapFilter();
        h.advance(400);
        ASSERT_EQ(h.overlay(), Overlay::Filter::kSceneName);
        auto panel = h.findByName("filterPanel");
        ASSERT_TRUE(panel);
        EXPECT_DOUBLE_EQ(panel->height(), 192);
        // Finds the row by the label that the app itself gives the filter, so the test doesn't
        // repeat the wording.
        ASSERT_TRUE(h.tapText(Model::ScanwordList::FiltersLabels::label(name)));
        ASSERT_TRUE(h.runUntil([&] { return h.overlay().empty(); }, 3000));
        EXPECT_EQ(ConfigManager::getFilter(), name);
        // After a reload, the next row to read equals the number of items shown. A larger value
        // would skip rows on the next page.
        EXPECT_EQ(HomePresenter::bottomOffset(), static_cast<int64_t>(HomePresenter::feedItems().size()));
        EXPECT_EQ(HomePresenter::topOffset(), 0);
        EXPECT_EQ(feedIds(), tileIds());
        EXPECT_EQ(HomePresenter::getVaribles().filterManager->getActiveFilter(), name);
    }
    // The loop ended on withoutDeleted. No puzzle here is deleted, so it matches all 40 rows and
    // shows the first page of 30.
    EXPECT_EQ(HomePresenter::feedItems().size(), 30u) << "withoutDeleted: a first page of every row";
    // The close picture chooses nothing.
    HomePresenter::onTapFilter();
    h.advance(400);
    h.tap(h.findById("filter:close"));
    h.advance(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(ConfigManager::getFilter(), "withoutDeleted");
}

TEST_F(FeedTest, AnErrorInTheChosenFilterIsJournaledAndTheWaitFades) {
    makeCatalog(2);
    openHome();
    engine::scene::Options o;
    o.isModal = true;
    // Gives the overlay a parent of its own whose callback throws, in place of the feed. The
    // active name is not in the list, so either row can be chosen.
    o.params = Value::object({{"activeFilter", "nope"},
                              {"filterList", engine::Array{Value("all"), Value("ended")}},
                              {"parent", Value::object({{"onSelectFilter", Value([](const engine::Array&) -> Value {
                                                             throw std::runtime_error("broken");
                                                         })}})}});
    engine::scene::showOverlay(Overlay::Filter::kSceneName, o);
    h.advance(100);
    ASSERT_TRUE(h.tapText("Разгадано"));
    ASSERT_TRUE(h.runUntil([&] { return h.overlay().empty(); }, 3000)) << "the wait overlay still fades";
    // The overlay has to catch the error itself. It then appears in the session log and not among
    // the runtime's unprocessed errors.
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    bool journaled = false;
    for (const auto& e : SessionLog::entries())
        journaled |= e.options && e.options->get("name").asText() == "onSelectFilterError";
    EXPECT_TRUE(journaled);
}

TEST_F(FeedTest, WheelOfferFollowsTheServerClock) {
    makeCatalog(1);
    const int64_t now = 1'800'000'000;
    // The time comes from the reply's Date header, so the result doesn't depend on the clock of
    // the machine running the test.
    server.route("POST", "/service/status.php", [now](const devserver::DevRequest&, devserver::DevResponse& res) {
        res.headers.push_back({"Date", engine::net::httpDate(now)});
        res.contentType = "application/json";
        res.body = "{\"gm_status\": \"ok\"}";
    });
    // A scene without handlers is enough here, as the test only looks at which overlay is showing.
    engine::scene::registerScene("Overlay.wheelFortuneOverlay", engine::scene::Handlers{});
    openHome();
    struct Case {
        const char* name;
        // Seconds since the wheel was last shown. The offer needs more than 86400, so 172800 is
        // due while exactly 86400 is not.
        int64_t lastAgo;
        // True when the player asked from the menu. A refusal is then explained by an alert, while
        // the offer made at create stays silent.
        bool asked;
        bool wheel;
        bool alert;
    } cases[] = {{"due at create", 172800, false, true, false},
                 {"not due at create", 1000, false, false, false},
                 {"not due from the menu", 1000, true, false, true},
                 {"exactly a day is not more", 86400, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::system::preferences().setValue("lastShowWheel", Value(now - c.lastAgo));
        while (engine::native::topAlert()) engine::native::dismissAlert();
        // Removes the wheel that the case before may have opened, or the wait below would end at
        // once on the old overlay.
        engine::scene::hideOverlay(false, "", 0);
        h.advance(50);
        HomePresenter::tryShowWheelFortune(c.asked);
        // Stops at the first overlay or alert. In the silent case neither comes and the full 3
        // seconds pass, which is what shows that nothing was offered.
        h.runUntil([&] { return h.overlay() != "" || engine::native::topAlert(); }, 3000);
        h.advance(50);
        EXPECT_EQ(h.overlay() == "Overlay.wheelFortuneOverlay", c.wheel);
        EXPECT_EQ(engine::native::topAlert() != nullptr, c.alert);
        if (c.alert) {
            EXPECT_EQ(engine::native::topAlert()->message, "Увы, пока не доступно :(");
        }
    }
}

TEST_F(FeedTest, HidingTheFeedBeforeTheClockAnswersCancelsTheOfferMadeAtCreate) {
    makeCatalog(1);
    const int64_t now = 1'800'000'000;
    devserver::DevResponse clock;
    // The clock's answer is held back, so the feed can be hidden while the question is still open.
    clock.hang = true;
    clock.headers.push_back({"Date", engine::net::httpDate(now)});
    clock.contentType = "application/json";
    clock.body = "{\"gm_status\": \"ok\"}";
    server.reply("POST", "/service/status.php", clock);
    engine::scene::registerScene("Overlay.wheelFortuneOverlay", engine::scene::Handlers{});
    // Two days ago, so the wheel would surely be offered if the answer were acted on.
    engine::system::preferences().setValue("lastShowWheel", Value(now - 172800));  // due
    // Counts the questions put to the clock so far. Each comparison adds 1 or 0.
    auto clockAsks = [&] {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == "/service/status.php";
        return n;
    };
    openHome();
    ASSERT_TRUE(h.waitFor([&] { return server.hanging() == 1; })) << "create asks the server clock";
    engine::scene::gotoScene(HomePresenter::kGridScene);  // a puzzle opens
    h.advance(50);
    // The answer goes out after the feed was hidden. The test then waits until no request is
    // pending, so that an empty overlay isn't just an answer still on its way.
    server.release();
    h.runUntil([] { return engine::net::pendingCount() == 0; }, 3000);
    h.advance(500);
    EXPECT_EQ(h.overlay(), "") << "the answer came to a cancelled request";
    engine::scene::gotoScene(Screens::home::kSceneName);
    h.advance(500);
    EXPECT_EQ(h.overlay(), "");
    // The offer is made at create, not at each show, so coming back from a puzzle leaves the count
    // at one.
    EXPECT_EQ(clockAsks(), 1u) << "a show does not ask again";
    // From the side menu the offer is made anew.
    server.reply("POST", "/service/status.php", [&] {
        // The same answer without the hold, so that this time the clock replies at once.
        auto r = clock;
        r.hang = false;
        return r;
    }());
    HomePresenter::tryShowWheelFortune(true);
    ASSERT_TRUE(h.runUntil([&] { return h.overlay() == "Overlay.wheelFortuneOverlay"; }, 3000));
    EXPECT_EQ(clockAsks(), 2u);
}

TEST_F(FeedTest, ClosingTheDeleteTipKeepsItClosedForGood) {
    makeCatalog(1);
    // Sets the tip as not yet closed, as the feed shows it at create only in that state.
    ConfigManager::setRemoveHint(0);
    ConfigManager::setTutorial(1);
    openHome();
    ASSERT_TRUE(h.findTextContaining("2 секунды")) << "the tip shows at create";
    // The close picture is found by its image file. The cast gives null for objects that aren't
    // images, and those are passed over.
    auto close = h.find([](const engine::display::DisplayObject& o) {
        auto* img = dynamic_cast<const engine::display::ImageObject*>(&o);
        return img && img->path().find("popup-close.png") != std::string::npos;
    });
    ASSERT_TRUE(close);
    ASSERT_TRUE(h.tap(close));
    h.advance(100);
    EXPECT_FALSE(h.findTextContaining("2 секунды"));
    EXPECT_EQ(ConfigManager::getRemoveHint(), 1);
    // Reads the file and not the manager, whose value in memory would be right even if nothing had
    // been saved.
    std::ifstream in(docs("config.json"));
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Value::parse(text).value_or(Value()).get("removeHint"), Value(1)) << "saved at once";
}
