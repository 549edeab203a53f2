// Issue downloads from the feed: the window's states, the transfer's failures,
// hostile archives, deleting and downloading again, and opening.
#include <cmath>

#include "HomeFixture.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Banner/Banner-v2.h"
#include "Model/Series/SeriesDownload.h"
#include "View/ScanwordList/ScanwordItemView.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "support/ZipWriter.h"

using namespace homefx;
namespace Banner = Libs::Banner::BannerV2;
using View::ScanwordList::ScanwordItemView;

namespace {

// The folder sits beside the resource directory, so screenshots outlive the test's own data.
// create_directories does nothing when the folder already exists, so repeated calls are harmless.
fs::path shotDir() {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "download";
    fs::create_directories(dir);
    return dir;
}

// A file that can't be read becomes the text <missing>, so a comparison with expected contents
// fails with a readable message instead of stopping on an empty optional.
std::string slurp(const std::string& p) { return engine::system::readFile(p).value_or("<missing>"); }

// Serves issue1.zip to the app from a file on disk. A test shapes the transfer through reply and
// the contents through setArchive, and both may change between two downloads because the route
// looks at them per request.
class DownloadTest : public HomeTest {
public:
    void SetUp() override {
        HomeTest::SetUp();
        makeCatalog(3);
        // The source has folders in it, while the puzzle's own files live under issue2/. This
        // second issue is the bystander: downloads of issue1 must leave its files and row alone.
        SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (2, 'Выпуск 2', 'sub/dir/issue2.zip')");
        SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (4, 'Другой', 'issue2/4/', 'c4.jpg', 2)");
        // The player's own files: a progress file in this issue and another issue on the device.
        writeFile(docs("issue1/2/save_v2"), "[{\"row\":1,\"col\":1,\"letter\":\"А\"}]");
        writeFile(docs("issue2/4/data.json"), "[1]");
        writeFile(docs("issue2/4/save_v2"), "[]");
        // Kept in the data root, outside issue1, so that issueFiles() doesn't count the served
        // archive as something the app installed.
        archivePath = (fs::path(h.dataRoot()) / "served-issue1.zip").string();
        setArchive(goodEntries());
        // The handler captures this and reads the archive from disk when a request arrives, so an
        // archive written after SetUp is the one that gets served.
        server.route("GET", "/scanword/4/issue1.zip", [this](const devserver::DevRequest&, devserver::DevResponse& res) {
            ++archiveRequests;
            // The whole template is copied first, so the content type has to be set after it. The
            // body is replaced for status 200 alone, which lets a 500 keep its own text.
            res = reply;
            res.contentType = "application/zip";
            if (res.status == 200) res.body = slurp(archivePath);
        });
        reply.status = 200;
    }
    // Each puzzle gets a folder entry, a data.json holding its own id and a 3000-byte picture.
    // Because puzzle 3 unpacks to "[3]", a test can tell which puzzle's data landed where.
    std::vector<testzip::Entry> goodEntries() {
        std::vector<testzip::Entry> e;
        for (int id = 1; id <= 3; ++id) {
            e.push_back({"issue1/" + std::to_string(id) + "/", "", testzip::Entry::Dir});
            e.push_back({"issue1/" + std::to_string(id) + "/data.json", "[" + std::to_string(id) + "]"});
            e.push_back({"issue1/" + std::to_string(id) + "/pic.png", std::string(3000, 'p')});
        }
        // An archive may carry progress files; the player's stay as they are.
        e.push_back({"issue1/2/save_v2", "[]"});
        return e;
    }
    // With store the data goes in uncompressed, which matters for tests that need a large transfer
    // from repetitive bytes. A failed ASSERT here leaves this helper, not the test that called it.
    void setArchive(const std::vector<testzip::Entry>& entries, bool store = false) {
        ASSERT_EQ(testzip::write(archivePath, entries, store), "");
    }
    // Its entries list well; the last one fails only when it is unpacked.
    void setCorruptArchive() {
        // The first entry is good and comes first, so an unpacker that wrote files as it read them
        // would leave issue1/1/data.json behind. The second is long enough to have compressed data
        // to damage.
        setArchive({{"issue1/1/data.json", "[1]"}, {"issue1/3/data.json", std::string(20000, 'q')}});
        std::string bytes = slurp(archivePath);
        // A ZIP holds each name twice, in the entry's local header and in the central directory at
        // the end. The second match is therefore the directory's copy.
        const auto at = bytes.find("issue1/3/data.json", bytes.find("issue1/3/data.json") + 1);
        ASSERT_NE(at, std::string::npos);
        // Damage the compressed data of the last entry (before the central directory).
        const auto local = bytes.rfind("issue1/3/data.json", at - 1);
        // The name is 18 bytes long, so the damage starts 22 bytes past its end and covers at most
        // 20 bytes. XOR with a nonzero value is sure to change each byte it touches.
        for (size_t i = local + 40; i < local + 60 && i < bytes.size(); ++i) bytes[i] ^= 0x5a;
        writeFile(archivePath, bytes);
    }

