// The profile screen on a phone, signed out and signed in: the title, the
// delete button, the last-sync line and the way to account deletion; the
// tiles, covers and sign-in rows against the loopback servers.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#include "Libs/ActionBar.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/ProfilePresenter.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "Scenes.h"
#include "Screens/profile.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/system/Files.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace fs = std::filesystem;

namespace {

// The pictures go beside the resource folder, not inside it. Creating folders that already exist
// does nothing, so each caller may ask for the path again.
fs::path shotDir() {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "profile";
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(ProfileScreen, SignedOutShowsNoIdNoDeleteAndNoLastSync) {
    engine::testing::Harness h;
    engine::runtime().setExitOnUnhandled(false);
    app::registerScenes();
    user() = engine::Value::object();
    // With -1 the last-sync line must be missing altogether, while the sync button stays.
    ConfigManager::setLastTimeSync(-1);
    engine::scene::gotoScene(Screens::profile::kSceneName);
    h.advance(500);
    EXPECT_EQ(h.currentScene(), Screens::profile::kSceneName);
    EXPECT_TRUE(h.findTextContaining("Профиль"));
    EXPECT_FALSE(h.findTextContaining("(ID"));
    EXPECT_FALSE(h.findById("profile:delete"));
    EXPECT_FALSE(h.findTextContaining("Последний раз"));
    EXPECT_TRUE(h.findTextContaining("Синхронизировать"));
    EXPECT_TRUE(h.screenshot((shotDir() / "screen-signed-out.png").string()));
}

TEST(ProfileScreen, SignedInShowsIdLastSyncAndOpensDeletion) {
    engine::testing::Harness h;
    engine::runtime().setExitOnUnhandled(false);
    app::registerScenes();
    user() = engine::Value::object({{"id", 7}, {"hash", "h"}});
    // 90061 is 86400 + 3600 + 60 + 1: one day, one hour, one minute and a spare second. The half
    // second that passes below therefore doesn't change the text.
    ConfigManager::setLastTimeSync(engine::runtime().epochSeconds() - 90061);
    engine::scene::gotoScene(Screens::profile::kSceneName);
    h.advance(500);
    EXPECT_TRUE(h.findTextContaining("Профиль (ID 7)"));
    EXPECT_TRUE(h.findTextContaining("Последний раз: 1 д. 1 ч. 1 мин. назад"));
    EXPECT_TRUE(h.screenshot((shotDir() / "screen-signed-in.png").string()));
    auto del = h.findById("profile:delete");
    // Stops here if the button is missing, so the tap is never given an empty object.
    ASSERT_TRUE(del);
    ASSERT_TRUE(h.tap(del));
    h.advance(500);
    EXPECT_EQ(h.overlay(), "Overlay.deleteAccount");
}

// Pixels darker than mid-grey in the stage over the object, as seen on a white
// page.
int darkPixels(const engine::display::DisplayObject& obj) {
    auto bmp = engine::display::renderStagePixels(obj.contentBounds(), {});
    // Nothing rendered counts as no dark pixels, which makes the callers' "greater than" checks
    // fail instead of crash.
    if (!bmp) return 0;
    cairo_surface_t* s = bmp->surface();
    // Cairo asks for a flush before its pixel memory is read directly, so that pending drawing has
    // landed there.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // A row may take more bytes than four per pixel, so rows are stepped by the stride and not by
    // the width.
    const int stride = cairo_image_surface_get_stride(s);
    int dark = 0;
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x) {
            uint32_t px;
            // Copied out byte by byte, because reading the buffer through a uint32_t pointer would
            // break aliasing rules.
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            // The colours are already multiplied by alpha, so laying them on white just adds 255 -
            // a. A fully transparent pixel gives 0 + 255 in each channel and counts as white;
            // opaque black stays 0.
            const int a = px >> 24, r = ((px >> 16) & 255) + 255 - a, g = ((px >> 8) & 255) + 255 - a,
                      b = (px & 255) + 255 - a;
            // Compares the sum of the channels with 384. Grey 127 gives 381 and counts as dark;
            // grey 128 gives exactly 384 and does not.
            if (r + g + b < 3 * 128) ++dark;
        }
    return dark;
}

// The white bars of the profile and of account deletion: the back arrow (a
// white picture made for the coloured bars) must stand out, pressed or not.
TEST(ProfileScreen, BackArrowShowsOnTheWhiteBars) {
    const struct {
        const char* scene;
        const char* back;
        bool overlay;
    } cases[] = {{Screens::profile::kSceneName, "profile:back", false}, {"Overlay.deleteAccount", "deleteAccount:back", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // A harness of its own for each case, so the second bar is not drawn over the scene of the
        // first.
        engine::testing::Harness h;
        engine::runtime().setExitOnUnhandled(false);
        app::registerScenes();
        user() = engine::Value::object();
        if (c.overlay) engine::scene::showOverlay(c.scene, {});
        else engine::scene::gotoScene(c.scene);
        h.advance(500);
        auto back = h.findById(c.back);
        ASSERT_TRUE(back);
        // The threshold grows with the arrow's own size: 3 percent of its square, so a side of 40
        // needs more than 48 dark pixels.
        const double side = back->contentBounds().width();
        EXPECT_GT(darkPixels(*back), side * side * 0.03);
        // Pressed at the centre and held, so the next count sees the pressed look.
        h.touch("began", back->contentBounds().xMin + side / 2, back->contentBounds().yMin + side / 2);
        EXPECT_GT(darkPixels(*back), side * side * 0.03) << "pressed";
        // Ends the press as cancelled and not as a tap, so the arrow doesn't lead away from the
        // bar.
        h.touch("cancelled", 0, 0);
    }
}

// The screen on a phone against the loopback game server and content server:
// a catalogue with one best time, covers served (or refused) by name.
class ProfileOnServer : public ::testing::Test {
public:
    // The options have to be ready while the harness member is being built, before SetUp runs.
    // That is why they come from a static function, which needs no finished fixture.
    explicit ProfileOnServer(const std::string& platform = "android") : h(options(platform)) {}

    static engine::testing::HarnessOptions options(const std::string& platform) {
        engine::testing::HarnessOptions o;
        o.platform = platform;
        if (platform == "ios") {  // a tall phone with a notch
            o.pixelWidth = 1125, o.pixelHeight = 2436;
            o.safeArea = engine::system::SafeAreaInsets{44, 0, 34, 0};
        }
        return o;
    }

    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        game = std::make_shared<devserver::GameServerStore>();
        devserver::installGameServerRoutes(server, game);
        // The handler reads the sets and the hold flag at each request, so a test can change how
        // the server behaves between two loads.
        server.route("GET", "^/scanword/4/covers/(.*)$", [this](const devserver::DevRequest& r,
                                                                 devserver::DevResponse& res) {
            // Counted before the name is looked at, so refused and broken covers count as requests
            // too.
            ++coverRequests;
            const std::string name = r.matches.size() > 1 ? r.matches[1] : "";
            if (missing.count(name)) {
                res.status = 404;
                return;
            }
            res.contentType = "image/png";
            // A broken cover arrives as a successful answer that claims to be a PNG, so the fault
            // shows only when the picture is decoded.
            res.body = broken.count(name) ? std::string("not a picture") : coverPng();
            // A held answer stays open until the test calls release() on the server.
            res.hang = holdCovers;
        });
        ASSERT_TRUE(server.start());
        Const::resetSettings();
        // Set only after the server has started, because the address comes from the running
        // server. Both paths lead to the same one, the game calls and the covers under separate
        // prefixes.
        Const::API_PATH = server.baseUrl() + "/game/";
        Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
        app::registerScenes();
        // The folder has to exist before the catalogue file can be opened in it.
        fs::create_directories(docs());
        ASSERT_TRUE(catalog().open(docs() + "/catalog.db"));
        fixture::makeCatalog(catalog(), 4, 1);
        {
            std::lock_guard<std::mutex> lock(game->mu);
            // 10000 seconds is 7200 + 2760 + 40, which the tile shows as 2 h 46 min 40 s.
            game->recordTimes["1"] = 10000;
        }
        GameServiceManager::init();
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        server.stop();
        // The paths are global, so without this the next test would begin with the address of a
        // stopped server.
        Const::resetSettings();
    }

    static std::string docs() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }
    static std::string caches(const std::string& rel) {
        return engine::system::pathForFile(rel, engine::system::BaseDir::Caches);
    }
    // A small two-colour cover, so a screenshot shows where it sits.
    static std::string coverPng() {
        // Built once, on the first call, and shared afterwards. The file has to be written and
        // read back because the image writer works on paths.
        static const std::string bytes = [] {
            const int n = 64;
            std::vector<unsigned char> px(n * n * 4);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    unsigned char* p = &px[(y * n + x) * 4];
                    // With n = 64 the limits are 21 and 42, so rows 22 to 41 form the band and the
                    // rest is the ground colour.
                    const bool band = y > n / 3 && y < 2 * n / 3;
                    p[0] = band ? 250 : 40, p[1] = band ? 200 : 120, p[2] = band ? 60 : 90, p[3] = 255;
                }
            auto bmp = engine::display::Bitmap::fromRgba(px.data(), n, n);
            // The process id keeps test programs running side by side from writing to the same
            // file.
            const std::string path = (fs::temp_directory_path() / ("tarvel-cover-" + std::to_string(::getpid()) + ".png")).string();
            engine::display::writeImageFile(*bmp, path);
            auto data = engine::system::readFile(path);
            fs::remove(path);
            return data.value_or("");
        }();
        return bytes;
    }
    // Puzzle 1 solved in 42 s with the given cover name.
    void bestTime(const std::string& cover = "c1.jpg") {
        // The cover is bound as a parameter, so names with spaces or dots reach the database
        // exactly as given.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 100, solving_time = 42, cover = ? WHERE id = 1",
                                {cover});
        // Puzzle 2 is left begun at 40 percent, so the solved and begun tiles both show 1.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 40 WHERE id = 2");
    }
    void signedIn() {
        // The server and the device get the same id and hash, so the requests of this player are
        // accepted as a known account.
        game->addUser({"7", "Аня", "h"});
        user() = engine::Value::object({{"id", 7}, {"hash", "h"}, {"name", "Аня"}});
        ConfigManager::setUser(user());
        ConfigManager::setLastTimeSync(engine::runtime().epochSeconds() - 3600);
    }
    void open() {
        engine::scene::gotoScene(Screens::profile::kSceneName);
        settle();
    }
    void settle() {
        // Waits for open requests, then lets half a second pass for the delayed refresh, then
        // waits again for what that refresh asked for. One wait alone could end before the second
        // round had begun.
        h.runUntil([] { return engine::net::pendingCount() == 0; });
        h.advance(500);
        h.runUntil([] { return engine::net::pendingCount() == 0; });
    }
    // The picture the best-time tile shows as its cover.
    std::string coverShown() {
        // Accepts a picture from a covers folder or the default one, so other images on the
        // screen, such as the avatar, are passed over. An empty result means that neither is
        // shown.
        auto img = h.find([](const engine::display::DisplayObject& o) {
            auto* i = dynamic_cast<const engine::display::ImageObject*>(&o);
            return i && (i->path().find("/covers/") != std::string::npos ||
                         i->path().find("cover-default.png") != std::string::npos);
        });
        if (!img) return "";
        // The cast is sound because the search above returns only objects that passed the
        // dynamic_cast.
        return fs::path(static_cast<engine::display::ImageObject&>(*img).path()).filename().string();
    }
    double yOf(const std::string& text) {
        auto t = h.findByText(text, false);
        // -1 stands for a text that is not on the screen.
        return t ? t->contentBounds().yMin : -1;
    }

    // Declared first, so it is built before the server and the store and destroyed after them.
    engine::testing::Harness h;
    devserver::DevServer server;
    std::shared_ptr<devserver::GameServerStore> game;
    std::set<std::string> missing, broken;
    int coverRequests = 0;
    bool holdCovers = false;  // covers wait for server.release()
};

