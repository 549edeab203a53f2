// The store and community addresses are settings of the resource file, with
// the values the code falls back to when a settings file lacks them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/FeedbackDialog.h"
#include "const.h"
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

}  // namespace
