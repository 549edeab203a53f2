/*
 * Creates the bars in every case, then applies the player's saved choice.
 */
#include "Model/Loader/Adapters/Borders.h"

#include "Model/Settings/ConfigManager.h"
#include "View/Settings/Borders.h"

namespace Model::Loader::Adapters::Borders {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    View::Settings::Borders::create();
    // Only 0 hides them. Hidden bars still exist, so showing them later needs no second create().
    if (::ConfigManager::getBorders() == 0) View::Settings::Borders::setVisible(false);
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::Borders