    // Returns null when the feed shows no such puzzle. Look the tile up again after a reload
    // instead of keeping the pointer, since the list then builds new tiles.
    std::shared_ptr<ScanwordItemView> tile(int64_t id) {
        for (const auto& t : list()->getScanwordItems())
            if (t->id == id) return std::static_pointer_cast<ScanwordItemView>(t);
        return nullptr;
    }
    // Reads every column in a fixed order, so comparing two results catches a change to any field
    // of any puzzle, including those of other issues.
    engine::Array rows() { return SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword ORDER BY id"); }
    // Lists regular files by path relative to the documents, sorted because directory iteration
    // has no fixed order. Empty folders are not reported, and a missing issue1 gives an empty
    // list.
    std::vector<std::string> issueFiles() {
        std::vector<std::string> out;
        if (!fs::exists(docs("issue1"))) return out;
        for (const auto& e : fs::recursive_directory_iterator(docs("issue1")))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), docs()).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The player's files as they were before anything happened.
    void expectPlayerFilesKept() {
        EXPECT_EQ(slurp(docs("issue1/2/save_v2")), "[{\"row\":1,\"col\":1,\"letter\":\"А\"}]");
        EXPECT_EQ(slurp(docs("issue2/4/save_v2")), "[]");
        EXPECT_EQ(slurp(docs("issue2/4/data.json")), "[1]");
    }
    // Takes the rows read before the tap. After SetUp the issue folder holds just the progress
    // file of puzzle 2, so one extra path in the list means that part of an archive was left
    // behind.
    void expectNothingInstalled(const engine::Array& before) {
        EXPECT_EQ(issueFiles(), (std::vector<std::string>{"issue1/2/save_v2"})) << "nothing half-written";
        EXPECT_EQ(rows(), before) << "no row changed";
        expectPlayerFilesKept();
        EXPECT_FALSE(fs::exists(docs("catalog.db-x")));
    }
    // Needs the feed to be showing the puzzle, as the tile is used without a null check. The
    // default, 3, is a puzzle of issue1 with no files on the device after SetUp.
    void tapGrey(int64_t id = 3) {
        ASSERT_TRUE(h.tap(tile(id)->tile()));
        h.advance(20);
        ASSERT_TRUE(Banner::root()) << "the window is up";
    }
    // Looks through the whole pending list, not just the top alert, so another alert lying above
    // the expected one doesn't hide it.
    bool alertShown(const std::string& message) {
        for (const auto& a : engine::native::pendingAlerts())
            if (a.message == message) return true;
        return false;
    }

    std::string archivePath;
    // The template for the next answers. Tests that run several cases assign a fresh DevResponse
    // between them, or a hang or chunk delay would carry over.
    devserver::DevResponse reply;
    // Counts requests whatever their answer, so a 404 followed by a successful retry makes 2.
    int archiveRequests = 0;
};

}  // namespace

TEST_F(DownloadTest, GreyTileDownloadsUnpacksAndOpens) {
    // The pictures alone come to 49000 bytes (three of 3000 and one of 40000), which is at least
    // 12 chunks of 4096. At 60 ms apart, the bar has time to be seen part way.
    reply.chunkSize = 4096;
    reply.chunkDelayMs = 60;
    // Stored, not compressed: 40000 equal bytes would otherwise shrink to almost nothing and the
    // transfer could end before the bar moved.
    setArchive([&] {
        auto e = goodEntries();
        e.push_back({"issue1/3/big.png", std::string(40000, 'x')});
        return e;
    }(), true);
    openHome();
    EXPECT_FALSE(tile(3)->isDownload());
    tapGrey();
    EXPECT_EQ(Banner::statusText()->text(), Banner::kExplain);
    bool sawPart = false;
    ASSERT_TRUE(h.waitFor(
        [&] {
            // What the bar draws, a frame or more after the value was set.
            const double p = Banner::progressView() ? Banner::progressView()->shownProgress() : 0;
            // Takes one picture, at the first value strictly between empty and full. The window
            // may not have a bar yet, which counts as 0.
            if (p > 0 && p < 1 && !sawPart) {
                sawPart = true;
                h.screenshot((shotDir() / "loading.png").string());
            }
            return Banner::statusText() && Banner::statusText()->text() == Banner::kDone;
        },
        30000));
    EXPECT_TRUE(sawPart) << "a slow reply moves the bar";
    h.advance(400);
    EXPECT_TRUE(h.screenshot((shotDir() / "done.png").string()));
    EXPECT_TRUE(Banner::openButton()->isVisible);
    // Puzzle 3 was tapped, but the archive holds the whole issue, so its two neighbours must turn
    // into downloaded tiles as well.
    for (int64_t id : {1, 2, 3}) EXPECT_TRUE(tile(id)->isDownload()) << id;
    EXPECT_EQ(slurp(docs("issue1/3/data.json")), "[3]");
    expectPlayerFilesKept();  // the archive's save_v2 was not taken
    // The archive is kept in the temporary folder under its own name during the download and must
    // be gone once the issue is installed.
    EXPECT_FALSE(fs::exists(engine::system::pathForFile("issue1.zip", engine::system::BaseDir::Temporary)));
    for (const auto& r : rows()) EXPECT_EQ(r.get("is_deleted"), Value(0));

    ASSERT_TRUE(h.tap(Banner::openButton()));
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 3000));
    // The window remembers which tile was tapped: its open button leads to puzzle 3, not to the
    // first puzzle of the issue.
    EXPECT_EQ(gridVisit.params.get("scanword_id"), Value(3));
    EXPECT_EQ(gridVisit.params.get("pathToScanword"), Value("issue1/3/"));
    EXPECT_FALSE(Banner::root()) << "the window is gone";
}

