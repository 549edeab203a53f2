#pragma once
// The feed's filter dialogs. "Overlay.Filter": a white panel with one radio
// row per filter name, the active one on; a row's release gives way to the
// wait overlay, which asks the parent to switch the feed. "Overlay.Filter-v2":
// the same as a sheet hanging under the action bar (FilterPresenter handles its
// touches); nothing in the app opens it. Params of both: activeFilter,
// filterList (names) and parent (a table offering onSelectFilter(name)).
namespace Overlay::Filter {

inline constexpr const char* kSceneName = "Overlay.Filter";
inline constexpr const char* kSceneNameV2 = "Overlay.Filter-v2";
inline constexpr double kRowStep = 32;

// Registers both dialogs; safe to call again.
void registerScene();

}  // namespace Overlay::Filter
