// The grid scene's two help items on a demo puzzle: the VK prompt fades in over
// the grid and out again, and asking friends shares the clue with its mask.
#include <gtest/gtest.h>

#include "E2e.h"
#include "Libs/FeedbackDialog.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Overlay/askVK.h"
#include "Presenter/ScanwordPresenter.h"
#include "const.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

namespace scene = engine::scene;
namespace P = ScanwordPresenter;
using engine::Value;

TEST(HelpOnTheGrid, AskVkAndAskingFriends) {
    devserver::DevServer content(e2e::contentDir().string());
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    Const::resetSettings();
    // Must be set before the start below, which fetches from this address.
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    e2e::registerAppScenes();
    if (e2e::standIns().count(P::kSceneGrid)) GTEST_SKIP() << "the grid scene is a stand-in in this build";
    e2e::ErrorRecorder errors;
    // A failed ASSERT inside the helper only leaves the helper; the wrapper ends this test too.
    ASSERT_NO_FATAL_FAILURE(e2e::startWithTheDemoIssue(h));
    const std::string folder = "1001/5001/";
    // The id is looked up by folder, which works only after the issue has been unpacked.
    const int64_t id = ScanwordStorage::getScanwordDataByScanwordPath(folder).get("id").asInt();
    ASSERT_GT(id, 0);
    scene::Options o;
    o.params = Value::object({{"scanword_id", id}, {"pathToScanword", folder}});
    scene::gotoScene(P::kSceneGrid, o);
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == P::kSceneGrid && h.overlay().empty(); }, 5000));
    h.advance(500);

    // The menu is unfolded when the grid shows.
    auto vk = h.findByName("vk");
    ASSERT_TRUE(vk) << "the menu's VK item";
    ASSERT_TRUE(h.tap(vk));
    h.advance(150);
    ASSERT_EQ(h.overlay(), Overlay::askVK::kSceneName);
    h.advance(200);
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "askVK-over-grid.png").string()));
    ASSERT_TRUE(h.tap(h.findById("askVK:go")));
    // The prompt closes with a fade: it is still the overlay 299 ms after the tap and must be gone
    // by 359 ms.
    h.advance(299);
    EXPECT_EQ(h.overlay(), Overlay::askVK::kSceneName);
    h.advance(60);
    EXPECT_EQ(h.overlay(), "");
    // Comparing the whole list also proves that the tap opened one page and no more.
    EXPECT_EQ(engine::native::openedURLs(), std::vector<std::string>{FeedbackDialog::communityPage()});

    // A text clue selected: its request with the mask goes to the share sheet.
    const app::model::Question* text = nullptr;
    // Takes the first clue that is not a picture, because the expected message starts with the
    // clue's text. The pointer refers into the grid's own data.
    for (const auto* q : P::gridManager()->getGridData()->getQuestionsList())
        if (!q->isImage() && !text) text = q;
    ASSERT_TRUE(text);
    P::onTapCell(text->getX(), text->getY());
    h.advance(100);
    // The handler is called directly with a finished touch, so this part does not depend on where
    // the menu item is drawn.
    P::onTouchRequestHelp([] {
        engine::display::TouchEvent e;
        e.phase = "ended";
        return e;
    }());
    ASSERT_FALSE(engine::native::shareRequests().empty());
    const auto& r = engine::native::shareRequests().back();
    EXPECT_EQ(r.service, "share");
    // A search from position 0 that returns 0 means "starts with": the clue line and the masked
    // word must come first, and whatever follows them is left open.
    EXPECT_EQ(r.message.rfind(text->getQuestionTextLine() + " - это?\nСлово: " + text->getAnswerTextEncrypted() + "\n", 0),
              0u)
        << r.message;
    EXPECT_EQ(errors.joined(), "");
    content.stop();
}
