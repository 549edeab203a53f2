#pragma once
// The settings screen: an action bar with a back button and the title
// "Настройки" over a scroll view of titled groups of option rows. The
// presenter SettingsPresenter decides; the scene only draws.
#include <memory>

#include "engine/widget/ScrollView.h"

namespace Screens::settings {

inline constexpr const char* kSceneName = "Screens.settings";

// Registers the scene; safe to call again.
void registerScene();

// The scroll view of the shown settings screen, nullptr when none is built.
std::shared_ptr<engine::widget::ScrollView> scrollView();

}  // namespace Screens::settings
