#pragma once
// The catalogue start-up step, the last and only critical one: it gets the
// player's catalogue open (see loader.h) and ends the step through
// tryEndLoadModule, with no event on success or {isError = true} when no
// catalogue could be opened, which stops the start.
//
// Step contract: the runner sets onEndListener, then calls init(onEnd,
// params); isInit tells a failed or timed-out step apart from one whose work
// is done.
#include <functional>
#include <string_view>

#include "engine/core/Value.h"

namespace Model::Loader::Adapters::LoaderDb {

inline constexpr std::string_view moduleName = "Model.Loader.Adapters.LoaderDb";

using OnEnd = std::function<void(const engine::Value& event)>;

// Starts the step SPLASH_SCREEN_DELAY ms later; the arguments are the runner's
// and are not used (the end goes through tryEndLoadModule).
void init(const OnEnd& onEnd = {}, const engine::Value& params = {});
// True once catalog() is open.
bool isInit();

// The runner's end operation while the step is attached; empty detaches it.
void setOnEndListener(OnEnd listener);
const OnEnd& onEndListener();
// Reports the step's end to onEndListener when one is set (null = success).
void tryEndLoadModule(const engine::Value& event = {});

}  // namespace Model::Loader::Adapters::LoaderDb