// Drives the window through the feed's view with no transfer behind it, so the geometry can be
// checked at exact shares.
TEST_F(DownloadTest, TheBarDrawsTheShareReceived) {
    openHome();
    auto window = HomePresenter::view();
    window->startDownloadProgress();
    ASSERT_TRUE(Banner::root());
    auto bar = Banner::progressView();
    const double width = bar->contentBounds().width();
    // The first product is rounded up before the 80 percent is taken. A content width of 321 gives
    // 304.95, then 305, and a bar of 244.
    EXPECT_NEAR(width, std::ceil(engine::display::screen().actualContentWidth() * 0.95) * 0.8, 1e-6);
    // Children are counted from 1, so the index numChildren() names the last one, which is drawn
    // on top.
    auto fill = bar->child(bar->numChildren());  // the fill lies over the track
    for (double share : {0.1, 0.5}) {
        SCOPED_TRACE(share);
        window->setDownloadProgress(share);
        h.advance(400);  // the bar slides to its value
        const auto drawn = fill->contentBounds();
        // The fill has to grow from the left edge. A fill scaled about its centre would have the
        // right width and still fail here.
        EXPECT_NEAR(drawn.xMin, bar->contentBounds().xMin, 1e-6);
        EXPECT_NEAR(drawn.width(), share * width, 1e-6) << "the drawn fill is the share of the bar";
        EXPECT_TRUE(h.screenshot((shotDir() / ("loading-" + std::to_string(static_cast<int>(share * 100)) + ".png")).string()));
    }
    // The window was opened directly and no download will finish it, so the test closes it itself.
    Banner::destroy();
}

