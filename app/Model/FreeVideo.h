#pragma once
// The free-video rule shared by the screens that offer a rewarded video: one
// video every 300 s after the last credited one (hints.unixtime).
#include <cstdint>

namespace FreeVideo {

inline constexpr int64_t kCooldown = 300;

// Seconds until the next free video: lastRewardTime + 300 - now, but never more
// than 300 s from any moment it was asked. A clock set back or a unixtime
// stored in the future therefore delays the video by at most 300 s of asking,
// instead of hiding it for good. The bound is kept per run and starts again
// when lastRewardTime changes.
int64_t remainingSeconds(int64_t lastRewardTime, int64_t now);
// remainingSeconds below 1: the video may be offered.
inline bool isDue(int64_t lastRewardTime, int64_t now) { return remainingSeconds(lastRewardTime, now) < 1; }

}  // namespace FreeVideo
