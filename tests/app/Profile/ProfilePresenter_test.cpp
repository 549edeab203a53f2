// The profile presenter against a recording view, on the loopback game server:
// the sync tap, the last-sync line, achievements with the world record, late
// answers after the screen hid, and cover names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "Libs/GameService/GameServiceManager.h"
#include "Model/Profile/LoginButtons.h"
#include "Presenter/ProfilePresenter.h"
#include "app/Sync/SyncFixture.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/native/Native.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/Social.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"

using engine::Value;
namespace P = ProfilePresenter;

namespace {

// Each callback is written down as one string, a name and its argument, so tests compare whole
// strings such as "lastSync 3600". The last achievements list and sign-in rows are also kept as
// data, for checks that a string can't hold.
struct RecordingView : View::Profile::IView {
    std::vector<std::string> calls;
    std::vector<View::Profile::AchievementEntry> achievements;
    void setLastTimeSync(int64_t s) override { calls.push_back("lastSync " + std::to_string(s)); }
    void showAchievements(const std::vector<View::Profile::AchievementEntry>& list) override {
        achievements = list;
        // The types follow in list order, each after one space, so a best time and a count would
        // read "achievements bestTime countBegan". The order is thus part of what a test compares.
        std::string c = "achievements";
        for (const auto& e : list) c += " " + e.type;
        calls.push_back(c);
    }
    void setTimeWorldRecordAchivment(const View::Profile::WorldRecord& r) override {
        // The time is cut to a whole number, so 10000.0 reads "record 10000". Both forms start
        // with "record", and the hidden-screen test searches by that prefix.
        calls.push_back(r.isError ? "record error" : "record " + std::to_string(static_cast<int>(r.time)));
    }
    void showButtonsAuthorization(const std::vector<View::Profile::SignInRowState>& r) override {
        // Cleared first, so a row missing from the newest list doesn't linger from an older one.
        // The sign-out test compares the whole map and would notice a leftover.
        rows.clear();
        for (const auto& e : r)
            if (e.hasState) rows[e.typeButton] = e.isLogin;
        calls.push_back("rows");
    }
    std::map<std::string, bool> rows;  // the last states given, kinds with a state only
    void setAvatarGpgs(const std::string& f, engine::system::BaseDir) override { calls.push_back("avatar " + f); }
    // Leaves no trace in the calls, unlike the game-service avatar; the same goes for the one
    // below.
    void setAvatarVk(const std::string&, engine::system::BaseDir) override {}
    void setAvatarFb(const std::string&, engine::system::BaseDir) override {}
    void showMessageSyncError() override { calls.push_back("syncError"); }
    void showMessageErrorLoginEmail() override { calls.push_back("emailAlert"); }
    void showMessageGpgsNeedForSync() override { calls.push_back("gpgsNeeded"); }
    void setSyncMessage(const std::string& t) override { calls.push_back("syncMessage " + t); }
    void refreshActionBar() override { calls.push_back("actionBar"); }
    void setCover(const std::string& f, engine::system::BaseDir) override { calls.push_back("cover " + f); }
    void showOverlay(const std::string& s, const Value&) override { calls.push_back("overlay " + s); }
    // Matches a whole entry at any position. It says nothing of order or number, so tests clear
    // the calls first when an earlier entry could satisfy the check.
    bool saw(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

engine::scene::SceneEvent phase(const std::string& p) {
    engine::scene::SceneEvent e;
    e.phase = p;
    return e;
}

engine::display::TouchEvent ended() {
    engine::display::TouchEvent e;
    e.phase = "ended";
    return e;
}

}  // namespace

// The presenter is a namespace of free functions, so its state outlives a single test. Each test
// therefore hands it a fresh view in SetUp and hides it in TearDown.
class ProfilePresenterTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        view = std::make_shared<RecordingView>();
        P::init(view, Model::Profile::LoginButtons());
    }
    void TearDown() override {
        // Hides the presenter before the base fixture goes down. A test that has already hidden
        // the screen gets here a second time, so hiding twice has to work.
        P::onHide(phase("will"));
        SyncTest::TearDown();
    }
    void show() {
        // Showing comes in two phases, "will" and then "did", and the presenter is given both in
        // that order.
        P::onShow(phase("will"));
        P::onShow(phase("did"));
    }
    void bestTime() {
        // Puzzle 1 becomes fully solved in 42 seconds, which gives the achievements a best time.
        // The matching world record goes into the server's store, so the request for it has an
        // answer.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 100, solving_time = 42 WHERE id = 1", {});
        // The store is shared with the loopback server, so it is changed only under its mutex.
        std::lock_guard<std::mutex> lock(game->mu);
        game->recordTimes["1"] = 10000;
    }
    std::shared_ptr<RecordingView> view;
};

