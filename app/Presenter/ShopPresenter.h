#pragma once
// The hints screen's presenter: shows the balance, runs the free-video rule
// (one rewarded video per 300 s, at most 15 counted) and credits one hint for
// each video this screen showed that was watched to its end.
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace ShopPresenter {

using engine::Value;

inline constexpr int64_t kRewardLimit = 15;

// The scene's operations (View/Shop/IView.h) and its creation event (params
// hold `source`); checks the view, shows the balance and the countdown.
void init(const Value& view, const engine::scene::SceneEvent& event);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
void onDestroy();
bool onTapRewardedVideo(const engine::display::TouchEvent& event);
// The player said yes to the video question.
void confirmShowRevardVideo();
bool onTouchBack(const engine::display::TouchEvent& event);

// Read-outs: the opener's tag ("unknown" when none) and whether the reward
// handler stands in the ad manager's list.
std::string source();
bool isListening();

}  // namespace ShopPresenter
