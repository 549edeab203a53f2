/*
 * Connects the measurement library to the analytics facade and turns on screen tracking.
 */
#include "Model/Loader/Adapters/Analytics.h"

#include "Libs/AnalyticsComposite/Composite.h"
#include "Libs/Firebase/Analytics.h"

namespace Model::Loader::Adapters::Analytics {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    ::Analytics::init();
    // Added before tracking is enabled, so the adapter is in place for the first screen report.
    Composite::add(::Analytics::adapter());
    Composite::enableScenesTrack({"Overlay.wait"});
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::Analytics
