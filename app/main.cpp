/*
 * Clears leftovers and registers the scenes whichever way the app starts, then hands control
 * either to the self-check or to the splash scene.
 */
#include "main.h"

#include "Libs/TestLib/Manager.h"
#include "Libs/TestLib/SelfCheck.h"
#include "Model/Loader/LoadManager.h"
#include "Model/Series/SeriesDownload.h"
#include "Overlay/dataLoading.h"
#include "Overlay/wait.h"
#include "Screens/splash.h"
#include "backEvent.h"
#include "const.h"
#include "loader.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

namespace app {
void registerStartScenes() {
    Screens::splash::registerScene();
    Overlay::dataLoading::registerScene();
    Overlay::wait::registerScene();
}

void main(const engine::Value& launchArgs, bool selfCheck) {
    SeriesDownload::removeLeftovers();
    loader::removeLeftovers();
    registerStartScenes();
    // One of the three switches is enough, and the manager is asked only when the first two are
    // false.
    if (Const::RUN_TESTS || selfCheck || Libs::TestLib::Manager::isNeedRunTests()) {
        // The first callback opens the loading overlay with skipLoadBd set, the second answers
        // true once loading has finished or stopped.
        Libs::TestLib::SelfCheck::start({
            [] { Overlay::dataLoading::createDetached(engine::Value::object({{"skipLoadBd", true}})); },
            [] { return LoadManager::isFinished() || LoadManager::isStopped(); },
        });
        return;
    }
    engine::native::setStatusBarHidden(true);
    backEvent::load();
    engine::scene::Options o;
    o.params = engine::Value::object({{"loadArgs", launchArgs}});
    engine::scene::gotoScene(Screens::splash::kSceneName, o);
}

}  // namespace app
