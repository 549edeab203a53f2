#include "Model/FreeVideo.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/Runtime.h"

namespace FreeVideo {

namespace {

struct State {
    std::optional<int64_t> lastRewardTime;
    int64_t end = 0;  // the earliest end seen for that lastRewardTime
};

State& state() { return engine::runtime().service<State>(); }

}  // namespace

int64_t remainingSeconds(int64_t lastRewardTime, int64_t now) {
    auto& s = state();
    if (s.lastRewardTime != lastRewardTime) {
        s.lastRewardTime = lastRewardTime;
        const int64_t top = std::numeric_limits<int64_t>::max() - kCooldown;
        s.end = lastRewardTime > top ? std::numeric_limits<int64_t>::max() : lastRewardTime + kCooldown;
    }
    s.end = std::min(s.end, now + kCooldown);  // now is a real clock, far from the limits
    return s.end - now;
}

}  // namespace FreeVideo
