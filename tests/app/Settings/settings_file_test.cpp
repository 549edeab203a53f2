// The store and community addresses are settings of the resource file, with
// the values the code falls back to when a settings file lacks them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/FeedbackDialog.h"
#include "const.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

TEST(SettingsFileTest, StoreAndCommunityAddressesAreSettingsWithTheirFallbacks) {
    engine::testing::Harness h;
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"GOOGLE_PLAY_DETAILS_URL", "https://play.google.com/store/apps/details"},
        {"APP_STORE_URL", "https://apps.apple.com/"},
        {"VK_COMMUNITY_URL", "https://vk.com/tarvel"},
    };
    Const::resetSettings();
    EXPECT_EQ(FeedbackDialog::communityPage(), "https://vk.com/tarvel") << "the fallback";
    ASSERT_TRUE(Const::loadSettings(Const::defaultSettingsPath()));
    for (const auto& c : cases) EXPECT_EQ(Const::setting(c.key).asText(), c.value) << c.key;

    const auto file = std::filesystem::path(h.dataRoot()) / "override.json";
    std::ofstream(file) << R"({"VK_COMMUNITY_URL": "https://vk.com/other"})";
    ASSERT_TRUE(Const::loadSettings(file.string()));
    EXPECT_EQ(FeedbackDialog::communityPage(), "https://vk.com/other");
    Const::resetSettings();
}

// Addresses are checked as they are read: a folder without its "/" gets it
// (no more ".../scanword4catalog.zip"), one without a scheme is refused and
// the setting keeps what it held.
TEST(SettingsFileTest, AddressesAreCheckedWhenLoaded) {
    engine::testing::Harness h;
    struct Case {
        const char* key;
        const char* value;
        const char* read;  // nullptr: refused, the built-in value stays
    };
    const Case cases[] = {
        {"SERVER_PATH", "http://127.0.0.1:8080/scanword/4", "http://127.0.0.1:8080/scanword/4/"},
        {"SERVER_PATH", "127.0.0.1:8080/scanword/4/", nullptr},
        {"SERVER_PATH", "http:127.0.0.1/scanword/4/", nullptr},
        {"SERVER_PATH", "ftp://example.org/scanword/4/", nullptr},
        {"HTTP_BANNERS_DIRECTORY", "https://cdn.example/baners", "https://cdn.example/baners/"},
        {"API_PATH", "", ""},
        {"PRIVACY_POLICY_URL", "tarvel.example/privacy", nullptr},
        {"PRIVACY_POLICY_URL", "https://tarvel.example/privacy", "https://tarvel.example/privacy"},
        {"SUPPORT_MAIL", "support@tarvel.example", "support@tarvel.example"},
    };
    const auto file = std::filesystem::path(h.dataRoot()) / "addresses.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        Const::resetSettings();
        const engine::Value before = Const::setting(c.key);
        std::ofstream(file, std::ios::trunc) << "{\"" << c.key << "\": \"" << c.value << "\"}";
        ASSERT_TRUE(Const::loadSettings(file.string()));
        EXPECT_EQ(Const::setting(c.key), c.read ? engine::Value(c.read) : before);
    }
    Const::resetSettings();
}

// Outside parties' ids and keys live only in the settings file: without it
// each is empty, and the resource file holds them.
TEST(SettingsFileTest, OutsideKeysAreNotBuiltIn) {
    engine::testing::Harness h;
    const char* keys[] = {"IOS_APP_ID",           "GPGS_RATING_ID",   "ONE_SIGNAL_ID_APP",
                          "ONE_SIGNAL_ID_PROJECT", "APPODEAL_KEY_ANDROID", "APPODEAL_KEY_IOS",
                          "PROMO_PRIVATE_CODE"};
    const std::string resources = engine::system::resourceDir();
    const auto empty = std::filesystem::path(h.dataRoot()) / "no-settings";
    std::filesystem::create_directories(empty);
    engine::system::setResourceDir(empty.string());
    Const::resetSettings();
    for (const char* k : keys) EXPECT_EQ(Const::setting(k).asText("?"), "") << k;
    engine::system::setResourceDir(resources);
    Const::resetSettings();
    for (const char* k : keys) EXPECT_NE(Const::setting(k).asText(""), "") << k;
    EXPECT_EQ(Const::PROMO_PRIVATE_CODE.size(), 24u);
}

}  // namespace
