// Start-up steps one at a time through the runner.
#include <gtest/gtest.h>

#include <memory>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/Adapters/UniversalAdapter.h"
#include "Model/Loader/LoadManager.h"
#include "Model/Settings/ConfigManager.h"
#include "PushNotification.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/Push.h"
#include "engine/testing/Harness.h"
#include "onScreenKeyboard.h"

using engine::Value;
using Model::Loader::Adapters::UniversalAdapter;

namespace {

class StepsTest : public ::testing::Test {
protected:
    void boot(engine::testing::HarnessOptions o = {}) {
        h.reset();
        h = std::make_unique<engine::testing::Harness>(o);
        began.clear();
        finalizedAt = -1;
    }
    // Registers the steps and starts them; began notes (name, time).
    void run(const std::vector<std::pair<std::string, LoadManager::Options>>& steps) {
        for (const auto& [name, o] : steps) LoadManager::add(name, o);
        LoadManager::startLoadAllModules([this](const Value& e) {
            if (e.get("phase").asText() == "began")
                began.emplace_back(e.get("name").asText(), engine::runtime().getTimer());
            else
                finalizedAt = engine::runtime().getTimer();
        });
    }
    static LoadManager::Options plain() { return {}; }
    static LoadManager::Options viaInit() {
        LoadManager::Options o;
        o.adapter = UniversalAdapter::create("init");
        return o;
    }
    std::unique_ptr<engine::testing::Harness> h;
    std::vector<std::pair<std::string, double>> began;
    double finalizedAt = -1;
};

}  // namespace

TEST_F(StepsTest, TheJournalSnapshotLeavesOutThePlayersIdAndLoginKeys) {
    boot();
    ConfigManager::load();
    ConfigManager::setUser(Value::object({{"id", 42}, {"name", "Аня"}, {"hash", "h4sh"}, {"social_id", "vk1"}}));
    ConfigManager::setAppleId("apple-user-1");
    run({{"Model.Loader.Adapters.SessionLog", plain()}});
    const SessionLog::Entry* entry = nullptr;
    for (const auto& e : SessionLog::entries())
        if (e.type == "variablesState") entry = &e;
    ASSERT_TRUE(entry && entry->options);
    const Value& settings = entry->options->get("settings");
    EXPECT_EQ(settings.get("user").get("name").asText(), "Аня");
    EXPECT_EQ(settings.get("user").get("social_id").asText(), "vk1");
    EXPECT_FALSE(settings.get("user").has("id"));
    EXPECT_FALSE(settings.get("user").has("hash"));
    EXPECT_FALSE(settings.has("appleId"));
    EXPECT_TRUE(settings.has("hints"));
    EXPECT_EQ(ConfigManager::getUser().get("id").asInt(), 42);  // the store itself is untouched
    EXPECT_EQ(finalizedAt, 0);
}

TEST_F(StepsTest, ConfigurationStepSetsTheUserAndTheIdleTimer) {
    for (int autoOff : {0, 1}) {
        SCOPED_TRACE(autoOff);
        boot();
        ConfigManager::load();
        ConfigManager::setAutoOffDisplay(autoOff);
        ConfigManager::setUser(Value::object({{"id", 5}, {"name", "Оля"}}));
        user() = Value();
        run({{"Model.Loader.Adapters.ConfigManager", plain()}});
        EXPECT_EQ(engine::native::idleTimerEnabled(), autoOff == 1);
        EXPECT_EQ(user().get("id").asInt(), 5);
    }
}

TEST_F(StepsTest, APushServiceThatFailsIsJournaledAndTheStartGoesOn) {
    boot();
    engine::sdk::push().script.initError = "push down";
    run({{"PushNotification", viaInit()}, {"apiServer", viaInit()}});
    h->advance(200);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(finalizedAt, 100);
    bool journaled = false;
    for (const auto& e : SessionLog::entries())
        if (e.type == "adEvent" && e.options && e.options->get("file").asText() == "PushNotification")
            journaled = e.options->get("error").asText().find("push down") != std::string::npos;
    EXPECT_TRUE(journaled);
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());

    engine::sdk::push().script.initError.clear();
    PushNotification::init();
    PushNotification::SetSubscription(false);
    EXPECT_FALSE(engine::sdk::push().isSubscribed());
    EXPECT_FALSE(PushNotification::subscription());
    PushNotification::SetSubscription(true);
    EXPECT_TRUE(engine::sdk::push().isSubscribed());
    EXPECT_EQ(engine::sdk::push().appId(), Const::ONE_SIGNAL_ID_APP);
}

TEST_F(StepsTest, AGameServiceInitErrorEndsByTheTimeOutAndTheNextStepFollows) {
    boot();
    engine::sdk::playGames().script.initFails = true;
    run({{"Model.Loader.Adapters.Gpgs", plain()}, {"Model.Loader.Adapters.AudioManager", plain()}});
    h->advance(30099);
    EXPECT_EQ(began.size(), 1u);
    h->advance(1);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[1], (std::pair<std::string, double>{"AudioManager", 30100}));
}

TEST_F(StepsTest, AdConsentOnIosFollowsTheTrackingAnswer) {
    for (std::string status : {"authorized", "denied"}) {
        SCOPED_TRACE(status);
        engine::testing::HarnessOptions ios;
        ios.platform = "ios";
        boot(ios);
        engine::sdk::tracking().answers = {status};
        run({{"Model.Loader.Adapters.AppTransportSecurity", plain()}, {"Model.Loader.Adapters.AdManager", plain()}});
        ASSERT_TRUE(h->runUntil([&] { return finalizedAt >= 0; }, 5000));
        const Value& opts = engine::sdk::appodeal().initOptions();
        EXPECT_EQ(opts.get("hasUserConsent").asBool(), status == "authorized");
        EXPECT_EQ(opts.get("appKey").asText(), Const::APPODEAL_KEY_IOS);
        EXPECT_EQ(engine::sdk::tracking().prompts(), 1);
    }
}

TEST_F(StepsTest, TheKeyboardModulePreparesItsSheetOnLoadOnly) {
    boot();
    EXPECT_FALSE(onScreenKeyboard::isLoaded());
    LoadManager::Options o;
    o.adapter = UniversalAdapter::create();
    run({{"onScreenKeyboard", o}});
    EXPECT_TRUE(onScreenKeyboard::isLoaded());
    ASSERT_TRUE(onScreenKeyboard::sheet());
    EXPECT_GT(onScreenKeyboard::sheet()->frameCount(), 0);
    EXPECT_FALSE(keyboard());
    EXPECT_EQ(finalizedAt, 0);
}
