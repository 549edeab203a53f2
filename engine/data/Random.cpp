/*
 * Produces repeatable random numbers from four 64-bit words of state. seed fills the words, next
 * advances them, and both random functions draw from next, so every draw shifts the whole later
 * sequence.
 */
#include "engine/data/Random.h"

#include <chrono>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

namespace engine::data {
namespace {

// Moves x on through its reference, so repeated calls give the successive words of the state.
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::seed(uint64_t n) {
    uint64_t x = n;
    // The four words come from different counter values through a one-to-one mixing, so they
    // cannot all be zero, a state next() would never leave.
    for (auto& word : s_) word = splitmix64(x);
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// The top 53 bits fill a double's precision exactly; the largest result is 1 - 2^-53.
double Random::random() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int64_t Random::random(int64_t lo, int64_t hi) {
    if (lo > hi) throw Error("random: interval is empty");
    // Unsigned subtraction, as hi - lo can overflow int64_t.
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    // For the full range span + 1 would wrap to 0 and the modulo would divide by zero.
    if (span == UINT64_MAX) return static_cast<int64_t>(next());
    const uint64_t range = span + 1;
    // Values below this bound would make the low results more likely.
    const uint64_t threshold = (0 - range) % range;
    uint64_t x;
    do {
        x = next();
    } while (x < threshold);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + x % range);
}

Random& defaultRandom() { return runtime().service<Random>(); }

uint64_t seedDefaultRandomFromClock() {
    // Nanoseconds of the wall clock mixed with the monotonic clock: two quick
    // starts in a row still differ.
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto mono = std::chrono::steady_clock::now().time_since_epoch();
    uint64_t x = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
    x ^= splitmix64(x) ^ static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(mono).count());
    defaultRandom().seed(x);
    return x;
}

}  // namespace engine::data
