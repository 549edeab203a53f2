/*
 * Works out the wait before the next rewarded video. The shorter overloads only supply the
 * runtime's clock and ConfigManager's store to the one that does the arithmetic: with now 1000 and
 * last 900 it gives 200.
 */
#include "Model/RewardVideoRule.h"

#include <cstdint>

#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"

namespace RewardVideoRule {

int64_t remainingSeconds(int64_t now, const std::function<int64_t()>& lastRewardTime,
                         const std::function<void(int64_t)>& refreshReward) {
    int64_t last = lastRewardTime();
    if (last > now) {
        // Without this write, a stored moment in the future would give 300 again on each call.
        refreshReward(now);
        last = now;
    }
    // In a wider type: a moment from another store may lie anywhere.
    const __int128 wait = static_cast<__int128>(last) + kCooldownSeconds - now;
    if (wait > INT64_MAX) return INT64_MAX;
    if (wait < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(wait);
}

int64_t remainingSeconds(int64_t now) {
    return remainingSeconds(now, ConfigManager::getLastRewardTime, ConfigManager::refreshReward);
}

int64_t remainingSeconds() { return remainingSeconds(engine::runtime().epochSeconds()); }

}  // namespace RewardVideoRule
