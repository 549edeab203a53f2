// The deletion overlay itself on a phone: the box starts unticked, a tap
// ticks it and "Удалить" then asks for confirmation instead of consent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Model/Settings/ConfigManager.h"
#include "Overlay/deleteAccount.h"
#include "Presenter/DeleteAccountPresenter.h"
#include "Scenes.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "engine/widget/ScrollView.h"
#include "engine/widget/Switch.h"

namespace fs = std::filesystem;
namespace native = engine::native;

namespace {

fs::path shotDir() {
    // Screenshots go to a sibling of the resource directory, and create_directories does nothing
    // when it already exists.
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "profile";
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(DeleteAccountOverlay, TickingTheBoxLetsDeleteAskForConfirmation) {
    engine::testing::Harness h;
    engine::runtime().setExitOnUnhandled(false);
    app::registerScenes();
    // The user has to be set before the overlay opens, because its text is expected to name this
    // id: 7 gives "аккаунт (7) будет".
    user() = engine::Value::object({{"id", 7}, {"hash", "h"}});
    ConfigManager::addHints(1);
    engine::scene::showOverlay(Overlay::deleteAccount::kSceneName, {});
    h.advance(500);
    EXPECT_TRUE(h.findTextContaining("аккаунт (7) будет"));
    auto box = std::dynamic_pointer_cast<engine::widget::Switch>(h.findById("deleteAccount:checkbox"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isOn());
    EXPECT_TRUE(h.screenshot((shotDir() / "delete-unticked.png").string()));

    // One tap has to reach two places: the switch the user sees and the consent flag held by the
    // presenter.
    ASSERT_TRUE(h.tap(box));
    EXPECT_TRUE(box->isOn());
    EXPECT_TRUE(DeleteAccountPresenter::consent());
    auto scroll = std::dynamic_pointer_cast<engine::widget::ScrollView>(h.findById("deleteAccount:scroll"));
    ASSERT_TRUE(scroll);
    // Scrolls to the end with no animation time, so that the lower part is in the shot and
    // "Удалить" can then be tapped.
    scroll->scrollTo("bottom", 0);
    h.advance(100);
    EXPECT_TRUE(h.screenshot((shotDir() / "delete-ticked.png").string()));

    ASSERT_TRUE(h.tapText("Удалить"));
    // This must be an ASSERT, since the next line dereferences the alert.
    ASSERT_NE(native::topAlert(), nullptr);
    EXPECT_EQ(native::topAlert()->title, "Удаление аккаунта");
    // Answer 2 has to leave the overlay open, as its own back button is tapped next.
    native::answerAlert(2);

    ASSERT_TRUE(h.tap(h.findById("deleteAccount:back")));
    h.advance(500);
    EXPECT_TRUE(h.overlay().empty());
}
