#pragma once
// An older settings presenter with an entry to the purge dialog. No screen
// opens it; a view used with it offers setIsAllowSound besides createScreen.
#include "engine/core/Value.h"
#include "engine/scene/Scene.h"

namespace SettingsPresenter1 {

using engine::Value;

void init(const Value& view, const engine::scene::SceneEvent* event = nullptr);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
void onDestroy();
// Opens "Overlay.deleteScanwords" as a modal overlay fading in over 300 ms.
void onTapRemoveScanwords();
void onTapCheckbox(bool isOn, const Value& row);

}  // namespace SettingsPresenter1