// The cases share one feed. Each prepares the reply, taps the grey tile and drives the transfer to
// its end, and then the same checks run: the right final state, no new files and unchanged rows.
TEST_F(DownloadTest, FailuresEndInTheirStateAndKeepThePlayersFiles) {
    struct Case {
        const char* name;
        std::function<void(DownloadTest&)> setup;
        std::function<void(DownloadTest&)> act;
        // True when the transfer failed by itself and the window should offer a retry. False when
        // the player left, where no error may appear.
        bool errorShown;
    } cases[] = {
        {"404", [](DownloadTest& t) { t.reply.status = 404; },
         [](DownloadTest& t) { t.h.waitFor([] { return Banner::retryButton() != nullptr; }); }, true},
        {"server error at began", [](DownloadTest& t) { t.reply.status = 500; t.reply.body = "oops"; },
         [](DownloadTest& t) { t.h.waitFor([] { return Banner::retryButton() != nullptr; }); }, true},
        {"a hang to the stall limit", [](DownloadTest& t) { t.reply.hang = true; },
         [](DownloadTest& t) { t.h.runUntil([] { return Banner::retryButton() != nullptr; }, 45000); }, true},
        {"the cross mid-transfer",
         [](DownloadTest& t) { t.reply.chunkSize = 512; t.reply.chunkDelayMs = 200; },
         [](DownloadTest& t) {
             t.h.advance(300);
             // The chunks come 200 ms apart, so after 300 ms the reply is still under way when the
             // window is closed. The 3 seconds that follow give a transfer that was not cancelled
             // time to install something.
             ASSERT_TRUE(t.h.tap(Banner::closeButton()));
             t.h.advance(3000);
         },
         false},
        {"hiding the feed mid-transfer",
         [](DownloadTest& t) { t.reply.chunkSize = 512; t.reply.chunkDelayMs = 200; },
         [](DownloadTest& t) {
             t.h.advance(300);
             // Leaves the scene without touching the window first, so it is the hiding of the feed
             // that has to stop the transfer.
             engine::scene::gotoScene(HomePresenter::kGridScene);
             t.h.advance(3000);
         },
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from default settings, or the hang or status of the case before would leak into
        // this one.
        reply = devserver::DevResponse();
        c.setup(*this);
        // Opens the feed for the first case. Later cases find it still showing, because the one
        // that leaves the scene comes last.
        if (h.currentScene() != Screens::home::kSceneName) openHome();
        const auto before = rows();
        tapGrey();
        c.act(*this);
        // Lets a held reply finish now. It then reaches a download that has already ended, and the
        // checks below show that it installs nothing.
        server.release();
        h.advance(200);
        EXPECT_EQ(Banner::retryButton() != nullptr, c.errorShown);
        // The text is read only for cases that end in an error. After the cross there is no window
        // left to ask.
        if (c.errorShown) {
            EXPECT_EQ(Banner::statusText()->text(), Banner::kNetworkError);
        }
        expectNothingInstalled(before);
        // The tile may be missing once the feed has been hidden, so its absence counts as not
        // downloaded.
        EXPECT_FALSE(tile(3) && tile(3)->isDownload());
        Banner::destroy();
    }
}

TEST_F(DownloadTest, RetryAfterAnErrorDownloadsOnceAndInstalls) {
    reply.status = 404;
    openHome();
    tapGrey();
    ASSERT_TRUE(h.waitFor([] { return Banner::retryButton() != nullptr; }));
    EXPECT_TRUE(h.screenshot((shotDir() / "error.png").string()));
    // Reports the same error a second time before the retry. One press must still start a single
    // download, which the request count below confirms.
    Banner::setStatus("errorNetwork");
    reply.status = 200;
    // Slows the good reply, so the loading state can be checked before the download is done.
    reply.chunkSize = 2048;
    reply.chunkDelayMs = 50;
    // The retry button acts on the press, a finger sliding off still retries.
    auto b = Banner::retryButton()->contentBounds();
    // The finger lands 5 units inside the button and is lifted 80 units outside it. A button that
    // acted on release would ignore this gesture.
    h.touch("began", b.xMin + 5, b.yMin + 5);
    h.touch("moved", b.xMin - 80, b.yMin - 80);
    h.touch("ended", b.xMin - 80, b.yMin - 80);
    EXPECT_FALSE(Banner::retryButton());
    EXPECT_EQ(Banner::statusText()->text(), Banner::kLoading);
    ASSERT_TRUE(h.waitFor([] { return Banner::statusText() && Banner::statusText()->text() == Banner::kDone; }));
    // One request got the 404 and one came from the retry. A third would mean that the repeated
    // error or the gesture started a second download.
    EXPECT_EQ(archiveRequests, 2);
    EXPECT_TRUE(tile(3)->isDownload());
    expectPlayerFilesKept();
}

TEST_F(DownloadTest, WithoutContentLengthTheBarWaitsForTheEnd) {
    // The reply carries no total length, so a share of it can't be worked out while it arrives.
    // The small, slow chunks give the test many looks at the bar in that state.
    reply.unsized = true;
    reply.chunkSize = 1024;
    reply.chunkDelayMs = 80;
    openHome();
    tapGrey();
    std::vector<std::string> messages;
    double maxBeforeEnd = 0;
    ASSERT_TRUE(h.waitFor(
        [&] {
            auto t = Banner::statusText();
            if (!t) return false;
            // Records a text only when it differs from the last one, so polling many times leaves
            // one entry per state and the order can be compared exactly.
            if (messages.empty() || messages.back() != t->text()) messages.push_back(t->text());
            // Watches the bar during the transfer alone. What it shows from the unpacking on is
            // left out of the maximum.
            if (t->text() == Banner::kExplain) maxBeforeEnd = std::max(maxBeforeEnd, Banner::progressView()->getProgress());
            if (t->text() == SeriesDownload::kUnpackMessage) h.screenshot((shotDir() / "unpacking.png").string());
            return t->text() == Banner::kDone;
        },
        20000));
    EXPECT_EQ(maxBeforeEnd, 0) << "no share without a length";
    // The loading text is absent from the list: a first download keeps the explanation up, and the
    // loading text comes with a retry.
    EXPECT_EQ(messages, (std::vector<std::string>{Banner::kExplain, SeriesDownload::kUnpackMessage, Banner::kDone}));
}

// Most cases put a good data.json ahead of the bad entry. Skipping the bad entry alone would
// install that file, so finding nothing installed proves that the archive is refused as a whole.
TEST_F(DownloadTest, HostileArchivesAreRefusedWhole) {
    // The dot-dot entry climbs out of the unpacking folder: the first step up cancels issue1 and
    // the second leaves the root. The absolute entry names this path outright.
    const std::string outside = (fs::path(h.dataRoot()) / "outside.txt").string();
    // 60 MiB of zeros. Deflate reaches about 1032 to 1 at best, so this travels as roughly 61 KB
    // and a limit on the download's size alone would not stop it.
    std::string bomb(60 * 1024 * 1024, '\0');
    struct Case {
        const char* name;
        std::vector<testzip::Entry> entries;
    } cases[] = {
        {"dot-dot", {{"issue1/3/data.json", "[3]"}, {"issue1/../../outside.txt", "x"}}},
        {"absolute", {{"issue1/3/data.json", "[3]"}, {outside, "x"}}},
        {"symlink", {{"issue1/3/data.json", "[3]"}, {"issue1/3/link", "/etc/passwd", testzip::Entry::Symlink}}},
        {"backslash", {{"issue1\\3\\data.json", "[3]"}}},
        {"top-level catalogue", {{"issue1/3/data.json", "[3]"}, {"catalog.db", "not a database"}}},
        {"another issue's folder", {{"issue1/3/data.json", "[3]"}, {"issue2/4/save_v2", "stolen"}}},
        {"a bomb past the ratio", {{"issue1/3/data.json", "[3]"}, {"issue1/3/big.png", bomb}}},
        {"only progress files", {{"issue1/3/save_v2", "[]"}}},
    };
    openHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setArchive(c.entries);
        const auto before = rows();
        // The raw bytes are compared too, since the rows of one table would not show a change
        // elsewhere in the catalogue file.
        const std::string catalogueBytes = slurp(docs("catalog.db"));
        tapGrey();
        ASSERT_TRUE(h.waitFor([&] { return alertShown("Не удаётся распаковать архив."); }));
        // Gives work still running after the alert time to write something, which the checks would
        // then find.
        h.advance(200);
        expectNothingInstalled(before);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_EQ(slurp(docs("catalog.db")), catalogueBytes);
        EXPECT_TRUE(Banner::root()) << "the window stays";
        EXPECT_FALSE(Banner::openButton()->isVisible);
        while (engine::native::topAlert()) engine::native::dismissAlert();
        // Together with dismissing the alerts, this gives the next case a clean start. An alert
        // left over would satisfy its wait before its own archive had been looked at.
        Banner::destroy();
    }

    // A corrupt last entry: the whole archive goes, nothing stays half-written.
    setCorruptArchive();
    // Unlike the cases above, this archive has acceptable names and sizes. The failure comes from
    // the data of its last entry, after the first could already have been unpacked.
    const auto before = rows();
    tapGrey();
    ASSERT_TRUE(h.waitFor([&] { return alertShown("Не удаётся распаковать архив."); }));
    expectNothingInstalled(before);
}