TEST_F(ProfilePresenterTest, NeverSyncedHidesTheLineAndCountsWithoutBestTimeAskNoRecord) {
    // -1 stands for never synced and reaches the view unchanged, not as an elapsed time.
    ConfigManager::setLastTimeSync(-1);
    show();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(view->saw("lastSync -1"));
    EXPECT_TRUE(view->saw("achievements countCompelete countBegan"));
    EXPECT_TRUE(view->saw("actionBar"));
    // Without a best time there is no puzzle to ask the record for, so the server must see no such
    // request at all.
    EXPECT_EQ(requestsTo("get/scanword_record_time/"), 0u);
}

TEST_F(ProfilePresenterTest, BestTimeBringsTheWorldRecord) {
    bestTime();
    // The view is given elapsed seconds, not a point in time: a stamp of now minus 3600 has to
    // arrive as 3600.
    ConfigManager::setLastTimeSync(engine::runtime().epochSeconds() - 3600);
    show();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(view->saw("lastSync 3600"));
    EXPECT_TRUE(view->saw("achievements bestTime worldRecord countCompelete countBegan"));
    // Stops the test on an empty list, because the next line reads its first element.
    ASSERT_FALSE(view->achievements.empty());
    EXPECT_EQ(view->achievements[0].time, 42);
    EXPECT_TRUE(view->saw("record 10000"));
}

TEST_F(ProfilePresenterTest, SyncTapWithIdAndHashSyncsAndTakesTheIndicatorDown) {
    show();
    ASSERT_TRUE(drain());
    // Drops what the first showing wrote, so the "lastSync 0" and "actionBar" found below can only
    // come from the tap.
    view->calls.clear();
    P::onTapSync(ended());
    // Checked before any drain: the indicator and its message must be up by the time the tap
    // handler returns, not after the first answer.
    EXPECT_TRUE(engine::native::activityIndicatorVisible());
    EXPECT_TRUE(view->saw("syncMessage Обновление..."));
    ASSERT_TRUE(drain());
    // Moves the runtime's clock past the 100 ms refresh. The drain after it lets requests started
    // by that refresh finish too.
    engine::runtime().advance(200);
    ASSERT_TRUE(drain());
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    // The sync has just stored its time, so the elapsed time shown is zero.
    EXPECT_TRUE(view->saw("lastSync 0"));
    EXPECT_GE(ConfigManager::getLastTimeSync(), 0);
    // The 100 ms refresh ran: the action bar was rebuilt after the sync.
    EXPECT_TRUE(view->saw("actionBar"));
}

TEST_F(ProfilePresenterTest, SyncRunsOnAfterTheScreenHidButReachesNoView) {
    show();
    ASSERT_TRUE(drain());
    P::onTapSync(ended());
    // The screen hides while the sync is still under way. The sync must still store its time and
    // take the indicator down, though the view is no longer told.
    P::onHide(phase("will"));
    // Cleared after the hide, since the tap itself has already written to the view. Whatever shows
    // up from here on is a late call.
    view->calls.clear();
    ASSERT_TRUE(drain());
    engine::runtime().advance(200);
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    EXPECT_GE(ConfigManager::getLastTimeSync(), 0);
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one entry.
    EXPECT_TRUE(view->calls.empty()) << view->calls.front();
}

