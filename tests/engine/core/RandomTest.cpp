/*
 * Checks the bounds of random draws, the repeatability of seeded streams and two rounding and
 * folding helpers. The seeds are fixed, so the statistical limits give the same result on each
 * run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace ember;

TEST(Random, IntegerRangeExcludesUpperBound) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty or reversed integer range returns its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(Random, FloatRangeIsInclusive) {
    Random r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.Range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, ChanceFollowsTheRollRule) {
    Random r(3);
    int zero = 0, hundred = 0, one = 0;
    for (int i = 0; i < 10000; ++i) {
        zero += r.Chance(0);
        hundred += r.Chance(100);
        one += r.Chance(1);  // happens only on a roll of 0
    }
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(hundred, 10000);
    // A 1 percent chance over 10000 draws should hit about 100 times; the limits allow half as
    // many either way.
    EXPECT_GT(one, 50);
    EXPECT_LT(one, 150);
}

TEST(Random, SameSeedSameSequenceAndPurposesAreIndependent) {
    Randoms a, b;
    a.Seed(99);
    b.Seed(99);
    // Draws from one stream must not shift another, or visual effects would change what gets
    // generated.
    for (int i = 0; i < 5; ++i) b.cosmetic.Range(0, 10);  // purely visual draws
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.generation.Range(0, 1000), b.generation.Range(0, 1000));
}

TEST(Mathf, PingPongAndRounding) {
    struct Case {
        // The value folds back at len and at 0: with len 2, 2.5 becomes 4 - 2.5 = 1.5, and -0.5
        // becomes 0.5.
        float t, len, expected;
    } cases[] = {{0, 1, 0}, {0.5f, 1, 0.5f}, {1, 1, 1},       {1.5f, 1, 0.5f},
                 {2, 1, 0}, {2.5f, 2, 1.5f}, {-0.5f, 1, 0.5f}};
    for (auto c : cases) EXPECT_NEAR(mathf::PingPong(c.t, c.len), c.expected, 1e-6) << c.t << " " << c.len;
    EXPECT_FLOAT_EQ(mathf::Round1(1.26f), 1.3f);
    EXPECT_FLOAT_EQ(mathf::Round1(-0.04f), -0.0f);
}
