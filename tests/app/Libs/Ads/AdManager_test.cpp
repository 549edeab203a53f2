/*
 * Drives the ad facade against scripted ad networks on a simulated clock, and checks what
 * listeners hear and what the network's call log holds. A call to init checks its arguments, picks
 * an adapter by options.plugin and hands it the remaining options; the adapter's events then come
 * back through one shared listener list. Nothing is loaded at once: tests advance the runtime
 * until the init and loaded phases have passed. The last test covers the separate appodeal
 * wrapper, which treats a repeated listener differently from the facade.
 */
#include "Libs/Ads/AdManager.h"

#include <gtest/gtest.h>

#include "Libs/Ads/Adapters/AdapterAdmob.h"
#include "Libs/Ads/Adapters/AdapterAppodeal.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "appodeal.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Ads.h"
#include "engine/system/Device.h"

using engine::Value;

namespace {

// Turns a throw into its message, so that a table of cases can compare plain strings. The marker
// for no throw matches none of the expected messages, so a call that wrongly succeeds fails the
// comparison.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

Value appodealOptions() { return Value::object({{"plugin", "appodeal"}, {"appKey", ""}, {"testMode", false}}); }

}  // namespace

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override { reset(false); }
    // The runtime is reset first, so the device and script settings apply to the one the test will
    // use. Tests call this again midway to start over with no adapter chosen or to switch between
    // device and simulator.
    void reset(bool simulator) {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        engine::system::setDevice(engine::system::defaultDevice("android", simulator));
        // Playback length in seconds; tests that wait for the end of a video must advance the
        // clock beyond 3000 ms.
        engine::sdk::appodeal().script.videoSeconds = 3;
    }
};

TEST_F(AdManagerTest, InitValidatesItsArguments) {
    auto noop = [] {};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string error;
    };
    // Each call is wrong in one respect, so the message shows which check fired. The first case,
    // for example, passes complete options and lacks just the listener.
    const Case cases[] = {
        {"no listener", [&] { AdManager::init({}, appodealOptions()); }, "listener is not a function value"},
        {"no options", [&] { AdManager::init(noop, Value()); }, "argument #1 is required(table)"},
        {"options not a table", [&] { AdManager::init(noop, Value("appodeal")); }, "argument #1 is not table value"},
        {"no plugin", [&] { AdManager::init(noop, Value::object({{"appKey", "k"}})); }, "options.plugin is required"},
        {"unknown plugin", [&] { AdManager::init(noop, Value::object({{"plugin", "unity"}})); },
         "unity is not supported"},
    };
    // The simulator takes no adapter, yet bad arguments must raise there too, so the checks have
    // to come before that decision.
    for (bool simulator : {false, true}) {
        for (const auto& c : cases) {
            reset(simulator);
            EXPECT_EQ(errorOf(c.call), c.error) << c.what << (simulator ? " (simulator)" : "");
        }
    }
    reset(false);
    // This adapter has an init function but no load, so the check gets past init and stops at
    // load. The message is compared literally, doubled words included.
    AdManager::registerAdapter("broken", {"Broken", [](const Value&) {}, {}, {}, {}, {}});
    EXPECT_EQ(errorOf([&] { AdManager::init(noop, Value::object({{"plugin", "broken"}})); }),
              "Broken function 'load' is not is not implemented");
    // With no functions at all, the check stops at init, the first one looked for.
    AdManager::registerAdapter("nameless", {"", {}, {}, {}, {}, {}});
    EXPECT_EQ(errorOf([&] { AdManager::init(noop, Value::object({{"plugin", "nameless"}})); }),
              "unknown plugin function 'init' is not is not implemented");
}

TEST_F(AdManagerTest, SimulatorTakesNoAdapter) {
    reset(true);
    int ready = 0;
    AdManager::init([&] { ++ready; }, appodealOptions());
    // 2000 ms is far more than the 350 ms within which a device reports ready, so a count of 0
    // means the callback is not coming. isLoaded then has no value at all, which is different from
    // false.
    engine::runtime().advance(2000);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(AdManager::isLoaded("rewardedVideo").has_value());
    EXPECT_EQ(engine::sdk::appodeal().log().count("init"), 0);
}

// Every listener hears each event as the list stood when it arrived.
TEST_F(AdManagerTest, ListenersHearEventsInOrderWithDuplicates) {
    std::vector<std::string> heard;
    auto a = AdManager::makeListener([&](const Value& e) { heard.push_back("a:" + e.get("phase").asText()); });
    auto b = AdManager::makeListener([&](const Value& e) { heard.push_back("b:" + e.get("phase").asText()); });
    // Declared before it is assigned, because the lambda captures the variable by reference and
    // needs its own handle to remove itself.
    AdManager::Listener self;
    self = AdManager::makeListener([&](const Value& e) {
        heard.push_back("self:" + e.get("phase").asText());
        AdManager::removeEventListener(self);
        AdManager::addEventListener(b);  // counts from the next event
    });
    int ready = 0;
    // The list starts as self, a, a. While "init" is delivered, self leaves and b joins, but that
    // delivery still goes to the three who were listed; afterwards the list is a, a, b.
    AdManager::addEventListener(self);
    AdManager::addEventListener(a);
    AdManager::addEventListener(a);
    AdManager::init([&] { ++ready; }, appodealOptions());
    engine::runtime().advance(350);  // "init"
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"self:init", "a:init", "a:init"}));
    // Removing one copy turns a, a, b into a, b, which is why the next event is heard by a first
    // and b second.
    AdManager::removeEventListener(a);  // one copy goes
    heard.clear();
    engine::runtime().advance(600);  // "loaded" of the auto-cached types
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], "a:loaded");
    EXPECT_EQ(heard[1], "b:loaded");
    EXPECT_EQ(AdManager::listenerCount(), 2u);
    // Listeners are matched by handle, so a newly made one matches nothing and the list keeps its
    // two entries.
    AdManager::removeEventListener(AdManager::makeListener([](const Value&) {}));  // not listed
    EXPECT_EQ(AdManager::listenerCount(), 2u);
    engine::sdk::appodeal().closeAd();
}