TEST_F(ProfilePresenterTest, IdWithoutHashGetsTheAlertAndNoIndicator) {
    // The id stays and only the hash goes, so this is an account that cannot sync, not a
    // signed-out player.
    user().erase("hash");
    show();
    ASSERT_TRUE(drain());
    P::onTapSync(ended());
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    // The count also rules out an indicator that was shown and taken down again, which the
    // visibility check alone would miss.
    EXPECT_EQ(engine::native::activityIndicatorShowCount(), 0);
    EXPECT_TRUE(view->saw("syncError"));
}

// Whatever the stored account looks like, the busy indicator of a sync tap
// comes down: the tap counts as signed in exactly when the sync does.
TEST_F(ProfilePresenterTest, SyncTapNeverLeavesTheIndicatorUp) {
    const struct {
        const char* what;
        // Value() is a missing value, while "" is present but empty. The hash also comes as a
        // number, so both presence and type vary.
        Value id, hash;
    } cases[] = {
        {"id and hash", 7, "h+/="},
        {"id with an empty hash", 7, ""},
        {"no id with a hash", Value(), "h+/="},
        {"id and a numeric hash", 7, 12345},
        {"empty id with a hash", "", "h+/="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole account, so no field of the previous case is left over.
        user() = Value::object({{"id", c.id}, {"hash", c.hash}});
        show();
        ASSERT_TRUE(drain());
        P::onTapSync(ended());
        ASSERT_TRUE(drain());
        engine::runtime().advance(200);
        ASSERT_TRUE(drain());
        EXPECT_FALSE(engine::native::activityIndicatorVisible());
        // Ends this showing before the next case shows the same view again.
        P::onHide(phase("will"));
    }
}

TEST_F(ProfilePresenterTest, LateWorldRecordNeverReachesAHiddenScreen) {
    // Needed for the test to mean anything: without a best time no record is requested, and
    // nothing could arrive late.
    bestTime();
    show();
    // Hidden right after showing and before any drain, so the record's answer finds the screen
    // gone.
    P::onHide(phase("will"));
    ASSERT_TRUE(drain());
    // rfind with position 0 returns 0 only if the text starts with "record", so this catches both
    // "record 10000" and "record error".
    for (const auto& c : view->calls) EXPECT_NE(c.rfind("record", 0), 0u) << c;
}

TEST_F(ProfilePresenterTest, DeleteButtonOpensTheDeletionOverlay) {
    show();
    P::onTapDelete(ended());
    // No drain comes before this check: the overlay is asked for within the tap itself, without
    // waiting for the server.
    EXPECT_TRUE(view->saw("overlay Overlay.deleteAccount"));
}

TEST(ProfileCovers, OnlyOneSafeFileNameComponent) {
    // Spaces and Cyrillic letters are allowed. An empty name, the two dot names, either kind of
    // slash and a line break are refused, since a cover must stay one file in its folder.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"12.jpg", true}, {"обложка 1.png", true}, {"", false},         {".", false},
                 {"..", false},    {"../x.jpg", false},     {"a/b.jpg", false}, {"a\\b", false},
                 {"x\n.jpg", false}};
    for (const auto& c : cases) EXPECT_EQ(P::safeCoverName(c.name).has_value(), c.ok) << c.name;
    // The path is global, so it is put back at the end. The check between is an EXPECT, which lets
    // the test run on to that line even when it fails.
    const std::string saved = Const::SERVER_PATH;
    Const::SERVER_PATH = "http://h/";
    // The space becomes %20 and the question mark %3F. Left as it is, the question mark would end
    // the path and begin a query.
    EXPECT_EQ(P::coverAddress("a b?.jpg"), "http://h/covers/a%20b%3F.jpg");
    Const::SERVER_PATH = saved;
}

TEST_F(ProfilePresenterTest, NewPlayerSignsInWithTheGameServiceThenSyncs) {
    user() = Value::object();
    // The empty account is stored as well as held in memory, so neither place still knows the
    // fixture's player.
    ConfigManager::setUser(user());
    ConfigManager::setLastTimeSync(-1);
    GameServiceManager::init();
    engine::runtime().advance(500);
    show();
    ASSERT_TRUE(drain());
    view->calls.clear();
    P::onTapLogin("gpgs");
    // Sign-in, registration and sync follow one another through both answers and timers, so
    // draining and moving the clock alternate. Ten rounds give 2000 ms in all.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(drain());
        engine::runtime().advance(200);
    }
    EXPECT_TRUE(user().has("id"));
    // The message is built only on failure, when the list may well be empty, so front() is guarded
    // here.
    EXPECT_TRUE(view->saw("lastSync 0")) << (view->calls.empty() ? "" : view->calls.front());
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    EXPECT_EQ(ConfigManager::getAppleId(), "");
}

