#include "Scenes.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/TestLib/EmptyScene.h"
#include "Overlay/askVK.h"
#include "Overlay/promocode.h"
#include "Overlay/promotionalCode.h"
#include "Overlay/quickBuy.h"
#include "Overlay/share.h"
#include "Screens/help.h"
#include "Screens/settings.h"
#include "Screens/shop.h"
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
    View::Win::HintsGranted::registerScene();
    Libs::TestLib::EmptyScene::registerScene();
    Overlay::askVK::registerScene();
    Overlay::share::registerScene();
    Screens::help::registerScene();

    engine::scene::setUnknownSceneHandler([](const std::string& name, const std::string& kind) {
        SessionLog::sysyemEvent(engine::Value::object({{"name", "skippedScene"}, {"scene", name}, {"kind", kind}}));
        return true;
    });
}

}  // namespace app
