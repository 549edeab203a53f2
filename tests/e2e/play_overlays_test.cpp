// The two overlays the play presenter opens during a demo puzzle: the enlarged
// picture of a picture clue and, past half the words, the word suggestion
// window, whose "Отправить" reaches the loopback server.
#include <gtest/gtest.h>

#include "E2e.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/dataLoading.h"
#include "Overlay/wordSuggestion.h"
#include "Overlay/zoomImage.h"
#include "Presenter/ScanwordPresenter.h"
#include "app/Presenter/PlayFixture.h"
#include "backEvent.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/native/TextField.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "func.h"
#include "onScreenKeyboard.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace scene = engine::scene;
namespace P = ScanwordPresenter;
using engine::Value;
using app::model::KeyboardEvent;

namespace {

void registerStandIns() {
    const std::string home = Overlay::dataLoading::kHomeScene;
    if (!scene::isRegistered(home) || e2e::standIns().count(home)) {
        scene::Handlers h;
        h.show = [](scene::Scene&, const scene::SceneEvent& e) {
            if (e.phase == "will") backEvent::addToStack();
        };
        scene::registerScene(home, h);
        e2e::standIns().insert(home);
    }
    play::registerPlayScenes();
    e2e::standIns().insert(P::kSceneGrid);
    e2e::standIns().insert(P::kSceneQuestionsList);
}

}  // namespace

TEST(PlayOverlays, ZoomOnAPictureClueAndOneSuggestionPastHalfTheWords) {
    devserver::DevServer content(e2e::contentDir().string());
    auto game = std::make_shared<devserver::GameServerStore>();
    devserver::installGameServerRoutes(content, game);
    ASSERT_TRUE(content.start());
    engine::testing::Harness h;
    Const::resetSettings();
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    Const::API_PATH = content.baseUrl() + "/game/";
    e2e::registerAppScenes();
    registerStandIns();
    e2e::ErrorRecorder errors;

    ASSERT_NO_FATAL_FAILURE(e2e::startWithTheDemoIssue(h));
    const std::string folder = "1001/5001/";
    const Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
    ASSERT_TRUE(row.isObject());
    const int64_t id = row.get("id").asInt();

    ConfigManager::setEnlargeImage(1);
    ConfigManager::setSuggestion(1);
    ConfigManager::save();
    scene::Options o;
    o.params = Value::object({{"scanword_id", id}, {"pathToScanword", folder}});
    scene::gotoScene(P::kSceneGrid, o);
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == P::kSceneGrid && h.overlay().empty(); }, 5000));
    auto* grid = P::gridManager()->getGridData();
    auto view = std::dynamic_pointer_cast<play::PlayScene>(scene::getScene(P::kSceneGrid));
    ASSERT_TRUE(view);
    // The stand-in play scene draws no keyboard: the global one is made here, as
    // the play scene makes it.
    onScreenKeyboard::load();
    keyboard() = onScreenKeyboard::Keyboard::create();
    keyboard()->drawKeyBoard();
    keyboard()->show();

    // A tap on the picture clue opens the picture enlarged; a tap closes it.
    const app::model::Question* picture = nullptr;
    for (const auto* q : grid->getQuestionsList())
        if (q->isImage()) picture = q;
    ASSERT_TRUE(picture) << "the demo puzzle has a picture clue";
    P::onTapCell(picture->getX(), picture->getY());
    h.advance(400);
    ASSERT_EQ(h.overlay(), Overlay::zoomImage::kSceneName);
    EXPECT_EQ(keyboard()->getStatus(), "hide") << "the keyboard steps aside for the picture";
    engine::display::Ptr shown;
    auto zoom = scene::getScene(Overlay::zoomImage::kSceneName);
    ASSERT_TRUE(zoom && zoom->view);
    for (const auto& child : zoom->view->children())
        if (auto* img = dynamic_cast<const engine::display::ImageObject*>(child.get()); img && img->hasPixels())
            shown = child;
    ASSERT_TRUE(shown) << "the picture is shown";
    EXPECT_NEAR(std::max(shown->contentWidth(), shown->contentHeight()), 0.9 * 320, 1);
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "play-zoom.png").string()));
    h.tap(160, 40);
    h.advance(400);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(keyboard()->getStatus(), "show") << "and is back once the picture is closed";

    // Solve words until more than half are done: the suggestion window opens once.
    const auto& clues = grid->getQuestionsList();
    const int total = P::gridManager()->getCountTotalQuestions();
    int opened = 0;
    for (const auto* q : clues) {
        if (q->isLock()) continue;
        P::onTapCell(q->getX(), q->getY());
        for (const auto* l : q->getLettersCells())
            if (!l->isLock()) P::onEventKeyboard(KeyboardEvent::typed(l->getRightChar()));
        h.advance(350);
        if (h.overlay() == Overlay::wordSuggestion::kSceneName) {
            ++opened;
            break;
        }
    }
    ASSERT_EQ(opened, 1) << "of " << total << " words";
    // The presenter asked its view to hide the keyboard; the stand-in view only
    // records it, so the keyboard is hidden here as the play scene would.
    ASSERT_FALSE(view->matching("hideKeyboard").empty());
    keyboard()->hide();
    h.advance(400);
    EXPECT_TRUE(h.screenshot((e2e::screenshotDir() / "play-word-suggestion.png").string()));
    auto box = Overlay::wordSuggestion::textBox();
    ASSERT_TRUE(box);
    engine::native::typeInto(*box, "вода & огонь = пар");
    ASSERT_TRUE(h.tapText("Отправить"));
    ASSERT_TRUE(h.tapText("Отправить") || true);  // a second tap while it closes sends nothing more
    ASSERT_TRUE(h.runUntil([&] {
        std::lock_guard<std::mutex> lock(game->mu);
        return !game->suggestions.empty();
    }, 5000));
    h.advance(500);
    EXPECT_EQ(h.overlay(), "");
    {
        std::lock_guard<std::mutex> lock(game->mu);
        ASSERT_EQ(game->suggestions.size(), 1u);
        EXPECT_EQ(game->suggestions[0]["question"], "вода & огонь = пар");
    }
    // The next cell tap shows the keyboard again.
    const size_t shows = view->matching("showKeyboard").size();
    const app::model::Question* next = nullptr;
    for (const auto* q : clues)
        if (!q->isLock()) next = q;
    ASSERT_TRUE(next);
    P::onTapCell(next->getX(), next->getY());
    EXPECT_GT(view->matching("showKeyboard").size(), shows);
    keyboard().reset();
    EXPECT_EQ(errors.joined(), "");
    content.stop();
}
