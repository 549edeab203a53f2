/*
 * Hands the scene engine the app's screens and overlays by calling one registration function per
 * module, then installs a fallback for names that none of them registered. Scenes are opened by
 * name later, as showComments() does with "Overlay.comments", so registration has to come before
 * the first such request. The calls return nothing that is checked here, and the fallback is set
 * last, once the list is complete.
 */
#include "Scenes.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/TestLib/EmptyScene.h"
#include "Overlay/askVK.h"
#include "Overlay/Filter.h"
#include "Screens/home.h"
#include "Screens/series.h"
#include "Overlay/comments.h"
#include "Overlay/deleteAccount.h"
#include "Overlay/friendsList.h"
#include "Screens/profile.h"
#include "Overlay/deleteScanwords.h"
#include "Overlay/promocode.h"
#include "Overlay/promotionalCode.h"
#include "Overlay/quickBuy.h"
#include "Overlay/wheelFortuneOverlay-v2.h"
#include "Overlay/wheelFortuneOverlay.h"
#include "Overlay/share.h"
#include "Screens/help.h"
#include "Overlay/wordSuggestion.h"
#include "Overlay/zoomImage.h"
#include "Screens/settings.h"
#include "Screens/shop.h"
#include "View/Scanword/SceneQuestionsList.h"
#include "View/Scanword/SceneGrid.h"
#include "View/Win/HintsGranted.h"
#include "View/Win/ProposeQuestion.h"
#include "View/Win/WinMarkAndComment.h"
#include "View/Win/WinQuestion.h"
#include "engine/scene/Scene.h"
#include "main.h"

namespace app {

void registerScenes() {
    registerStartScenes();
    Screens::settings::registerScene();
    Screens::home::registerScene();
    Screens::series::registerScenes();
    Overlay::Filter::registerScene();
    Screens::shop::registerScene();
    Overlay::quickBuy::registerScene();
    Overlay::promocode::registerScene();
    Overlay::promotionalCode::registerScene();
    View::Scanword::SceneGrid::registerScene();
    View::Win::HintsGranted::registerScene();
    Overlay::wheelFortuneOverlay::registerScene();
    Overlay::wheelFortuneOverlayV2::registerScene();
    Overlay::zoomImage::registerScene();
    Overlay::wordSuggestion::registerScene();
    View::Win::WinMarkAndComment::registerScene();
    View::Win::WinQuestion::registerScene();
    View::Win::ProposeQuestion::registerScene();
    Overlay::deleteScanwords::registerScene();
    Overlay::deleteAccount::registerScene();
    Screens::profile::registerScene();
    Overlay::friendsList::registerScene();
    Overlay::comments::registerScene();
    Libs::TestLib::EmptyScene::registerScene();
    Overlay::askVK::registerScene();
    Overlay::share::registerScene();
    Screens::help::registerScene();
    View::Scanword::SceneQuestionsList::registerScene();

    // Runs when a scene change names something unregistered. Returning true reports the request as
    // dealt with, which is what turns an error into a journal line.
    engine::scene::setUnknownSceneHandler([](const std::string& name, const std::string& kind) {
        // "name" holds the fixed event name "skippedScene"; the scene that was asked for goes
        // under "scene", so journal entries for different missing scenes share one event name.
        SessionLog::sysyemEvent(engine::Value::object({{"name", "skippedScene"}, {"scene", name}, {"kind", kind}}));
        return true;
    });
}

}  // namespace app
