/*
 * Pins down the scalar helpers of Mathf with tables of inputs and expected results, one test for
 * each function or property. Most tests loop over a local table, pass the inputs in the function's
 * own argument order and stream them into the failure message, so a failing row can be found.
 * Exact comparison is used where a result must hit a value bit for bit, and tolerant comparison
 * where rounding is accepted. The tests share no state and may run in any order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/mathf.hpp"

namespace {

using namespace engine;

// One row for a function of up to three floats: a, b and c are passed in that order. Repeat takes
// two, so its rows leave c at 0 and never pass it.
struct Case3 {
    float a, b, c, expected;
};

// Both bounds belong to the range, and a range of one point (2 to 2) gives that point. A clamp
// returns one of its arguments unchanged, so exact equality is fair here.
TEST(Mathf, ClampFloat) {
    const Case3 cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
        {-7, -9, -3, -7}, {-10, -9, -3, -9}, {2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Clamp(c.a, c.b, c.c), c.expected)
            << c.a << " in [" << c.b << ", " << c.c << "]";
    }
}

TEST(Mathf, ClampIntAndClamp01) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp(2, 0, 3), 2);
    // The smallest int catches a clamp that subtracts before it compares: min minus 1 does not fit
    // in an int.
    EXPECT_EQ(Mathf::Clamp(std::numeric_limits<int>::min(), -1, 1), -1);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
}

// t is held to 0..1, so -1 gives the start and 2 gives the end. The range may run downwards: from
// 10 to 0 at 0.25 is 10 - 10 * 0.25 = 7.5.
TEST(Mathf, LerpClampsT) {
    const Case3 cases[] = {
        {0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.25f, 7.5f},
        {-4, 4, 0.75f, 2}, {3, 3, 0.3f, 3},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.c), c.expected)
            << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Mathf, LerpHitsTheEndsExactly) {
    // a + (b - a) * 1 misses b by an ulp for these pairs; "arrived" checks rely on ==.
    const float pairs[][2] = {{0.3f, 0.1f}, {1.1f, 3.3f}, {2.9f, 0.2f}, {1.1f, -0.3f}};
    for (const auto& p : pairs) {
        // EXPECT_FLOAT_EQ accepts a difference of up to 4 ulps and would hide the very miss this
        // test looks for, so these compare exactly.
        EXPECT_EQ(Mathf::Lerp(p[0], p[1], 1.0f), p[1]);
        EXPECT_EQ(Mathf::Lerp(p[0], p[1], 0.0f), p[0]);
        EXPECT_EQ(Mathf::LerpUnclamped(p[0], p[1], 1.0f), p[1]);
    }
}

// t runs free on both sides: from 10 to 0 at 1.5 is 10 - 15 = -5, past the end by half the range.
TEST(Mathf, LerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, -0.5f), -5);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 0, 1.5f), -5);
}

// The inverse holds for a falling range too: 2.5 between 10 and 0 is (2.5 - 10) / (0 - 10) = 0.75.
TEST(Mathf, InverseLerp) {
    const Case3 cases[] = {
        {0, 10, 5, 0.5f}, {10, 0, 2.5f, 0.75f}, {-2, 2, 0, 0.5f},
        {0, 10, -5, 0},  // outside the range clamps, like Lerp's t
        {0, 10, 15, 1},
        {3, 3, 3, 0},  // empty range is 0, not NaN
        {3, 3, 7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.c), c.expected)
            << c.a << " " << c.b << " " << c.c;
    }
}

// The step is a distance, whichever way the target lies: -2 towards -8 by 2.5 is -4.5. A step
// longer than the gap stops at the target, so 0 towards 10 by 25 is 10.
TEST(Mathf, MoveTowards) {
    const Case3 cases[] = {
        {0, 10, 3, 3}, {10, 0, 3, 7}, {0, 10, 10, 10}, {0, 10, 25, 10}, {5, 5, 1, 5},
        {-2, -8, 2.5f, -4.5f}, {0, 10, 0, 0},
        {0, 10, -2, -2},  // a negative step backs away
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.c), c.expected)
            << c.a << " -> " << c.b << " by " << c.c;
    }
}

TEST(Mathf, MoveTowardsLandsExactlyOnTarget) {
    float v = 0.0f;
    int steps = 0;
    // The values run 0.3, 0.6, 0.9, and then the 0.1 left is less than a step, so the fourth call
    // must return 1 itself. The cap of 100 ends the loop if the target is never met exactly.
    while (v != 1.0f && steps < 100) {
        float next = Mathf::MoveTowards(v, 1.0f, 0.3f);
        ASSERT_LE(next, 1.0f);
        v = next;
        ++steps;
    }
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(steps, 4);
}

// The result keeps the turn it started in and is not wrapped: 720 towards 10 gives 725, and 0
// towards 270 goes backwards to -30. When the step covers the gap, the target comes back as it was
// given: 350 towards 10 by 30 is 10, not 370.
TEST(Mathf, MoveTowardsAngleTakesTheShortWay) {
    const Case3 cases[] = {
        {350, 10, 5, 355}, {10, 350, 5, 5}, {350, 10, 30, 10}, {0, 90, 30, 30},
        {0, 270, 30, -30}, {720, 10, 5, 725},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(c.a, c.b, c.c), c.expected)
            << c.a << " -> " << c.b << " by " << c.c;
    }
}

// Unlike fmod, the result takes no sign from t: -0.5 over 3 is 2.5, and -3 over 3 is 0.
TEST(Mathf, Repeat) {
    const Case3 cases[] = {
        {3.5f, 3, 0, 0.5f}, {-0.5f, 3, 0, 2.5f}, {6, 3, 0, 0}, {-3, 3, 0, 0}, {0, 3, 0, 0},
        {370, 360, 0, 10}, {-10, 360, 0, 350}, {2.25f, 0.5f, 0, 0.25f},
        {5, 0, 0, 0},  // degenerate period gives 0 rather than NaN
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " mod " << c.b;
    }
}

TEST(Mathf, RepeatStaysBelowLength) {
    // Tiny negatives round up to exactly the length unless handled.
    const float ts[] = {-1e-9f, -1e-7f, -360.00001f, -1e-30f, 1e-30f, 359.99999f, 1e6f + 0.5f};
    for (float t : ts) {
        for (float len : {1.0f, 360.0f, 0.1f}) {
            // For example, -1e-9 + 1 rounds to 1.0f, which is the length and so outside the
            // half-open range. Near 360 floats lie about 3e-5 apart, so 359.99999f is stored as
            // 360 and has to wrap as well.
            float r = Mathf::Repeat(t, len);
            EXPECT_GE(r, 0.0f) << t << " mod " << len;
            EXPECT_LT(r, len) << t << " mod " << len;
        }
    }
}

TEST(Mathf, PingPong) {
    const float expected[][2] = {{0, 0},  {1, 1},   {2, 2},    {3, 1},     {4, 0},
                                 {5, 1},  {-1, 1},  {0.5f, 0.5f}, {7.5f, 0.5f}};
    for (const auto& e : expected) {
        EXPECT_NEAR(Mathf::PingPong(e[0], 2), e[1], 1e-5f) << e[0];
    }
}

// Whole turns drop out first: 0 to 1080.5 is three turns and 0.5. What is left lies above -180 and
// up to 180, so 0 to 270 becomes -90.
TEST(Mathf, DeltaAngleIsInHalfOpenRange) {
    const float cases[][3] = {
        {0, 90, 90},     {90, 0, -90},   {350, 10, 20},   {10, 350, -20}, {0, 270, -90},
        {0, -90, -90},   {720, 0, 0},    {0, 1080.5f, 0.5f},
        // The half turn is +180 from either side, never -180.
        {0, 180, 180},   {180, 0, 180},  {0, -180, 180},  {0, 540, 180},  {-90, 90, 180},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c[0], c[1]), c[2], 1e-4f) << c[0] << " -> " << c[1];
    }
}

// It moves along the short way from a and does not wrap the result: 350 to 10 is +20, so halfway
// is 360, not 0. t is clamped as in Lerp.
TEST(Mathf, LerpAngle) {
    const Case3 cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {0, 270, 0.5f, -45},
        {0, 90, 2, 90}, {0, 90, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.c), c.expected, 1e-4f)
            << c.a << " " << c.b << " " << c.c;
    }
}

// Zero counts as positive, negative zero included, so the result is never 0. There is no dead
// zone: -1e-30 is already negative.
TEST(Mathf, Sign) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::Sign(-Mathf::Infinity), -1.0f);
}

TEST(Mathf, Approximately) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b;
        bool expected;
    } cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 1e-7f, true},
        {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},  // tolerance scales with magnitude
        {1e6f, 1e6f + 4.0f, false},
        {1e-10f, 1.0000001e-10f, true},
        {1e-10f, 1.1e-10f, false},
        {0.0f, 1e-10f, false},  // the absolute floor is tiny, not 1e-6
        {0.0f, -0.0f, true},
        {inf, inf, true},
        {inf, -inf, false},
        {nan, nan, false},
        {1.0f, nan, false},
    };
    for (const auto& c : cases) {
        // Each pair is tried both ways round, since a tolerance taken from only one argument could
        // make the answer depend on the order. Equal infinities need care too: inf - inf is NaN,
        // so a test on the difference alone would reject them.
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

// Blends built on it meet their neighbours without a step: exact ends, held
// outside them, and a curve that mirrors about its middle.
TEST(Mathf, SmoothStep) {
    const float cases[][2] = {
        {-3.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}, {7.0f, 1.0f},
    };
    // The values fit 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625. These fractions are
    // exact in binary, so exact comparison works.
    for (const auto& c : cases) EXPECT_EQ(Mathf::SmoothStep(c[0]), c[1]) << c[0];
    // The walk starts at 0.01 because each value must be strictly above the last, beginning with
    // the 0 at t = 0.
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        float t = static_cast<float>(i) / 100.0f, v = Mathf::SmoothStep(t);
        EXPECT_GT(v, last) << t;
        EXPECT_NEAR(v + Mathf::SmoothStep(1.0f - t), 1.0f, 1e-6f) << t;
        last = v;
    }
}

}  // namespace