TEST_F(ProfilePresenterTest, AppleOnAndroidStoresNoIdAndEmailRowShowsTheAlert) {
    show();
    ASSERT_TRUE(drain());
    P::onTapLogin("apple");
    ASSERT_TRUE(drain());
    EXPECT_EQ(ConfigManager::getAppleId(), "");
    P::onTapLogin("email");
    // Checked straight after the tap, with no drain: the e-mail row answers with its alert at
    // once.
    EXPECT_TRUE(view->saw("emailAlert"));
}

// The game service's picture reaches "avatar.jpg" in the caches on both
// platforms (Play Games saves it there; Game Center hands over a temporary
// file), is shown, and a later showing uses the kept file without asking.
class ProfileAvatarTest : public ProfilePresenterTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProfilePresenterTest::SetUp();
        // The platform is set before the game service starts and logs in, so both run as they
        // would on the device under test.
        engine::system::setDevice(engine::system::defaultDevice(GetParam(), false));
        GameServiceManager::init();
        GameServiceManager::login();
        engine::runtime().advance(500);
    }
    // Each platform fetches the picture through its own service, so the request is counted in that
    // service's log.
    int photoRequests() const {
        return std::string(GetParam()) == "ios" ? engine::sdk::gameCenter().log().count("loadPlayerPhoto")
                                                : engine::sdk::playGames().log().count("loadImage");
    }
    // Five rounds of draining and 250 ms each, 1250 ms in all, for a photo that arrives through
    // several callbacks and timers.
    void settleAll() {
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(drain());
            engine::runtime().advance(250);
        }
    }
    static std::string cached() { return engine::system::pathForFile("avatar.jpg", engine::system::BaseDir::Caches); }
    static std::string gameCenterTemp() {
        return engine::system::pathForFile("gamecenter_photo.bmp", engine::system::BaseDir::Temporary);
    }
};

TEST_P(ProfileAvatarTest, PhotoIsKeptInTheCachesAndShown) {
    show();
    settleAll();
    EXPECT_TRUE(view->saw("avatar avatar.jpg"));
    EXPECT_EQ(photoRequests(), 1);
    // Loads the file as an image, which asks more than existence: a truncated or wrong file would
    // fail here.
    EXPECT_TRUE(engine::display::tryNewImage(nullptr, "avatar.jpg", engine::system::BaseDir::Caches)) << cached();
    EXPECT_FALSE(engine::system::exists(gameCenterTemp()));

    P::onHide(phase("will"));
    // A new view has no earlier "avatar avatar.jpg" entry, so the check below proves that the
    // second showing set the picture itself.
    view = std::make_shared<RecordingView>();
    P::init(view, Model::Profile::LoginButtons());
    show();
    settleAll();
    EXPECT_TRUE(view->saw("avatar avatar.jpg"));
    // The log runs on from the first showing, so a count still at 1 means no second request was
    // made.
    EXPECT_EQ(photoRequests(), 1);
}

TEST_P(ProfileAvatarTest, PhotoAfterTheScreenHidIsKeptButShownNowhere) {
    show();
    // Runs only until the photo has been asked for, so that the hide falls between request and
    // answer. It gives up after 5000 ms.
    ASSERT_TRUE(engine::runtime().runUntil([this] { return photoRequests() == 1; }, 5000));
    P::onHide(phase("will"));
    settleAll();
    EXPECT_FALSE(view->saw("avatar avatar.jpg"));
    EXPECT_TRUE(engine::system::exists(cached()));
    EXPECT_FALSE(engine::system::exists(gameCenterTemp()));
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProfileAvatarTest, ::testing::Values("android", "ios"));

