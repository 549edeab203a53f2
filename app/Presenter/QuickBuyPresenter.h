#pragma once
// The hints-ended dialog's presenter: offers one hint for a rewarded video
// under the free-video rule, credits a video this dialog showed once it was
// watched to its end, and closes the dialog to the scene it was opened over.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Libs/Ads/AdManager.h"
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"

namespace QuickBuyPresenter {

using engine::Value;

inline constexpr int64_t kRewardLimit = 15;

// The configuration store, the sound player and the ad manager the presenter
// uses; a test may replace any member (each starts as the real module's).
struct Variables {
    struct Config {
        std::function<int64_t()> getHints;
        std::function<void(int64_t)> addHints;
        std::function<bool()> save;
        std::function<int64_t()> getReward;
        std::function<int64_t()> getLastRewardTime;
        std::function<void(int64_t)> refreshReward;
    } configManager;
    struct Audio {
        std::function<int(const std::string&)> playSound;
    } AudioManager;
    struct Ads {
        std::function<std::optional<bool>(const std::string&)> isLoaded;
        std::function<void(const std::string&)> show;
        std::function<void(const AdManager::Listener&)> addEventListener;
        std::function<void(const AdManager::Listener&)> removeEventListener;
    } adManager;
};
Variables& getVariables();

// The scene's operations (View/QuickBuy/IView.h), checked against the contract.
void create(const Value& view, const engine::scene::SceneEvent& event);
void onShow();
void onHide(const engine::scene::SceneEvent& event);
bool onVideoTap(const engine::display::TouchEvent& event);
void onTapVideoAlert(const engine::native::AlertEvent& event);
bool onCancelTap(const engine::display::TouchEvent& event);

// Read-outs: the cooldown create set, and whether the reward handler listens.
int64_t cooldown();
bool isListening();

}  // namespace QuickBuyPresenter
