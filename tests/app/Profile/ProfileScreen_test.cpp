// The profile screen on a phone, signed out and signed in: the title, the
// delete button, the last-sync line and the way to account deletion.
#include <gtest/gtest.h>

#include <filesystem>

#include "Model/Settings/ConfigManager.h"
#include "Scenes.h"
#include "Screens/profile.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

namespace {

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
    ConfigManager::setLastTimeSync(engine::runtime().epochSeconds() - 90061);
    engine::scene::gotoScene(Screens::profile::kSceneName);
    h.advance(500);
    EXPECT_TRUE(h.findTextContaining("Профиль (ID 7)"));
    EXPECT_TRUE(h.findTextContaining("Последний раз: 1 д. 1 ч. 1 мин. назад"));
    EXPECT_TRUE(h.screenshot((shotDir() / "screen-signed-in.png").string()));
    auto del = h.findById("profile:delete");
    ASSERT_TRUE(del);
    ASSERT_TRUE(h.tap(del));
    h.advance(500);
    EXPECT_EQ(h.overlay(), "Overlay.deleteAccount");
}