TEST_F(ProfileOnServer, TilesWithAndWithoutBestTime) {
    signedIn();
    bestTime();
    open();
    EXPECT_TRUE(h.findByText("42 секунд"));
    EXPECT_TRUE(h.findByText("Сканворд: Сканворд 1"));
    EXPECT_TRUE(h.findByText(" 2 ч. 46 м. 40 с."));
    EXPECT_TRUE(h.findByText("Мировой рекорд\nэтого сканворда:"));
    EXPECT_TRUE(h.findByText("1"));  // solved and begun, one each
    // The height of the lower pair while the best-time tiles are there; the rest of the test
    // measures against it.
    const double lower = yOf("Разгадано");

    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 0 WHERE id = 1");
    for (int i = 0; i < 2; ++i) {  // twice in a row moves the lower pair once
        ProfilePresenter::loadAchievements();
        settle();
        EXPECT_FALSE(h.findByText("42 секунд"));
        EXPECT_FALSE(h.findTextContaining("Мировой рекорд"));
        EXPECT_FALSE(h.findByText(" 2 ч. 46 м. 40 с."));
        // Upwards means a smaller y. The margin of 10 asks for a real move and not a rounding
        // difference.
        EXPECT_LT(yOf("Разгадано"), lower - 10);
        // Both tiles of the pair have to move together and stay in one line.
        EXPECT_DOUBLE_EQ(yOf("Разгадано"), yOf("Начато"));
    }
    const double up = yOf("Разгадано");
    bestTime();
    ProfilePresenter::loadAchievements();
    settle();
    // Coming back must give exactly the old height, so moves up and down may not add up to a
    // drift.
    EXPECT_DOUBLE_EQ(yOf("Разгадано"), lower);
    EXPECT_GT(lower, up);
    EXPECT_TRUE(h.findByText("42 секунд"));
}

