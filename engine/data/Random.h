#pragma once
// A seedable random generator that gives the same sequence for the same seed on
// every build and platform: xoshiro256** (Blackman and Vigna) with its state
// filled from the seed by splitmix64. Ranges use rejection sampling, so every
// whole number of a range is equally likely and no library distribution (whose
// output differs between standard libraries) is involved.
#include <cstdint>

namespace engine::data {

class Random {
public:
    explicit Random(uint64_t seed = 0) { this->seed(seed); }

    void seed(uint64_t n);
    // A real number in [0, 1), 53 random bits.
    double random();
    // A whole number from lo to hi, both included; throws engine::Error when lo > hi.
    int64_t random(int64_t lo, int64_t hi);
    // A whole number from 1 to n.
    int64_t random(int64_t n) { return random(1, n); }
    // The next raw 64 bits.
    uint64_t next();

private:
    uint64_t s_[4];
};

// The shared generator of the running app (one per runtime, so every test
// starts from the same unseeded state, seed 0).
Random& defaultRandom();

// Seeds the shared generator from the wall clock, so each run of the program
// draws other numbers; the program calls it once at start-up (tests never do,
// and keep seed 0). Answers the seed used.
uint64_t seedDefaultRandomFromClock();

}  // namespace engine::data