TEST_F(DownloadTest, HidingTheFeedMidUnpackStillInstallsWhole) {
    setArchive([&] {
        auto e = goodEntries();
        // Forty stored pictures of 200000 bytes add 8 MB, so the unpacking is still going when the
        // test leaves. The letters run from a to t and repeat after 20.
        for (int i = 0; i < 40; ++i) e.push_back({"issue1/1/p" + std::to_string(i) + ".png", std::string(200000, 'a' + i % 20)});
        return e;
    }(), true);
    openHome();
    tapGrey();
    ASSERT_TRUE(h.waitFor([] { return Banner::statusText() && Banner::statusText()->text() == SeriesDownload::kUnpackMessage; }));
    // Leaving during a transfer cancels it, but once unpacking has begun the install must run to
    // its end with neither window nor feed on screen.
    Banner::destroy();
    engine::scene::gotoScene(HomePresenter::kGridScene);
    // The install ends with the downloaded archive removed.
    const std::string archive = engine::system::pathForFile("issue1.zip", engine::system::BaseDir::Temporary);
    // Waits for the last picture and for another puzzle's data as well as for the archive's
    // removal, so a half-finished install doesn't pass.
    ASSERT_TRUE(h.waitFor([&] {
        return fs::exists(docs("issue1/1/p39.png")) && fs::exists(docs("issue1/3/data.json")) && !fs::exists(archive);
    }));
    h.advance(500);
    EXPECT_EQ(slurp(docs("issue1/1/p39.png")).size(), 200000u);
    expectPlayerFilesKept();
}

