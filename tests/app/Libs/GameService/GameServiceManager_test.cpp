/*
 * Runs the game-service manager against the engine's Play Games and Game Center services, whose
 * login outcome a test can script, and reads back their logs, scores and screens. A test picks the
 * platform first, then calls init before the rest, and advances the runtime so that delayed
 * answers arrive. On Android a refused login is answered with an error; on iOS the callback stays
 * silent and the work behind it is dropped.
 */
#include "Libs/GameService/GameServiceManager.h"

#include <gtest/gtest.h>

#include "Libs/GameService/GameCenter.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/GameServices.h"
#include "engine/system/Device.h"

using engine::Value;
namespace GSM = GameServiceManager;

class GameServiceTest : public ::testing::Test {
protected:
    // Must run before the manager is used: the reset gives a fresh runtime, so the exit flag is
    // set after it, and the device set here decides which service is reached.
    void start(const std::string& platform, bool simulator = false) {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        engine::system::setDevice(engine::system::defaultDevice(platform, simulator));
    }
    void settle() { engine::runtime().advance(1000); }
};

TEST_F(GameServiceTest, OffADeviceOrPlatformEverythingIsSilent) {
    struct Case {
        const char* what;
        std::string platform;
        bool simulator;
        std::set<std::string> supported;
    };
    // The first two rows are silent only because of the simulator flag, the third because its
    // platform is not in the supported set, and linux even though it is listed there.
    const Case cases[] = {{"android simulator", "android", true, {"android", "ios"}},
                          {"ios simulator", "ios", true, {"android", "ios"}},
                          {"ios not supported", "ios", false, {"android"}},
                          {"desktop platform", "linux", false, {"android", "ios", "linux"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.platform, c.simulator);
        int heard = 0;
        auto count = [&](const Value&) { ++heard; };
        GSM::init({c.supported, count});
        GSM::login(count);
        GSM::isConnected(count);
        GSM::showLeaderboards();
        GSM::showAchievements([&] { ++heard; });
        GSM::updateLeaderboards("board", 10, count);
        GSM::unlockAchievements("ach5", 100, count);
        settle();
        EXPECT_FALSE(GSM::isReady());
        EXPECT_TRUE(GSM::isAuthenticated().isNull());
        // Six of the calls above carry a callback, so a single answer, even an error, would lift
        // the count above 0.
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(engine::sdk::playGames().log().calls().size(), 0u);
        EXPECT_EQ(engine::sdk::gameCenter().log().calls().size(), 0u);
    }
}

TEST_F(GameServiceTest, AndroidScoreAndAchievementReachTheService) {
    start("android");
    std::vector<Value> events;
    // Login is asked for from inside the init answer, so two events in this order also show that
    // init came back without an error.
    GSM::init({{"android", "ios"}, [&](const Value& e) {
                   events.push_back(e);
                   if (e.get("name").asText() == "init" && !e.get("isError").truthy())
                       GSM::login([&](const Value& answer) { events.push_back(answer); });
               }});
    settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].get("name").asText(), "login");
    EXPECT_EQ(engine::sdk::playGames().log().count("login"), 1);
    Value submitted;
    GSM::updateLeaderboards("CgkIzPrZ0JEBEAIQAQ", 42, [&](const Value& e) { submitted = e; });
    GSM::unlockAchievements("ach5", 50);  // the percent is an iOS matter: unlocked fully
    settle();
    EXPECT_EQ(engine::sdk::playGames().bestScore("CgkIzPrZ0JEBEAIQAQ"), 42);
    EXPECT_FALSE(submitted.get("isError").truthy());
    EXPECT_TRUE(engine::sdk::playGames().isUnlocked("ach5"));
    // One leaderboards screen, whatever the category.
    GSM::showLeaderboards("some-category");
    GSM::showLeaderboards();
    settle();
    EXPECT_EQ(engine::sdk::playGames().screensShown(), 2);
}

TEST_F(GameServiceTest, AndroidRefusedLoginStillAnswersAndScreensSignInFirst) {
    start("android");
    engine::sdk::playGames().script.login = engine::sdk::LoginOutcome::Refuse;
    GSM::init();
    Value answer;
    GSM::login([&](const Value& e) { answer = e; });
    settle();
    EXPECT_TRUE(answer.get("isError").truthy());
    GSM::showAchievements();
    settle();
    EXPECT_EQ(engine::sdk::playGames().log().count("login"), 2);  // asked again before the screen
    EXPECT_EQ(engine::sdk::playGames().screensShown(), 0);
    Value submitted;
    // A score sent without a sign-in is still answered: the callback gets isError and the board
    // keeps no score.
    GSM::updateLeaderboards("board", 5, [&](const Value& e) { submitted = e; });
    settle();
    EXPECT_TRUE(submitted.get("isError").truthy());
    EXPECT_EQ(engine::sdk::playGames().bestScore("board"), -1);  // none
}

TEST_F(GameServiceTest, IosSignsInFirstAndDropsWorkWhenRefused) {
    start("ios");
    std::vector<Value> events;
    GSM::init({{"android", "ios"}, [&](const Value& e) { events.push_back(e); }});
    ASSERT_EQ(events.size(), 1u);  // at once
    EXPECT_EQ(events[0], Value::object({{"name", "init"}}));
    // Starts as plain text, so the check for a name fails if the callback does not run. The answer
    // comes without settling and has no isConnected value before a login.
    Value connected = Value("unset");
    GSM::isConnected([&](const Value& e) { connected = e; });
    EXPECT_TRUE(connected.has("name"));
    EXPECT_TRUE(connected.get("isConnected").isNull());

    engine::sdk::gameCenter().script.login = engine::sdk::LoginOutcome::Refuse;
    int loggedIn = 0;
    GSM::login([&](const Value&) { ++loggedIn; });
    GSM::updateLeaderboards("board", 9);
    settle();
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(engine::sdk::gameCenter().highScore("board"), -1);  // dropped

    // The refusal does not stick: with no new login call, sending the score signs the player in
    // again, and this time the work goes through.
    engine::sdk::gameCenter().script.login = engine::sdk::LoginOutcome::Accept;
    GSM::updateLeaderboards("board", 9);
    GSM::unlockAchievements("ach50", 50);
    settle();
    EXPECT_EQ(engine::sdk::gameCenter().highScore("board"), 9);
    EXPECT_EQ(engine::sdk::gameCenter().achievementPercent("ach50"), 50);
    GSM::unlockAchievements("ach5", 100);
    settle();
    EXPECT_EQ(engine::sdk::gameCenter().log().last("unlockAchievement")->args.get("showsCompletionBanner"),
              Value(true));
    // The earlier report of 50 percent raised no banner, so the total after the full one is 1.
    EXPECT_EQ(engine::sdk::gameCenter().bannersShown(), 1);
    EXPECT_EQ(GSM::isAuthenticated(), Value(true));
    GSM::logout();  // nothing on iOS
    EXPECT_EQ(GameCenter::signedIn(), Value(true));
}