TEST_F(ProfilePresenterTest, GameCenterPhotoOnlyFromAPlainTemporaryFile) {
    namespace sys = engine::system;
    const std::string tmp = sys::baseDirPath(sys::BaseDir::Temporary);
    const std::string outside = sys::pathForFile("photo.bmp", sys::BaseDir::Documents);
    auto picture = [](const std::string& path) {
        engine::display::Bitmap bmp(4, 4);
        // An ASSERT inside a lambda leaves only the lambda, so the test itself goes on after a
        // failed write.
        ASSERT_TRUE(engine::display::writeImageFile(bmp, path));
    };
    auto reply = [](const std::string& path) {
        return Value::object({{"data", Value::object({{"photo", path}})}});
    };
    const struct {
        const char* what;
        std::string path;
        // "write" puts a real picture at the path, otherwise plain text. "saved" is both the
        // expected result and whether avatar.jpg exists; "removed" says whether the handed-over
        // file is gone. Junk in the temporary folder is removed without being saved.
        bool write, saved, removed;
    } cases[] = {
        {"plain temporary file", tmp + "/p.png", true, true, true},
        {"not a picture", tmp + "/junk.png", false, false, true},
        {"outside the folder", outside, true, false, false},
        {"climbing out", tmp + "/../Documents/photo.bmp", true, false, false},
        {"a link to outside", tmp + "/link.png", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the picture kept by an earlier case, which would otherwise make a refusal look
        // like a success.
        sys::removeFile(sys::pathForFile("avatar.jpg", sys::BaseDir::Caches));
        if (c.path == tmp + "/link.png") {
            // The link lies in the temporary folder but leads to a picture outside it. Its own
            // path looks plain, so only following the link can tell the difference.
            picture(outside);
            std::filesystem::create_symlink(outside, c.path);
        } else if (c.write) picture(c.path);
        else ASSERT_TRUE(sys::writeFile(c.path, "no picture"));
        EXPECT_EQ(P::keepGameCenterPhoto(reply(c.path)), c.saved);
        EXPECT_EQ(sys::exists(sys::pathForFile("avatar.jpg", sys::BaseDir::Caches)), c.saved);
        EXPECT_EQ(sys::exists(c.path), !c.removed);
    }
    // An answer without a photo path is refused too.
    EXPECT_FALSE(P::keepGameCenterPhoto(Value::object({{"data", Value::object()}})));
}

TEST_F(ProfilePresenterTest, FailedGameServiceSignInTriesTheAvatarThenAlerts) {
    engine::system::setDevice(engine::system::defaultDevice("android", false));
    GameServiceManager::init();
    engine::runtime().advance(500);
    // Set once the service has started, so only sign-ins from here on are refused.
    engine::sdk::playGames().script.login = engine::sdk::LoginOutcome::Refuse;
    show();
    ASSERT_TRUE(drain());
    engine::runtime().advance(500);
    // Counted after the showing has settled, since that may load the player as well. The check
    // below looks only at what the tap adds.
    const int loads = engine::sdk::playGames().log().count("loadCurrentPlayer");
    P::onTapLogin("gpgs");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(drain());
        engine::runtime().advance(250);
    }
    EXPECT_TRUE(view->saw("gpgsNeeded"));
    // One load for the sign-in, one more for the avatar before the alert.
    EXPECT_EQ(engine::sdk::playGames().log().count("loadCurrentPlayer"), loads + 2);
    EXPECT_FALSE(view->saw("avatar avatar.jpg"));
}

TEST_F(ProfilePresenterTest, SignOutForgetsTheServiceAndAppleButKeepsTheAccount) {
    GameServiceManager::init();
    GameServiceManager::login();
    engine::runtime().advance(500);
    ConfigManager::setAppleId("apple-1");
    show();
    ASSERT_TRUE(drain());
    // Compares the whole map, so an extra or missing row fails as well as a wrong state.
    EXPECT_EQ(view->rows, (std::map<std::string, bool>{{"gpgs", true}, {"email", false}, {"apple", true}}));
    P::onTapLogout("email");  // nothing to sign out of
    P::onTapLogout("gpgs");
    P::onTapLogout("apple");
    engine::runtime().advance(300);
    ASSERT_TRUE(drain());
    EXPECT_EQ(view->rows, (std::map<std::string, bool>{{"gpgs", false}, {"email", false}, {"apple", false}}));
    EXPECT_EQ(ConfigManager::getAppleId(), "");
    // Signing out of the services leaves the player's own account in place, still with id 7.
    EXPECT_EQ(ConfigManager::canonicalId(user().get("id")), "7");

    // A refresh timer of a screen that hid reaches nothing.
    P::onTapLogout("gpgs");
    // The sign-out has started its refresh, and the hide comes before the clock moves, so the
    // refresh falls due on a hidden screen.
    P::onHide(phase("will"));
    view->calls.clear();
    engine::runtime().advance(300);
    EXPECT_TRUE(view->calls.empty());
}