// Each case closes the window of issue1 at a different stage and at once opens one for issue3. The
// first download may still install its own files, but it must not touch the second window's text,
// bar, buttons or alerts.
TEST_F(DownloadTest, ADownloadThatOutlivesItsWindowReachesOnlyItsOwnRows) {
    // A second issue, not on the device, whose archive is held until released.
    SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (3, 'Выпуск 3', 'issue3.zip')");
    SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, cover, series_id) VALUES (5, 'Пятый', 'issue3/5/', 'c5.jpg', 3)");
    const std::string second = (fs::path(h.dataRoot()) / "served-issue3.zip").string();
    ASSERT_EQ(testzip::write(second, {{"issue3/5/", "", testzip::Entry::Dir}, {"issue3/5/data.json", "[5]"}}), "");
    devserver::DevResponse held;
    // With the second reply held, the new window has nothing of its own to show. Any progress or
    // message in it could have come from the first issue alone.
    held.hang = true;
    held.contentType = "application/zip";
    held.body = slurp(second);
    server.reply("GET", "/scanword/4/issue3.zip", held);
    struct Case {
        const char* name;
        std::function<void(DownloadTest&)> setup;
        std::function<void(DownloadTest&)> leave;  // ends with the first window closed
        bool firstInstalled;
        std::function<bool(DownloadTest&)> firstEnded;  // none: the transfer was cancelled
    } cases[] = {
        {"closed mid-transfer",
         [](DownloadTest& t) {
             t.reply.chunkSize = 1024;
             t.reply.chunkDelayMs = 100;
         },
         [](DownloadTest& t) {
             // Waits for a first share of the archive, so the window is closed on a transfer that
             // is truly under way.
             ASSERT_TRUE(t.h.waitFor([] { return Banner::progressView()->getProgress() > 0; }));
             ASSERT_TRUE(t.h.tap(Banner::closeButton()));
         },
         false, nullptr},
        {"closed mid-unpack",
         [](DownloadTest& t) {
             t.setArchive([&] {
                 auto e = t.goodEntries();
                 for (int i = 0; i < 40; ++i)
                     e.push_back({"issue1/1/p" + std::to_string(i) + ".png", std::string(200000, 'a' + i % 20)});
                 return e;
             }(), true);
         },
         [](DownloadTest& t) {
             ASSERT_TRUE(t.h.waitFor([] { return Banner::statusText()->text() == SeriesDownload::kUnpackMessage; }));
             ASSERT_TRUE(t.h.tap(Banner::closeButton()));  // no time passes: the unpack is still under way
         },
         true, [](DownloadTest& t) { return t.tile(3)->isDownload(); }},
        {"closed mid-unpack that then fails",
         [](DownloadTest& t) {
             t.setArchive(t.goodEntries());
             // A plain file occupies the path where a folder is needed, so the archive itself is
             // good and the install fails on the disk. Puzzle 1 must then not stay installed
             // either.
             writeFile(docs("issue1/3"), "a file where the puzzle's folder goes");  // the writing fails
         },
         [](DownloadTest& t) {
             ASSERT_TRUE(t.h.waitFor([] { return Banner::statusText()->text() == SeriesDownload::kUnpackMessage; }));
             ASSERT_TRUE(t.h.tap(Banner::closeButton()));
         },
         false,
         [](DownloadTest&) {
             // A failed unpack has no window to report to, so the test learns of it from the
             // session log. Entries without options are passed over.
             for (const auto& e : SessionLog::entries())
                 if (e.options && e.options->get("name").asText() == "issueUnpackFailed") return true;
             return false;
         }},
    };
    openHome();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before installed. This must come before setup, which may place a
        // file at issue1/3. The folder issue1/2 stays because it holds the player's progress.
        for (const char* d : {"issue1/1", "issue1/3", "issue3"}) fs::remove_all(docs(d));
        reply = devserver::DevResponse();
        c.setup(*this);
        HomePresenter::onSelectFilter("all");  // tiles drawn anew from the files on the device
        tapGrey(3);
        c.leave(*this);
        // The ASSERTs inside the case's functions leave just those functions, so the test checks
        // for itself that the first window is gone.
        ASSERT_FALSE(Banner::root());
        // Another issue's window, before a frame could end the first issue's unpack.
        ASSERT_TRUE(h.tap(tile(5)->tile()));
        ASSERT_TRUE(Banner::root());
        // An empty function means that the transfer was cancelled and there is no end to wait for.
        if (c.firstEnded) {
            ASSERT_TRUE(h.waitFor([&] { return c.firstEnded(*this); })) << "the first issue's unpack ends all the same";
        }
        // Three more seconds after the first issue has ended, so a late effect on the new window
        // would show.
        h.advance(3000);
        EXPECT_EQ(tile(1)->isDownload(), c.firstInstalled);
        EXPECT_EQ(Banner::statusText()->text(), Banner::kExplain) << "the new window still waits for its own issue";
        EXPECT_FALSE(Banner::openButton()->isVisible);
        EXPECT_EQ(Banner::progressView()->getProgress(), 0);
        EXPECT_FALSE(Banner::retryButton());
        EXPECT_EQ(engine::native::topAlert(), nullptr);
        EXPECT_FALSE(fs::exists(docs("issue3/5/data.json")));

        ASSERT_TRUE(h.waitFor([&] { return server.hanging() == 1; })) << "the second archive is asked for";
        server.release();
        ASSERT_TRUE(h.waitFor([] { return Banner::statusText()->text() == Banner::kDone; }));
        EXPECT_TRUE(tile(5)->isDownload());
        ASSERT_TRUE(h.tap(Banner::openButton()));
        ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 3000));
        EXPECT_EQ(gridVisit.params.get("scanword_id"), Value(5)) << "Открыть opens the issue now on the device";
        EXPECT_EQ(slurp(docs("issue3/5/data.json")), "[5]");
        expectPlayerFilesKept();
        // The open button led away to the grid, and the next case needs the feed's tiles again.
        openHome();
        h.advance(500);
    }
}