TEST_F(ProfileOnServer, CoversCachedDownloadedFailingOrUnsafe) {
    signedIn();
    missing = {"gone.jpg"};
    broken = {"broken.jpg"};
    engine::display::Bitmap cachedPicture(8, 8);
    fs::create_directories(caches("covers"));
    // Put in the cache beforehand, which is why the first case expects no request.
    ASSERT_TRUE(engine::display::writeImageFile(cachedPicture, caches("covers/kept.png")));
    const struct {
        const char* cover;
        int requests;         // at the content server
        const char* shown;    // the picture in the cover square
        bool keptInCovers;
    } cases[] = {
        {"kept.png", 0, "kept.png", true},
        {"new cover.jpg", 1, "new cover.jpg", true},
        {"gone.jpg", 1, "cover-default.png", false},
        {"broken.jpg", 1, "cover-default.png", true},  // kept, but it never shows
        {"../escape.jpg", 0, "cover-default.png", false},
    };
    // The screen opens with the cached cover, so opening it costs no request and the cases start
    // from a settled screen.
    bestTime("kept.png");
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cover);
        bestTime(c.cover);
        // The counter runs on through all cases, so each one looks only at the difference.
        const int before = coverRequests;
        ProfilePresenter::loadAchievements();
        settle();
        EXPECT_EQ(coverRequests - before, c.requests);
        EXPECT_EQ(coverShown(), c.shown);
        // A broken file stays in the folder though the default picture is shown, while a 404
        // leaves nothing behind. For the name with ".." the path leads out of the covers folder,
        // and no file may appear there.
        EXPECT_EQ(fs::exists(caches(std::string("covers/") + c.cover)), c.keptInCovers);
    }
    EXPECT_FALSE(fs::exists(caches("escape.jpg")));
    // A downloaded cover is used from the caches the next time.
    bestTime("new cover.jpg");
    const int before = coverRequests;
    ProfilePresenter::loadAchievements();
    settle();
    EXPECT_EQ(coverRequests, before);
    EXPECT_EQ(coverShown(), "new cover.jpg");
}

