#include "engine/data/Random.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

using engine::data::Random;

// Pinned outputs of xoshiro256** seeded by splitmix64 with 42, computed apart
// from this code; a change here changes every numbered-letter puzzle.
TEST(Random, SequenceIsPinnedForASeed) {
    Random r(42);
    EXPECT_EQ(r.next(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(r.next(), 0x6104d9866d113a7eull);
    EXPECT_EQ(r.next(), 0xae17533239e499a1ull);
    r.seed(42);
    std::vector<int64_t> got;
    for (int i = 0; i < 10; ++i) got.push_back(r.random(1, 33));
    EXPECT_EQ(got, (std::vector<int64_t>{1, 19, 3, 6, 17, 28, 29, 31, 23, 27}));
}

TEST(Random, RangesAreInclusiveAndRealsBelowOne) {
    Random r(7);
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const auto v = r.random(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const double d = r.random();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.random(5, 5), 5);
    EXPECT_THROW(r.random(3, 2), engine::Error);
    const auto full = r.random(INT64_MIN, INT64_MAX);
    (void)full;
}

TEST(Random, SharedGeneratorIsPerRuntime) {
    engine::Runtime::reset(true);
    const auto first = engine::data::defaultRandom().random(1, 1000000);
    engine::Runtime::reset(true);
    EXPECT_EQ(engine::data::defaultRandom().random(1, 1000000), first);
}

// A program run seeds the shared generator from the clock: two runs, even back
// to back, draw different numbers, while a fresh runtime alone keeps seed 0.
TEST(Random, AClockSeedDiffersFromRunToRun) {
    std::set<uint64_t> seeds, firsts;
    for (int run = 0; run < 3; ++run) {
        engine::Runtime::reset(true);
        seeds.insert(engine::data::seedDefaultRandomFromClock());
        firsts.insert(engine::data::defaultRandom().next());
    }
    EXPECT_EQ(seeds.size(), 3u);
    EXPECT_EQ(firsts.size(), 3u);
    engine::Runtime::reset(true);
    EXPECT_EQ(engine::data::defaultRandom().next(), Random(0).next());
}