TEST_F(DownloadTest, DeleteEmptiesTheFolderGreysTheTileAndTheNextTapDownloadsAgain) {
    // Written before the feed opens, so its tiles are drawn as downloaded from the start.
    for (int id = 1; id <= 3; ++id) writeFile(docs("issue1/" + std::to_string(id) + "/data.json"), "[0]");
    writeFile(docs("issue1/3/pic.png"), "p");
    writeFile(docs("issue1/3/save_v2"), "[]");
    openHome();
    auto b = tile(3)->tile()->contentBounds();
    h.touch("began", b.xMin + 8, b.yMin + 30);
    // Longer than the one second that a press must last to turn on delete mode.
    h.advance(1100);
    h.touch("ended", b.xMin + 8, b.yMin + 30);
    h.advance(100);
    ASSERT_EQ(tile(3)->deleteButton()->alpha, 1);
    ASSERT_TRUE(h.tap(tile(3)->deleteButton()));
    h.advance(100);
    // The folder itself remains and only its contents go, so a tile's state can't depend on
    // whether the folder exists.
    EXPECT_TRUE(fs::is_directory(docs("issue1/3")));
    EXPECT_TRUE(fs::is_empty(docs("issue1/3"))) << "its files, save_v2 too, are gone";
    EXPECT_FALSE(tile(3)->isDownload());
    EXPECT_TRUE(list()->deleteMode()) << "delete mode stays";
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT is_deleted FROM scanword WHERE id = 3").at(0).get("is_deleted"), Value(1));
    EXPECT_TRUE(fs::exists(docs("issue1/2/data.json"))) << "the other puzzles stay";
    // A tap in delete mode would just leave that mode, so the mode is ended first and the next tap
    // reaches the download.
    list()->hideDeleteButtons();
    tapGrey();
    ASSERT_TRUE(h.waitFor([] { return Banner::statusText() && Banner::statusText()->text() == Banner::kDone; }));
    EXPECT_TRUE(tile(3)->isDownload());
    // The new download also clears the mark that deleting set in the row.
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT is_deleted FROM scanword WHERE id = 3").at(0).get("is_deleted"), Value(0));
}

// Calls remove directly, without a feed or a window, to check the guard on the path by itself.
TEST_F(DownloadTest, DeleteRefusesAFolderOutsideTheDocuments) {
    SeriesDownload::Unit unit({});
    writeFile(docs("../keep/data.json"), "x");
    // The id belongs to a real row, so a refusal that still marked the puzzle as deleted would
    // show in the last check.
    auto evil = Presenter::Home::AdapterScanwordItem::create(Value::object({{"id", 1}, {"path", "../keep/"}}));
    unit.remove(evil);
    // An empty path would resolve to the documents folder itself, and emptying that would take all
    // of the player's files.
    auto empty = Presenter::Home::AdapterScanwordItem::create(Value::object({{"id", 1}, {"path", ""}}));
    unit.remove(empty);
    EXPECT_TRUE(fs::exists(docs("../keep/data.json")));
    EXPECT_TRUE(fs::exists(docs("issue1/2/save_v2")));
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT is_deleted FROM scanword WHERE id = 1").at(0).get("is_deleted"), Value(0));
}

TEST_F(DownloadTest, OpeningSetsZeroOnlyWhereTheRowHasNone) {
    markDownloaded(1);
    markDownloaded(2);
    setPercent(1, Value());
    setPercent(2, Value());
    openHome();  // both read as never opened
    // Changes the row behind the feed's back. The item in memory still says that the puzzle was
    // never opened, so the write must depend on the row and not on that copy.
    setPercent(2, 100);  // solved meanwhile (by a sync, say)
    for (int64_t id : {1, 2}) {
        HomePresenter::onTapScanword(id);
        ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == HomePresenter::kGridScene; }, 3000));
        backEvent::toPrevScene();
        ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == Screens::home::kSceneName && h.overlay().empty(); }, 3000));
    }
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT percent FROM scanword WHERE id = 1").at(0).get("percent"), Value(0));
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT percent FROM scanword WHERE id = 2").at(0).get("percent"), Value(100))
        << "a solved puzzle keeps its 100";
}

