#pragma once
// A headless runtime in Moscow time (no daylight saving) at a known moment,
// with the app's scenes and the physics world, for the prize wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Scenes.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/testing/Harness.h"

namespace wheel {

// 2026-12-27 12:00:00 in Moscow; its local midnight is kMidnight.
inline constexpr int64_t kNoon = 1798362000;
inline constexpr int64_t kMidnight = 1798318800;
inline constexpr int64_t kBeforeNextMidnight = 1798405140;  // 23:59:00 the same day

struct ZoneGuard {
    std::string old;
    bool had = false;
    explicit ZoneGuard(const char* zone) {
        if (const char* o = std::getenv("TZ")) {
            old = o;
            had = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (had) ::setenv("TZ", old.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
};

// The sector a spin started at that epoch second draws from n equal weights.
inline int64_t predictedIndex(int64_t epochSecond, int64_t n = 8) {
    engine::data::Random r(static_cast<uint64_t>(epochSecond));
    return r.random(1, n);
}

// A rotation in [0, 360).
inline double mod360(double a) {
    double m = std::fmod(a, 360.0);
    return m < 0 ? m + 360 : m;
}

}  // namespace wheel
