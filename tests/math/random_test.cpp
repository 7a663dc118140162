/*
 * Checks the engine's random draws for replay from a seed, for bounds and coverage, and for rough
 * uniformity. The draws come from one generator shared by all callers, so a test whose outcome
 * depends on them calls InitState first, and an extra draw in between shifts what follows. Fixed
 * seeds make the statistical checks give the same result on each run.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.hpp"

namespace {

using namespace engine;

// A mixed stream of every kind of draw, so a replay test covers them all.
std::vector<double> Draws(int n) {
    // A double holds these ints and floats exactly, so two streams can be compared with == on the
    // vectors.
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-2.5f, 7.5f));
        out.push_back(Random::value());
    }
    return out;
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    // The second InitState comes after 600 draws and must wipe out their effect completely. The
    // last seed needs all 64 bits.
    for (std::uint64_t seed : {0ull, 1ull, 42ull, 0xdeadbeefcafef00dull}) {
        Random::InitState(seed);
        std::vector<double> first = Draws(200);
        Random::InitState(seed);
        EXPECT_EQ(Draws(200), first) << "seed " << seed;
    }
}

TEST(Random, DifferentSeedsDiverge) {
    Random::InitState(1);
    std::vector<double> a = Draws(50);
    Random::InitState(2);
    EXPECT_NE(Draws(50), a);
}

TEST(Random, RangesComeStraightFromTheSharedGenerator) {
    // Raw bits pulled through Generator() advance the same stream the ranges use, and the
    // mapping is fixed by us rather than by whichever standard library built the game, so a
    // seed replays identically everywhere. Range(0, 100) is r % 100 except for draws in a
    // rejected band of 16 values out of 2^64.
    Random::InitState(2024);
    // One raw draw is thrown away here and matched by the lone reference() call below. Without
    // both, the two sequences would be off by one.
    Random::Generator()();
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(Random::Range(0, 100));

    // The standard fixes the output of mt19937_64 for a given seed, which makes it usable as an
    // independent reference.
    std::mt19937_64 reference(2024);
    reference();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], static_cast<int>(reference() % 100)) << i;
}

TEST(Random, IntRangeBoundsAndCoverage) {
    // The upper bound is exclusive, so 1000..1007 must yield 7 distinct values. With at most 7
    // values and 4000 draws, missing one by chance is practically impossible.
    struct Case {
        int lo, hi;
    } cases[] = {{0, 1}, {0, 2}, {0, 6}, {-3, 3}, {-10, -5}, {1000, 1007}, {INT_MAX - 3, INT_MAX},
                 {INT_MIN, INT_MIN + 4}};
    Random::InitState(11);
    for (const auto& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) {
            int r = Random::Range(c.lo, c.hi);
            ASSERT_GE(r, c.lo);
            ASSERT_LT(r, c.hi);
            ++seen[r];
        }
        // Every value turns up, including both ends.
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.hi) - c.lo)
            << c.lo << ".." << c.hi;
    }
}

// The span is 2^32 - 1, too wide for an int, so computing hi - lo in int would overflow.
TEST(Random, IntRangeFullWidth) {
    Random::InitState(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
        negative |= r < 0;
        positive |= r > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsUniform) {
    Random::InitState(8);
    const int n = 60000;
    int counts[6] = {};
    for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 6)];
    // Each face expects 10000 hits, give or take 500. The standard deviation is about 91, so the
    // margin is over five of them.
    for (int c : counts) EXPECT_NEAR(c, n / 6, n / 6 * 0.05);
}

// With no value to choose from, the first argument comes back, even when it is the larger one. No
// seed is needed, as the result doesn't depend on a draw.
TEST(Random, EmptyIntRangeReturnsMin) {
    const int cases[][2] = {{5, 5}, {5, 2}, {-1, -7}, {INT_MAX, INT_MIN}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(Random::Range(c[0], c[1]), c[0]);
}

TEST(Random, FloatRangeBounds) {
    struct Case {
        float a, b;
    } cases[] = {{0, 1}, {-5, 5}, {2, 2}, {1e-7f, 2e-7f}, {100, 100.001f}, {-FLT_MAX, FLT_MAX},
                 {5, -5}};  // reversed bounds still stay between them
    Random::InitState(21);
    for (const auto& c : cases) {
        float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            float r = Random::Range(c.a, c.b);
            // For -FLT_MAX..FLT_MAX the width overflows float to infinity, which would spoil a
            // plain a + (b - a) * t.
            ASSERT_TRUE(std::isfinite(r));
            ASSERT_GE(r, lo) << c.a << ".." << c.b;
            // Unlike the int version, the upper bound may be returned, since rounding can land on
            // it.
            ASSERT_LE(r, hi) << c.a << ".." << c.b;
            sum += r;
        }
        // Widened to double so the width of the FLT_MAX range stays finite. The 1e-12 leaves some
        // tolerance when the range is the single point 2..2.
        double mid = 0.5 * (static_cast<double>(lo) + hi);
        EXPECT_NEAR(sum / 5000, mid, 0.03 * (static_cast<double>(hi) - lo) + 1e-12)
            << c.a << ".." << c.b;
    }
}

TEST(Random, ValueCoversTheUnitInterval) {
    Random::InitState(4);
    float lo = 1, hi = 0;
    int buckets[10] = {};
    const int n = 50000;
    for (int i = 0; i < n; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // A draw of exactly 1.0 is allowed and would index bucket 10, so it is folded into the
        // last one.
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1.0f - 1e-3f);
    for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 10 * 0.06);
}

}  // namespace