// The achievements load at once after a sync and again 100 ms later: a cover
// not yet cached is fetched once, the second caller waiting for the first.
TEST_F(ProfileOnServer, OneCoverDownloadAtATime) {
    signedIn();
    // Opened before the cover name is set, so the first request for it comes from the call below.
    open();
    bestTime("slow cover.jpg");
    holdCovers = true;
    ProfilePresenter::loadAchievements();
    // Goes on only when the server is really holding an answer, so the second load surely meets a
    // download in progress.
    ASSERT_TRUE(h.runUntil([&] { return server.hanging() > 0; }));
    h.advance(100);
    ProfilePresenter::loadAchievements();
    h.advance(100);
    // Switched off before the release, so that later covers in this test are answered at once.
    holdCovers = false;
    server.release();
    settle();
    EXPECT_EQ(coverRequests, 1);
    EXPECT_EQ(coverShown(), "slow cover.jpg");
    EXPECT_TRUE(fs::exists(caches("covers/slow cover.jpg")));
    // The finished picture may lie only in the covers folder, not directly in the caches.
    EXPECT_FALSE(fs::exists(caches("slow cover.jpg")));
    // Once it has ended, a cover that is still missing may be asked for again.
    missing = {"gone.jpg"};
    bestTime("gone.jpg");
    ProfilePresenter::loadAchievements();
    settle();
    ProfilePresenter::loadAchievements();
    settle();
    // One request for the slow cover plus two for the missing one. A failed download is not
    // remembered, so each later load asks again.
    EXPECT_EQ(coverRequests, 3) << "one for the first cover, one for each call after an end";
}

