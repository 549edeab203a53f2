/*
 * Checks the simulated push, tracking, game, analytics, sign-in and social services against a
 * temporary data folder. A test sets a service's script to choose the outcome, makes its calls,
 * then advances the clock so that the answers reach the listeners. Answers are collected in a
 * vector and read by index, so the order of calls matters in the assertions. Saving to disk is off
 * unless a test turns it on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/Push.h"
#include "engine/sdk/Social.h"
#include "engine/system/Paths.h"

using namespace engine;
namespace sdk = engine::sdk;
namespace fs = std::filesystem;

class SdkTest : public ::testing::Test {
protected:
    // The test's name is part of the folder, so tests running at once in separate processes do not
    // share files. Removing the folder first clears what an interrupted run may have left.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tarvel-sdk-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        system::setDataRoot(root.string());
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        sdk::setPersistence(false);
    }
    // The persistence switch outlives Runtime::reset, which the restart test relies on, so it has
    // to be turned off by hand.
    void TearDown() override {
        sdk::setPersistence(false);
        Runtime::reset(true);
        fs::remove_all(root);
    }
    // The listener holds a reference, so the vector must live until the last advance that can
    // deliver into it. Each answer is appended, so indexes follow the order of arrival.
    sdk::Listener keep(std::vector<Value>& into) {
        return [&into](const Value& e) { into.push_back(e); };
    }
    fs::path root;
};

TEST_F(SdkTest, PushSubscriptionSwitchThatThrows) {
    auto& p = sdk::push();
    p.init("app-id", "123456", {});
    EXPECT_TRUE(p.isStarted());
    EXPECT_EQ(p.projectNumber(), "123456");
    p.setSubscription(false);
    EXPECT_FALSE(p.isSubscribed());
    // A non-empty subscriptionError makes the switch throw. The attempt is still logged, so the
    // count below is 2: one call that worked and one that failed.
    p.script.subscriptionError = "service unavailable";
    EXPECT_THROW(p.setSubscription(true), Error);
    EXPECT_FALSE(p.isSubscribed());  // a failed switch changes nothing
    EXPECT_EQ(p.log().count("setSubscription"), 2);

    // After the reset the accessor is called again instead of using p, and the new service no
    // longer counts as started.
    Runtime::reset(true);
    sdk::push().script.initError = "no network";
    EXPECT_THROW(sdk::push().init("a", "b", {}), Error);
    EXPECT_FALSE(sdk::push().isStarted());
}

TEST_F(SdkTest, PushMessagesReachTheHandlerOnlyWhileSubscribed) {
    int heard = 0;
    auto& p = sdk::push();
    p.init("a", "b", [&](const Value&) { ++heard; });
    p.deliverPush(Value::object({{"alert", "x"}}));
    p.setSubscription(false);
    // The single message heard is "x": it was delivered while subscribed, and switching off before
    // the clock moves does not take it back. Subscription therefore counts at delivery, not when
    // the clock next runs.
    p.deliverPush(Value::object({{"alert", "y"}}));
    runtime().advance(0);
    EXPECT_EQ(heard, 1);
}

TEST_F(SdkTest, TrackingPromptAnswersFromItsScriptThenKeepsTheDecision) {
    auto& t = sdk::tracking();
    EXPECT_EQ(t.status(), "notDetermined");
    // Each prompt takes the next scripted answer. "notDetermined" leaves the question open, so the
    // second request prompts again; "denied" settles it, and the third request repeats that answer
    // without a prompt. That makes 2 prompts for 3 requests.
    t.answers = {"notDetermined", "denied"};
    std::vector<Value> got;
    t.requestAuthorization(keep(got));
    t.requestAuthorization(keep(got));
    t.requestAuthorization(keep(got));
    runtime().advance(0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].get("status").asText(), "notDetermined");
    EXPECT_EQ(got[1].get("status").asText(), "denied");
    EXPECT_EQ(got[2].get("status").asText(), "denied");
    EXPECT_EQ(t.prompts(), 2);
    EXPECT_EQ(t.requests(), 3);
}

TEST_F(SdkTest, PlayGamesLoginRefusedLeavesThePlayerSignedOut) {
    auto& g = sdk::playGames();
    g.script.login = sdk::LoginOutcome::Refuse;
    std::vector<Value> got;
    g.init(keep(got));
    g.login(false, keep(got));
    runtime().advance(1000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].get("name").asText(), "init");
    EXPECT_FALSE(got[0].get("isError").asBool());
    EXPECT_EQ(got[1].get("name").asText(), "login");
    EXPECT_TRUE(got[1].get("isError").asBool());
    EXPECT_EQ(got[1].get("phase").asText(), "canceled");
    EXPECT_FALSE(g.isAuthenticated());

    // While signed out a score is refused with an error and not kept, so bestScore gives -1, its
    // value for a board with no score.
    g.submitScore("rating", 10, keep(got));
    g.isConnected(keep(got));
    runtime().advance(0);
    EXPECT_TRUE(got[2].get("isError").asBool());
    EXPECT_FALSE(got[3].get("isConnected").asBool(true));
    EXPECT_EQ(g.bestScore("rating"), -1);
}

TEST_F(SdkTest, PlayGamesStateSurvivesARestartInItsFile) {
    sdk::setPersistence(true);
    {
        // The inner scope ends this reference before the reset, so the service must be fetched
        // anew afterwards.
        auto& g = sdk::playGames();
        g.login(true, {});
        runtime().advance(500);
        ASSERT_TRUE(g.isAuthenticated());
        g.submitScore("rating", 40);
        g.submitScore("rating", 25);  // the best score stays
        g.unlockAchievement("ach5");
        g.showLeaderboards();
    }
    // Stands for a restart of the app: what was held in memory is gone, so the 40 and the unlocked
    // achievement below can only come from the file.
    Runtime::reset(true);
    auto& g = sdk::playGames();
    EXPECT_EQ(g.bestScore("rating"), 40);
    EXPECT_TRUE(g.isUnlocked("ach5"));
    EXPECT_FALSE(g.isAuthenticated());  // a new run signs in again
    EXPECT_TRUE(fs::exists(system::pathForFile("playgames_state.json", system::BaseDir::ApplicationSupport)));
}

TEST_F(SdkTest, CorruptStateFileStartsAfresh) {
    sdk::setPersistence(true);
    // The stream is a temporary, closed at the end of this statement, so the broken text is on
    // disk before the service is first asked for. Unreadable state then counts as no state, and
    // bestScore gives -1.
    std::ofstream(system::pathForFile("playgames_state.json", system::BaseDir::ApplicationSupport)) << "{oops";
    EXPECT_EQ(sdk::playGames().bestScore("rating"), -1);
}

TEST_F(SdkTest, PlayGamesPlayerAndPictureFile) {
    auto& g = sdk::playGames();
    g.login(true, {});
    runtime().advance(500);
    std::vector<Value> got;
    g.loadCurrentPlayer(keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 1u);
    const Value& p = got[0].get("players").at(0);
    EXPECT_EQ(p.get("id").asText(), g.script.player.id);
    // Three downloads of the same picture differ only in the file name: a plain one, one that
    // climbs out with "..", and one that passes through a link. Their answers land in got[1],
    // got[2] and got[3].
    g.loadImage(p.get("largeImageUri").asText(), "avatar.jpg", system::BaseDir::Caches, keep(got));
    g.loadImage(p.get("largeImageUri").asText(), "../avatar.jpg", system::BaseDir::Caches, keep(got));
    // Through a link in the folder: the same confinement as every other name from outside.
    const fs::path outside = fs::path(system::pathForFile("", system::BaseDir::Temporary)) / "outside";
    fs::create_directories(outside);
    // "link/avatar.jpg" has no ".." in it, so looking at the text of the name is not enough to
    // refuse it; the link has to be noticed on disk. The empty outside folder shows that nothing
    // was written through it.
    fs::create_directory_symlink(outside, fs::path(system::pathForFile("", system::BaseDir::Caches)) / "link");
    g.loadImage(p.get("largeImageUri").asText(), "link/avatar.jpg", system::BaseDir::Caches, keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_FALSE(got[1].get("isError").asBool());
    EXPECT_TRUE(got[2].get("isError").asBool());  // the name may not leave its folder
    EXPECT_TRUE(got[3].get("isError").asBool());
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::file_size(system::pathForFile("avatar.jpg", system::BaseDir::Caches)) > 54);
}

TEST_F(SdkTest, GameCenterRefusedSignInAndSignedInRequests) {
    auto& gc = sdk::gameCenter();
    gc.script.login = sdk::LoginOutcome::Refuse;
    std::vector<Value> got;
    gc.init(keep(got));
    gc.login(keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].get("type").asText(), "init");
    // A refused sign-in still answers, with data set to false and a text in errorMessage.
    EXPECT_FALSE(got[1].get("data").asBool(true));
    EXPECT_TRUE(got[1].get("errorMessage").isText());
    gc.setHighScore("rating", 5, keep(got));
    runtime().advance(0);
    EXPECT_EQ(got[2].get("errorCode").asInt(), 6);
    EXPECT_EQ(gc.highScore("rating"), -1);

    gc.script.login = sdk::LoginOutcome::Accept;
    // This login has no listener, so it adds nothing to got. Indexes 0 to 2 hold init, the refused
    // login and the refused score, which puts the player at 3 and the photo at 4.
    gc.login({});
    runtime().advance(500);
    gc.unlockAchievement("ach5", 50, true);
    gc.unlockAchievement("ach5", 100, true);
    // The calls at 50, 100 and 100 percent leave the achievement at 100 and add up to a single
    // banner.
    gc.unlockAchievement("ach5", 100, true);  // the banner comes once
    gc.loadLocalPlayer(keep(got));
    gc.loadPlayerPhoto(gc.script.player.id, "Small", keep(got));
    runtime().advance(500);
    EXPECT_DOUBLE_EQ(gc.achievementPercent("ach5"), 100);
    EXPECT_EQ(gc.bannersShown(), 1);
    EXPECT_EQ(got[3].get("data").get("alias").asText(), "Игрок");
    EXPECT_TRUE(fs::exists(got[4].get("data").get("photo").asText()));
}

TEST_F(SdkTest, AnalyticsJournalAndJsonLines) {
    sdk::setPersistence(true);
    auto& fb = sdk::firebaseAnalytics();
    // Events logged before init are dropped, not queued, so this one is missing from the journal
    // and the file.
    fb.logEvent("dropped_before_init");
    fb.init();
    fb.logEvent("load_module_start", Value::object({{"module_name", "Model.Loader.Adapters.ConfigManager"}}));
    fb.setCurrentScreen("Screens.settings", "defaultScreenClass");
    sdk::MixpanelClient mp("token");
    mp.identify("device-1");
    // Super properties and the identity are merged into later track calls, which is why "Online"
    // carries Platform and distinct_id although it was given no parameters.
    mp.registerSuperProperties(Value::object({{"Platform", "android"}}));
    mp.track("Online");
    sdk::Tracker tr;
    tr.event("add_to_cart", "cat", "name", 2);
    tr.enterScene("Screens.home");

    auto& log = sdk::analyticsLog();
    // All three clients write to one journal in call order. Two Firebase entries, three from
    // Mixpanel (identify, registerSuperProperties, track) and two from the tracker make 7, so
    // "Online" is at index 4.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].params.get("module_name").asText(), "Model.Loader.Adapters.ConfigManager");
    EXPECT_EQ(log[1].params.get("screenClass").asText(), "defaultScreenClass");
    EXPECT_EQ(log[4].name, "Online");
    EXPECT_EQ(log[4].params.get("Platform").asText(), "android");
    EXPECT_EQ(log[4].params.get("distinct_id").asText(), "device-1");
    // Tracker parameters are kept as an array, and the fourth argument of event is found at index
    // 2.
    EXPECT_EQ(log[5].params.at(2).asInt(), 2);
    EXPECT_EQ(log[6].kind, "screen");

    std::ifstream in(system::pathForFile("analytics.jsonl", system::BaseDir::ApplicationSupport));
    std::string line;
    int lines = 0;
    // The file holds one complete JSON value per line, so each line must parse alone, and their
    // number must match the journal.
    while (std::getline(in, line)) {
        auto v = Value::parse(line);
        ASSERT_TRUE(v) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 7);
}

TEST_F(SdkTest, AppleSignInGivesTheNameOnlyOnce) {
    auto& a = sdk::appleSignIn();
    std::vector<Value> got;
    a.signIn({"fullName"}, keep(got));
    a.signIn({"fullName"}, keep(got));
    // Turned off before the clock moves, yet the first two sign-ins still succeed: the outcome is
    // fixed when signIn is called, not when the answer arrives.
    a.script.accept = false;
    a.signIn({"fullName"}, keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].get("user").asText(), a.script.userId);
    EXPECT_EQ(got[0].get("fullName").get("givenName").asText(), "Иван");
    // The second sign-in asks for fullName as well but gets a null name, so a caller has to keep
    // the name from the first answer.
    EXPECT_TRUE(got[1].get("fullName").get("givenName").isNull());
    EXPECT_TRUE(got[2].get("isError").asBool());
}

TEST_F(SdkTest, FacebookLoginAndLinkDialog) {
    auto& fb = sdk::facebook();
    std::vector<Value> got;
    EXPECT_TRUE(fb.accessToken().isNull());
    fb.script.loginAccepted = false;
    fb.login({"public_profile"}, keep(got));
    // The clock is advanced after each login, so got.back() is the answer to the latest one. A
    // cancelled login leaves the token null.
    runtime().advance(500);
    EXPECT_EQ(got.back().get("phase").asText(), "loginCancelled");
    EXPECT_TRUE(fb.accessToken().isNull());
    fb.script.loginAccepted = true;
    fb.login({"public_profile"}, keep(got));
    runtime().advance(500);
    EXPECT_EQ(got.back().get("phase").asText(), "login");
    fb.showDialog("link", Value::object({{"link", "https://example.org/"}}));
    EXPECT_EQ(fb.log().last("showDialog")->args.get("params").get("link").asText(), "https://example.org/");
    EXPECT_FALSE(fb.accessToken().isNull());
}

TEST_F(SdkTest, TwitterTweetAndProfileImage) {
    auto& tw = sdk::twitter();
    std::vector<Value> got;
    tw.tweet("Я разгадал сканворд", "/tmp/screenshot.jpg", keep(got));
    tw.profileImage("", "bigger", keep(got));  // no account id
    // Affects only the tweet that follows; the one already made is still reported as sent. The
    // cancelled tweet is logged all the same, so last("tweet") holds "x".
    tw.script.sendAccepted = false;
    tw.tweet("x", "", keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].get("action").asText(), "sent");
    EXPECT_TRUE(got[1].get("isError").asBool());
    EXPECT_EQ(got[2].get("action").asText(), "cancelled");
    EXPECT_EQ(tw.log().last("tweet")->args.get("message").asText(), "x");
}

TEST_F(SdkTest, VkClientAnswersEachCallOnce) {
    auto& v = sdk::vk();
    v.script.friends = {{1, "Анна", "К"}, {2, "Борис", "Л"}};
    // Only user "7" has a photo here, so the request for "8" is answered with null instead of
    // being left without an answer.
    v.script.photos["7"] = "https://vk.invalid/7.jpg";
    std::vector<Value> got;
    std::vector<bool> invites;
    v.post("Поздравьте меня!");
    v.getUserImage("7", keep(got));
    v.getUserImage("8", keep(got));
    v.getFriendsList(Value::object(), keep(got));
    v.inviteFriend(Value::object({{"user_id", 1}}), [&](bool ok) { invites.push_back(ok); });
    // Without a user_id the invitation is answered with false. Invitations report to their own
    // vector and post has no listener, which leaves 3 answers in got.
    v.inviteFriend(Value::object(), [&](bool ok) { invites.push_back(ok); });
    runtime().advance(500);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].get("response").at(0).get("photo_100").asText(), "https://vk.invalid/7.jpg");
    EXPECT_TRUE(got[1].isNull());  // an unknown user
    EXPECT_EQ(got[2].get("response").get("count").asInt(), 2);
    EXPECT_EQ(got[2].get("response").get("items").at(1).get("first_name").asText(), "Борис");
    EXPECT_EQ(invites, (std::vector<bool>{true, false}));
    EXPECT_EQ(v.posts().size(), 1u);

    // A failing service still answers exactly once, with null, the same value an unknown user
    // gives.
    v.script.failing = true;
    got.clear();
    v.getFriendsList(Value::object(), keep(got));
    runtime().advance(500);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isNull());
}

TEST_F(SdkTest, RunSettingsScriptNewServices) {
    // Settings are given before the reset because the services fetched after it start from them.
    // They change the scripts' starting values without a test touching any script.
    sdk::configure(Value::object({{"SIM_ADS_VIDEO_SECONDS", 2}, {"SIM_GAMES_LOGIN", "refuse"},
                                  {"SIM_TRACKING_ANSWER", "restricted"}, {"SIM_PUSH_FAIL", true}}));
    Runtime::reset(true);
    EXPECT_EQ(sdk::playGames().script.login, sdk::LoginOutcome::Refuse);
    EXPECT_EQ(sdk::tracking().defaultAnswer, "restricted");
    EXPECT_THROW(sdk::push().setSubscription(true), Error);
    // The settings outlast a reset, so they are put back for later tests in the same process. The
    // checks above are EXPECT, not ASSERT, so a failed one does not skip this step.
    sdk::configure(Value::object({{"SIM_ADS_VIDEO_SECONDS", 15}, {"SIM_GAMES_LOGIN", "accept"},
                                  {"SIM_TRACKING_ANSWER", "authorized"}, {"SIM_PUSH_FAIL", false}}));
}
