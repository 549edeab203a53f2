/*
 * Checks the wait between reward videos, which is the stored moment plus 300 seconds minus the
 * current time. The moment lives in ConfigManager and its config.json, so each test gets a fresh
 * data folder and a fixed clock. Asking for the remaining time can also write: a moment ahead of
 * the clock is moved back to now and saved.
 */
#include "Model/RewardVideoRule.h"

#include <gtest/gtest.h>

#include "Model/Settings/ConfigManager.h"
#include "app/CatalogFixture.h"
#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

using engine::Value;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 1'800'000'000;

class RewardVideoRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setEpochBase(kNow);
        root = fixture::freshDir("reward-rule");
        engine::system::setDataRoot(root.string());
        // Loading comes after the data root is set, so that the configuration is read from the
        // fresh folder.
        ConfigManager::load();
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        fs::remove_all(root);
    }
    // Reads the file rather than memory, to prove that a change was saved; a missing or unparsable
    // file gives an empty value.
    Value stored() {
        auto text = engine::system::readFile(engine::system::baseDirPath(engine::system::BaseDir::Documents) +
                                             "/config.json");
        return text ? Value::parse(*text).value_or(Value()) : Value();
    }
    fs::path root;
};

TEST_F(RewardVideoRuleTest, RemainingTimeByStoredMoment) {
    struct Case {
        const char* what;
        int64_t ago;  // seconds since the stored moment; negative: in the future
        int64_t remaining;
    } cases[] = {
        {"just credited", 0, 300}, {"120 s left", 180, 120}, {"exactly 300 s", 300, 0},
        {"301 s", 301, -1},        {"never", kNow, 300 - kNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigManager::refreshReward(kNow - c.ago);
        EXPECT_EQ(RewardVideoRule::remainingSeconds(), c.remaining);
        EXPECT_EQ(ConfigManager::getLastRewardTime(), kNow - c.ago) << "a past moment is left alone";
    }
}

TEST_F(RewardVideoRuleTest, MomentAheadOfTheClockIsPulledBackAndSaved) {
    ConfigManager::addHints(3);
    ConfigManager::useReward();
    ConfigManager::useReward();
    ConfigManager::refreshReward(kNow + 3600);  // an hour ahead: set back clock or synced file
    ConfigManager::useReward();                 // in memory: reward 1, moment now
    // useReward has moved the moment back to now, so it is put ahead once more for the call under
    // test.
    ConfigManager::refreshReward(kNow + 3600);
    // This call does the pulling back and saving; the checks of memory and file below depend on
    // it.
    EXPECT_EQ(RewardVideoRule::remainingSeconds(), 300) << "never more than one cooldown";
    EXPECT_EQ(ConfigManager::getLastRewardTime(), kNow);
    const Value file = stored();
    EXPECT_EQ(file.get("hints").get("unixtime").asInt(), kNow);
    EXPECT_EQ(file.get("hints").get("reward").asInt(), 0);
    EXPECT_EQ(file.get("hints").get("count").asInt(), ConfigManager::getHints());
    // Five minutes on, the video is due as usual.
    EXPECT_EQ(RewardVideoRule::remainingSeconds(kNow + 300), 0);
    EXPECT_EQ(RewardVideoRule::remainingSeconds(kNow + 301), -1);
}

// A stored moment far outside any clock (a hostile file, a server's
// settings): read back inside the sane range, and the wait stays in range.
TEST_F(RewardVideoRuleTest, StoredMomentsOutsideAnyClockAreClampedWhenRead) {
    struct Case {
        const char* what;
        Value unixtime;
        int64_t read;
    } cases[] = {
        {"the least integer", Value(INT64_MIN), ConfigManager::kEarliestMoment},
        {"negative", Value(-5), ConfigManager::kEarliestMoment},
        {"the greatest integer", Value(INT64_MAX), ConfigManager::kLatestMoment},
        {"a real far beyond", Value(1e300), ConfigManager::kLatestMoment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = engine::system::baseDirPath(engine::system::BaseDir::Documents) + "/config.json";
        // Only the moment is written, so loading also has to cope with the other settings being
        // absent.
        engine::system::writeFile(path, Value::object({{"hints", Value::object({{"unixtime", c.unixtime}})}}).dump());
        ConfigManager::load();
        EXPECT_EQ(ConfigManager::getLastRewardTime(), c.read);
    }
    // The rule over another store does its arithmetic in range too.
    auto keep = [](int64_t) {};
    // INT64_MIN + 300 - kNow lies below the integer range, so the result stops at INT64_MIN
    // instead of wrapping round.
    EXPECT_EQ(RewardVideoRule::remainingSeconds(kNow, [] { return INT64_MIN; }, keep), INT64_MIN);
    EXPECT_EQ(RewardVideoRule::remainingSeconds(INT64_MAX, [] { return INT64_MIN; }, keep), INT64_MIN);
    // Adding 300 to the stored moment first would overflow; the true result is 300 - 1 = 299.
    EXPECT_EQ(RewardVideoRule::remainingSeconds(INT64_MAX, [] { return INT64_MAX - 1; }, keep), 299);
}

}  // namespace