// A new player signs in from the game-service row on each platform: the
// registration, the full sync and the refreshed bar follow. The rows are the
// platform's own, and "Выйти" never shows.
class ProfileSignIn : public ProfileOnServer, public ::testing::WithParamInterface<const char*> {
public:
    ProfileSignIn() : ProfileOnServer(GetParam()) {}
};

TEST_P(ProfileSignIn, NewPlayerSignsInSyncsAndGetsTheId) {
    const bool ios = std::string(GetParam()) == "ios";
    {
        std::lock_guard<std::mutex> lock(game->mu);
        // The next account the server registers gets id 7, which makes the title and the stored id
        // predictable.
        game->nextId = 7;
    }
    user() = engine::Value::object();
    ConfigManager::setLastTimeSync(-1);
    bestTime();
    fs::create_directories(caches("covers"));
    // The cover that bestTime() names is already in the cache, so this test needs no download for
    // it.
    std::ofstream(caches("covers/c1.jpg"), std::ios::binary) << coverPng();
    open();

    // The expected rows from top to bottom, with the platform's own game service first; the tap
    // below relies on that place.
    const std::vector<std::string> rows =
        ios ? std::vector<std::string>{"gc", "apple", "email"} : std::vector<std::string>{"gpgs", "email"};
    double lastY = 0;
    for (const auto& kind : rows) {
        auto b = h.findById("auth:" + kind + ":login");
        ASSERT_TRUE(b) << kind;
        // Each button has to lie lower than the one before, which checks the order as well as the
        // presence.
        EXPECT_GT(b->contentBounds().yMin, lastY) << kind;
        lastY = b->contentBounds().yMin;
    }
    for (const char* other : {"gpgs", "gc", "apple"}) {
        // A game service or Apple row that belongs to the other platform must not appear here.
        if (std::find(rows.begin(), rows.end(), other) == rows.end()) {
            EXPECT_FALSE(h.findById(std::string("auth:") + other + ":login")) << other;
        }
    }
    EXPECT_FALSE(h.findByText("Выйти"));
    EXPECT_FALSE(h.findTextContaining("(ID"));
    EXPECT_TRUE(h.findByText("42 секунд"));
    EXPECT_TRUE(h.screenshot((shotDir() / (std::string(GetParam()) + "-signed-out.png")).string()));

    ASSERT_TRUE(h.tap(h.findById("auth:" + rows[0] + ":login")));
    // The sync line and the title must both have changed before the test goes on, because either
    // may be refreshed before the other.
    ASSERT_TRUE(h.runUntil([&] { return h.findByText("Последний раз: только что") && h.findTextContaining("(ID 7)"); }));
    settle();
    EXPECT_EQ(ConfigManager::canonicalId(user().get("id")), "7");
    EXPECT_TRUE(h.findByText("Профиль (ID 7)"));
    EXPECT_TRUE(h.findById("profile:delete"));
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    EXPECT_FALSE(h.findById("auth:" + rows[0] + ":login"));  // the game-service row is signed in
    EXPECT_TRUE(h.findById("auth:email:login"));
    EXPECT_FALSE(h.findByText("Выйти"));
    EXPECT_TRUE(h.findByText(" 2 ч. 46 м. 40 с."));
    // Signing in also brings the game service's picture into the caches.
    EXPECT_TRUE(fs::exists(caches("avatar.jpg")));
    EXPECT_TRUE(h.screenshot((shotDir() / (std::string(GetParam()) + "-signed-in.png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProfileSignIn, ::testing::Values("android", "ios"));

// The screen's proportions on each platform, signed in and out, with and
// without a best time: every sign-in row shows whole without scrolling, and a
// missing best time leaves no hole where the top tiles were.
class ProfileLayout : public ProfileOnServer, public ::testing::WithParamInterface<const char*> {
public:
    ProfileLayout() : ProfileOnServer(GetParam()) {}
    // A missing object is reported by its id and gives an empty rectangle, so the test carries on
    // and can report further failures.
    engine::display::Rect at(const std::string& id) {
        auto o = h.findById(id);
        EXPECT_TRUE(o) << id;
        return o ? o->contentBounds() : engine::display::Rect{};
    }
};

TEST_P(ProfileLayout, RowsWholeTilesInProportionAndNoHole) {
    const bool ios = std::string(GetParam()) == "ios";
    const auto& m = engine::display::screen();
    const double w = m.safeActualContentWidth(), bar = ActionBar::getDefaultHeight();
    // The lowest y a row may use: the top of the screen plus its full height, less the inset at
    // the bottom. On the notched phone this keeps the list clear of the bottom strip.
    const double safeBottom = m.screenOriginY() + m.actualContentHeight() - m.safeBottom;
    // Signed out comes first, because signing in also stores the account and the time of the last
    // sync.
    for (bool in : {false, true}) {
        SCOPED_TRACE(in ? "signed in" : "signed out");
        if (in) signedIn();
        else user() = engine::Value::object();
        bestTime();
        open();
        const auto view = at("profile:scroll");
        EXPECT_LE(view.yMax, safeBottom + 1e-6);
        // The e-mail row is the last one on both platforms, so if it fits within the view, the
        // rows above it fit too.
        const auto last = at("auth:email:login");
        EXPECT_GE(last.yMin, view.yMin);
        EXPECT_LE(last.yMax, view.yMax) << "the last \"Войти\" is cut off";
        if (ios) {
            EXPECT_TRUE(h.findById("auth:apple:login"));
        }

        for (const char* tile : {"best", "record", "solved", "begun"})
            EXPECT_NEAR(at(std::string("profile:tile:") + tile).height(), 0.2 * w, 0.01) << tile;
        auto title = h.findByText("Ваши достижения:");
        ASSERT_TRUE(title);
        EXPECT_LE(title->contentBounds().height(), 0.47 * bar + 0.01);
        // The badge is only a picture inside its row, so it is looked up by its own id with a
        // predicate.
        auto badge = h.find([](const engine::display::DisplayObject& o) { return o.id == "auth:email:badge"; }, false);
        ASSERT_TRUE(badge);
        // Two thirds of 0.7 of the bar's height: with a bar of 60 the badge is 28 wide.
        EXPECT_NEAR(badge->contentBounds().width(), 2.0 / 3 * 0.7 * bar, 0.01);

        // Without a best time the lower pair takes the top row's place and
        // the sign-in block follows it up.
        const auto top = at("profile:tile:best"), lower = at("profile:tile:solved");
        // Taken before the tiles change. The distance from the lower tiles to the sign-in heading
        // has to be the same after the move.
        const double signInGap = yOf("Авторизация:") - lower.yMax;
        // At 40 percent puzzle 1 no longer counts as solved, so there is no best time and the
        // upper tiles go.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 40 WHERE id = 1");
        ProfilePresenter::loadAchievements();
        settle();
        EXPECT_FALSE(h.findById("profile:tile:best"));
        const auto moved = at("profile:tile:solved");
        EXPECT_NEAR(moved.yMin, top.yMin, 0.01);
        EXPECT_NEAR(yOf("Авторизация:") - moved.yMax, signInGap, 0.01);
        // The rows move up by exactly one tile row, the distance between the tops of the upper and
        // lower tiles. With tops at 100 and 180 the button rises by 80.
        EXPECT_NEAR(at("auth:email:login").yMin, last.yMin - (lower.yMin - top.yMin), 0.01);
        EXPECT_TRUE(h.screenshot((shotDir() / (std::string(GetParam()) + (in ? "-in" : "-out") + "-no-best-time.png"))
                                     .string()));
        bestTime();
        ProfilePresenter::loadAchievements();
        settle();
        // With the best time back, the tiles and the sign-in rows must return to where they were
        // first measured.
        EXPECT_NEAR(at("profile:tile:solved").yMin, lower.yMin, 0.01);
        EXPECT_NEAR(at("auth:email:login").yMin, last.yMin, 0.01);
        // Leaves the profile, so the signed-in pass opens it anew and doesn't go on with the
        // signed-out screen.
        engine::scene::gotoScene("Screens.settings");
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProfileLayout, ::testing::Values("android", "ios"));
