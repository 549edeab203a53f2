#pragma once
// The loading overlay: clears the globals `catalog` and `user`, registers the
// analytics step and the start-up steps with the step runner, shows the running
// step as "N / COUNT", and goes to the home feed when the last step has ended
// (not in the self-check mode, where the catalogue step is left out).
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"

namespace Overlay::dataLoading {

inline constexpr const char* kSceneName = "Overlay.dataLoading";
inline constexpr const char* kHomeScene = "Screens.home";

// Registers the scene; safe to call again.
void registerScene();

// The overlay's create work into a view group, params {loadArgs, skipLoadBd}.
// The self-check mode calls it directly with {skipLoadBd = true}.
void create(const engine::display::GroupPtr& view, const engine::Value& params);
// The same into a group of its own, kept off the stage for the run.
void createDetached(const engine::Value& params);

// Where the start goes at its end: "Screens.home" unless the run asks for
// another scene (tarvel --scene), with its params.
void setEndScene(const std::string& name, const engine::Value& params = {});

// The step-number text of the last create (null before).
std::shared_ptr<engine::display::TextObject> progressText();

// The module paths registered, in order, for a start with or without the catalogue.
std::vector<std::string> stepNames(bool skipLoadBd);

}  // namespace Overlay::dataLoading