TEST_F(DownloadTest, VanishedPuzzleAlertsAndArchiveNamesArePlain) {
    // The puzzles stay in the feed but their issue is gone, so the tap finds no archive to ask for
    // and must end in an alert without a window.
    SQLiteHelper::execQuery(catalog(), "DELETE FROM series WHERE id = 1");
    openHome();
    ASSERT_TRUE(h.tap(tile(3)->tile()));
    h.advance(50);
    EXPECT_FALSE(Banner::root());
    ASSERT_TRUE(engine::native::topAlert());
    EXPECT_EQ(engine::native::topAlert()->title, "Упс!");
    EXPECT_EQ(engine::native::topAlert()->message, SeriesDownload::kVanishedText);

    // The name is what follows the last slash, so "../../etc/x" gives "x". When that is empty,
    // dot-dot or contains a backslash, a name built from the issue's id takes its place, here
    // issue_7.zip.
    struct Case {
        const char* source;
        const char* name;
    } cases[] = {{"issue1.zip", "issue1.zip"},     {"sub/dir/issue2.zip", "issue2.zip"},
                 {"../../etc/x", "x"},              {"dir/", "issue_7.zip"},
                 {"..", "issue_7.zip"},             {"a\\b.zip", "issue_7.zip"}};
    for (const auto& c : cases) EXPECT_EQ(SeriesDownload::Unit::archiveName(c.source, 7), c.name) << c.source;
}

TEST_F(DownloadTest, WindowKeepsOneRetryAndForgetsItWhenClosed) {
    // Uses the grid scene as the parent, which keeps the feed and its downloads out of the test.
    engine::scene::gotoScene(HomePresenter::kGridScene);
    h.advance(20);
    auto parent = engine::scene::getScene(HomePresenter::kGridScene)->view;
    std::vector<std::string> heard;
    Banner::show(parent, [&](const std::string& s) { heard.push_back(s); }, {});
    // An unknown status must change nothing: no retry button, and the text stays as it was.
    Banner::setStatus("somethingElse");
    EXPECT_FALSE(Banner::retryButton());
    EXPECT_EQ(Banner::statusText()->text(), Banner::kExplain);
    Banner::setStatus("errorNetwork");
    auto first = Banner::retryButton();
    // The pointers are compared, so replacing the button with an identical one would fail as well.
    Banner::setStatus("errorNetwork");
    EXPECT_EQ(Banner::retryButton(), first) << "one Повторить";
    ASSERT_TRUE(h.tap(Banner::closeButton()));
    // The cross tells the listener and removes the window by itself, with no call to destroy from
    // outside.
    EXPECT_EQ(heard, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(Banner::root());
    Banner::destroy();  // nothing left: does nothing
    Banner::show(parent, [&](const std::string& s) { heard.push_back(s); }, {});
    EXPECT_FALSE(Banner::retryButton());
    Banner::setStatus("errorNetwork");
    EXPECT_TRUE(Banner::retryButton()) << "the new window has its own";
    Banner::setProgress(0.5);
    EXPECT_DOUBLE_EQ(Banner::progressView()->getProgress(), 0.5);
    // NaN fails every ordered comparison, so simple range checks could let it through. It has to
    // end as 0, while 7 is cut to 1.
    Banner::setProgress(std::nan(""));
    EXPECT_DOUBLE_EQ(Banner::progressView()->getProgress(), 0);
    Banner::setProgress(7);
    EXPECT_DOUBLE_EQ(Banner::progressView()->getProgress(), 1);
    EXPECT_EQ(server.requestCount(), 0u) << "no banner request without hasBanner";

    // A name is returned unchanged or not at all. One with a folder part gives an empty string and
    // is not shortened to its last part.
    EXPECT_EQ(Banner::plainFileName("ad.png"), "ad.png");
    for (const char* bad : {"", "../ad.png", "a/ad.png", "/ad.png", "a\\b.png", ".."}) EXPECT_EQ(Banner::plainFileName(bad), "") << bad;
    EXPECT_TRUE(Banner::isWebLink("https://tarvel.example/x"));
    // Addresses that would run script, open a local file or start a call are not web links, and
    // neither is an empty string.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "tel:123", ""}) EXPECT_FALSE(Banner::isWebLink(bad)) << bad;
}