// Sign in with Apple from the profile: where it exists, whether the player
// agrees, whether the game service is signed in and the server knows the
// Apple account. The Apple id is kept only once the server answered for it.
struct AppleCase {
    // Also becomes the test's name through the generator at the end, so it may hold only letters,
    // digits and underscores.
    const char* what;
    const char* platform;
    const char* os;
    // In order: the player agrees to the Apple dialog, the game service is logged in beforehand,
    // the fixture's account stays, and the server already has an account for this Apple id.
    bool accepts, serviceSignedIn, playerSignedIn, serverAccount;
    const char* storedAppleId;
    const char* userId;  // afterwards
};

class ProfileAppleTest : public ProfilePresenterTest, public ::testing::WithParamInterface<AppleCase> {};

TEST_P(ProfileAppleTest, AppleIdKeptOnlyWhenTheServerAnswered) {
    const AppleCase& c = GetParam();
    auto dev = engine::system::defaultDevice(c.platform, false);
    // The system version matters as well as the platform: the 12.4 case must end with no Apple id
    // even though the player agrees and the server knows the account.
    dev.platformVersion = c.os;
    engine::system::setDevice(dev);
    engine::sdk::appleSignIn().script.accept = c.accepts;
    if (c.serverAccount)
        game->addUser({.id = "55", .name = "Яблоко", .hash = "a55", .registrationType = "apple",
                       .gpgsId = "G:1001", .socialId = "001234.apple-user"});
    // Otherwise the fixture's player with id 7 stays, which is why "7" is the outcome wherever
    // Apple sign-in changes nothing.
    if (!c.playerSignedIn) {
        user() = Value::object();
        ConfigManager::setUser(user());
    }
    GameServiceManager::init();
    if (c.serviceSignedIn) GameServiceManager::login();
    engine::runtime().advance(500);
    show();
    ASSERT_TRUE(drain());
    view->calls.clear();
    P::onTapLogin("apple");
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(drain());
        engine::runtime().advance(250);
    }
    EXPECT_EQ(ConfigManager::getAppleId(), c.storedAppleId);
    EXPECT_EQ(ConfigManager::canonicalId(user().get("id")), c.userId);
    // The row counts as signed in only with both an Apple id and a player id. For a platform
    // without an Apple row the lookup adds a false entry, which is the expected value there.
    EXPECT_EQ(view->rows["apple"], std::string(c.storedAppleId) != "" && std::string(c.userId) != "");
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
}

// Only two cases keep the Apple id: the known account, where the player changes from 7 to 55, and
// the new player, who is registered as 1000. Agreeing with no account on the server leaves player
// 7 and stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileAppleTest,
    ::testing::Values(AppleCase{"Android", "android", "12", true, true, true, false, "", "7"},
                      AppleCase{"iOS12", "ios", "12.4", true, true, true, true, "", "7"},
                      AppleCase{"Refused", "ios", "15.4", false, true, true, true, "", "7"},
                      AppleCase{"ServerAccount", "ios", "15.4", true, true, true, true, "001234.apple-user", "55"},
                      AppleCase{"NoServerAccount", "ios", "15.4", true, true, true, false, "", "7"},
                      AppleCase{"NewPlayerThroughGameCenter", "ios", "15.4", true, false, false, false,
                                "001234.apple-user", "1000"}),
    [](const ::testing::TestParamInfo<AppleCase>& i) { return std::string(i.param.what); });
