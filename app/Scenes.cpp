#include "Scenes.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/TestLib/EmptyScene.h"
#include "Overlay/promocode.h"
#include "Overlay/promotionalCode.h"
#include "Overlay/quickBuy.h"
#include "Overlay/wheelFortuneOverlay-v2.h"
#include "Overlay/wheelFortuneOverlay.h"
#include "Screens/settings.h"
#include "Screens/shop.h"
#include "View/Scanword/SceneGrid.h"
#include "View/Win/HintsGranted.h"
#include "engine/scene/Scene.h"
#include "main.h"

namespace app {

void registerScenes() {
    registerStartScenes();
    Screens::settings::registerScene();
    Screens::shop::registerScene();
    Overlay::quickBuy::registerScene();
    Overlay::promocode::registerScene();
    Overlay::promotionalCode::registerScene();
    View::Scanword::SceneGrid::registerScene();
    View::Win::HintsGranted::registerScene();
    Overlay::wheelFortuneOverlay::registerScene();
    Overlay::wheelFortuneOverlayV2::registerScene();
    Libs::TestLib::EmptyScene::registerScene();

    engine::scene::setUnknownSceneHandler([](const std::string& name, const std::string& kind) {
        SessionLog::sysyemEvent(engine::Value::object({{"name", "skippedScene"}, {"scene", name}, {"kind", kind}}));
        return true;
    });
}

}  // namespace app
