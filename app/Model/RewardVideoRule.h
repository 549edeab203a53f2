#pragma once
// The one rule for the free rewarded video, shared by the hints screen, the
// hints-ended dialog and the play screen's video ticker: one video per 300 s,
// counted from the stored moment of the last credited video.
#include <cstdint>
#include <functional>

namespace RewardVideoRule {

inline constexpr int64_t kCooldownSeconds = 300;

// Seconds still to wait: the stored moment + 300 − now (negative once the wait
// is over). A stored moment later than now (the clock set back, a file synced
// from another device) would make the wait longer than 300 s, so it is first
// set to now with ConfigManager::refreshReward: the wait is never above 300 s.
int64_t remainingSeconds(int64_t nowEpochSeconds);
// The same at the runtime's current epoch second.
int64_t remainingSeconds();
// The rule over another store of the two values (a presenter's replaceable one).
int64_t remainingSeconds(int64_t nowEpochSeconds, const std::function<int64_t()>& lastRewardTime,
                         const std::function<void(int64_t)>& refreshReward);

}  // namespace RewardVideoRule
