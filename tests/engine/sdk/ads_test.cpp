/*
 * Takes simulated ad networks through loading, showing and closing ads on a clock the tests move
 * by hand, and checks which events are heard and in what order. A test sets the network's script
 * or fill, calls init with a listener, then lets runtime().advance bring the results out. The
 * listener flattens events into strings, so a whole history can be compared in one assertion.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Ads.h"

using namespace engine;
namespace sdk = engine::sdk;

class AdsTest : public ::testing::Test {
protected:
    // The networks come from global accessors, so the runtime is reset before each test to stop it
    // from starting with another's state.
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
    }
    // "phase:type" of every event heard.
    sdk::Listener recorder() {
        // The lambda captures this, so the listener is valid only while the fixture lives. An
        // event without a type is recorded with nothing after the colon, as in "init:".
        return [this](const Value& e) {
            events.push_back(e.get("phase").asText() + ":" + e.get("type").asText());
            if (e.get("isError").asBool()) errors.push_back(e.get("response").asText());
        };
    }
    std::vector<std::string> events, errors;
};

TEST_F(AdsTest, RewardedVideoCountsDownToPlaybackEndedThenClosed) {
    auto& ad = sdk::appodeal();
    // Sets the countdown checked below: 3 seconds at display, 3 - 2 = 1 after 2000 ms, and the end
    // of the video after 1000 ms more.
    ad.script.videoSeconds = 3;
    ad.init(recorder(), Value::object({{"appKey", ""}, {"testMode", false}, {"hasUserConsent", true},
                                       {"supportedAdTypes", Value::array({"rewardedVideo"})}}));
    EXPECT_FALSE(ad.isLoaded("rewardedVideo"));
    EXPECT_FALSE(ad.show("rewardedVideo"));  // nothing loaded yet
    runtime().advance(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"init:", "loaded:rewardedVideo"}));
    EXPECT_TRUE(ad.isLoaded("rewardedVideo"));
    EXPECT_FALSE(ad.isLoaded("banner"));  // not among the supported types

    // A successful show uses up the loaded ad at once, but "displayed" is checked only after
    // advance(0), which runs what is already due without moving the clock.
    ASSERT_TRUE(ad.show("rewardedVideo", Value::object({{"yAlign", "bottom"}})));
    EXPECT_FALSE(ad.isLoaded("rewardedVideo"));
    runtime().advance(0);
    EXPECT_EQ(events.back(), "displayed:rewardedVideo");
    ASSERT_NE(ad.currentAd(), nullptr);
    EXPECT_EQ(ad.currentAd()->secondsLeft, 3);
    runtime().advance(2000);
    EXPECT_EQ(ad.currentAd()->secondsLeft, 1);
    EXPECT_EQ(events.back(), "displayed:rewardedVideo");
    runtime().advance(1000);
    EXPECT_EQ(ad.currentAd(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"init:", "loaded:rewardedVideo", "displayed:rewardedVideo",
                                                "playbackEnded:rewardedVideo", "closed:rewardedVideo"}));
    runtime().advance(1000);
    EXPECT_TRUE(ad.isLoaded("rewardedVideo"));  // cached again by itself
    EXPECT_EQ(ad.log().last("show")->args.get("options").get("yAlign").asText(), "bottom");
    EXPECT_EQ(ad.initOptions().get("hasUserConsent").asBool(), true);
}

TEST_F(AdsTest, AdWithoutFillFailsToLoad) {
    auto& ad = sdk::appodeal();
    ad.setFill("rewardedVideo", false);
    // With banner left out of automatic caching and no list of supported types, interstitial and
    // rewardedVideo are the two that try to load.
    ad.init(recorder(), Value::object({{"appKey", "k"}, {"disableAutoCacheForAdTypes", "banner"}}));
    runtime().advance(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"init:", "loaded:interstitial", "failed:rewardedVideo"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"no fill"}));
    EXPECT_FALSE(ad.isLoaded("rewardedVideo"));
    EXPECT_FALSE(ad.show("rewardedVideo"));
    ad.setFill("rewardedVideo", true);
    ad.load("rewardedVideo");
    runtime().advance(600);
    EXPECT_TRUE(ad.isLoaded("rewardedVideo"));
}

TEST_F(AdsTest, ClosingAVideoEarlyGivesNoPlaybackEnded) {
    auto& ad = sdk::appodeal();
    ad.init(recorder(), Value::object({{"appKey", "k"}}));
    runtime().advance(1000);
    ASSERT_TRUE(ad.show("rewardedVideo"));
    // Five seconds is still inside the default video. The following minute would outlast it, so a
    // countdown left running after closeAd would show up as playbackEnded.
    runtime().advance(5000);
    EXPECT_TRUE(ad.closeAd());
    runtime().advance(60000);
    EXPECT_EQ(std::count(events.begin(), events.end(), "playbackEnded:rewardedVideo"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed:rewardedVideo"), 1);
    EXPECT_EQ(events.back(), "loaded:rewardedVideo");  // cached again after the close
}

TEST_F(AdsTest, InitOutcomesAreScripted) {
    auto& ad = sdk::appodeal();
    ad.script.init = sdk::AdNetwork::InitOutcome::Throw;
    EXPECT_THROW(ad.init(recorder(), Value::object({{"appKey", "k"}})), Error);
    // Silent differs from Throw in that init returns normally but no event ever follows, not even
    // after a minute. A later load still reports its error to the listener.
    ad.script.init = sdk::AdNetwork::InitOutcome::Silent;
    ad.init(recorder(), Value::object({{"appKey", "k"}}));
    runtime().advance(60000);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad.isInitialised());
    ad.load("rewardedVideo");
    runtime().advance(0);
    EXPECT_EQ(errors, (std::vector<std::string>{"not initialised"}));
}

TEST_F(AdsTest, SecondNetworkNeedsItsAppIdAndLoadsOnlyWhenAsked) {
    auto& ad = sdk::admob();
    EXPECT_THROW(ad.init(recorder(), Value::object({{"testMode", true}})), Error);
    ad.init(recorder(), Value::object({{"appId", "ca-app"}, {"testMode", true}, {"videoAdVolume", 0.5}}));
    // Two seconds bring nothing but "init:", so this network does not cache by itself and needs
    // the explicit load.
    runtime().advance(2000);
    EXPECT_EQ(events, (std::vector<std::string>{"init:"}));
    ad.load("rewardedVideo", Value::object({{"adUnitId", "u"}}));
    runtime().advance(600);
    EXPECT_TRUE(ad.isLoaded("rewardedVideo"));
    // The init that threw for want of an appId is logged too, hence 2.
    EXPECT_EQ(ad.log().count("init"), 2);
}