TEST_F(AdManagerTest, RewardedVideoEndsInPlaybackEnded) {
    EXPECT_FALSE(AdManager::isLoaded("rewardedVideo").has_value());
    AdManager::show("rewardedVideo");  // before init: nothing
    EXPECT_EQ(engine::sdk::appodeal().log().count("show"), 0);
    std::vector<Value> events;
    auto l = AdManager::makeListener([&](const Value& e) { events.push_back(e); });
    AdManager::addEventListener(l);
    int ready = 0;
    AdManager::init([&] { ++ready; }, appodealOptions());
    // value_or(false) counts the time without a value as not loaded yet. The 3000 is a limit, and
    // the wait ends as soon as the video is ready.
    ASSERT_TRUE(engine::runtime().runUntil([] { return AdManager::isLoaded("rewardedVideo").value_or(false); }, 3000));
    EXPECT_EQ(engine::sdk::appodeal().initOptions(),
              Value::object({{"appKey", ""}, {"testMode", false}}));  // only the network's own options
    AdManager::show("rewardedVideo");
    // Covers the 3000 ms of scripted video with 500 ms to spare for the closing event.
    engine::runtime().advance(3500);
    // Points into events, which stays valid because the clock does not move again and so nothing
    // more is appended.
    const Value* ended = nullptr;
    for (const auto& e : events)
        if (e.get("phase").asText() == "playbackEnded") ended = &e;
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->get("type").asText(), "rewardedVideo");
    // The fallback is true, so an event without isError would fail here instead of passing as a
    // success.
    EXPECT_FALSE(ended->get("isError").asBool(true));
    // show() was given no options, so the position comes from the adapter's default.
    EXPECT_EQ(engine::sdk::appodeal().log().last("show")->args.get("options"),
              Value::object({{"yAlign", "bottom"}}));
}

TEST_F(AdManagerTest, AdapterThatRefusesToStartIsJournaled) {
    int ready = 0;
    // A missing key does not throw out of init(). The adapter's refusal ends up as an adEvent
    // entry in the session log, and the manager stays uninitialised.
    AdManager::init([&] { ++ready; }, Value::object({{"plugin", "appodeal"}}));  // no appKey
    EXPECT_FALSE(AdManager::isInitialised());
    ASSERT_FALSE(SessionLog::entries().empty());
    const auto& entry = SessionLog::entries().back();
    EXPECT_EQ(entry.type, "adEvent");
    EXPECT_EQ(entry.options->get("response").asText(), "options.appKey is required");
    EXPECT_EQ(entry.options->get("plugin").asText(), "appodeal");

    reset(false);
    AdManager::init([&] { ++ready; }, Value::object({{"plugin", "admob"}}));
    EXPECT_EQ(SessionLog::entries().back().options->get("response").asText(), "options.appId is required");

    reset(false);
    // With its appId given, this adapter counts as initialised without any advance of the clock.
    // Its default position is under "y", where the other network uses "yAlign".
    AdManager::init([&] { ++ready; }, Value::object({{"plugin", "admob"}, {"appId", "ca-app-1"}}));
    EXPECT_TRUE(AdManager::isInitialised());
    AdManager::show("interstitial");
    EXPECT_EQ(engine::sdk::admob().log().last("show")->args.get("options"), Value::object({{"y", "bottom"}}));
}

TEST_F(AdManagerTest, StandAloneWrapperKeepsListenersOnce) {
    std::vector<std::string> heard;
    auto l = AdManager::makeListener([&](const Value& e) { heard.push_back(e.get("phase").asText()); });
    // init() already registers the listener, so the next line adds it a second time. The wrapper
    // keeps one copy, and "init" is heard once; the facade would have delivered it twice.
    appodeal::init(l);
    appodeal::addEventListener(l);
    EXPECT_EQ(engine::sdk::appodeal().initOptions(),
              Value::object({{"appKey", engine::system::device().isAndroid() ? Value(Const::APPODEAL_KEY_ANDROID)
                                                                              : Value("")},
                             {"testMode", true}}));
    engine::runtime().advance(350);
    EXPECT_EQ(heard, std::vector<std::string>{"init"});
    appodeal::show("rewardedVideo");  // not loaded yet: not shown
    EXPECT_EQ(engine::sdk::appodeal().log().count("show"), 0);
    appodeal::removeEventListener(l);
    // The loaded events fall within this second, so an unchanged count shows that the removal took
    // effect.
    engine::runtime().advance(1000);
    EXPECT_EQ(heard.size(), 1u);
}
