#include "Model/RewardVideoRule.h"

#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"

namespace RewardVideoRule {

int64_t remainingSeconds(int64_t now, const std::function<int64_t()>& lastRewardTime,
                         const std::function<void(int64_t)>& refreshReward) {
    int64_t last = lastRewardTime();
    if (last > now) {
        refreshReward(now);
        last = now;
    }
    return last + kCooldownSeconds - now;
}

int64_t remainingSeconds(int64_t now) {
    return remainingSeconds(now, ConfigManager::getLastRewardTime, ConfigManager::refreshReward);
}

int64_t remainingSeconds() { return remainingSeconds(engine::runtime().epochSeconds()); }

}  // namespace RewardVideoRule
