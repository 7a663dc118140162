/*
 * Fixes the rotation conventions game code builds on: axis directions, Euler order, and how
 * quaternions are built, read back, compared and stepped. Expected results are given as
 * directions, Euler triples or quaternions and checked through VecNear, EulerNear and
 * SameRotation, which report both sides on failure. Round trips go from Euler angles to a
 * quaternion and back, and judge the rotation rather than the numbers where several triples
 * describe the same turn. Random inputs come from local generators with fixed seeds, independent
 * of the engine's own.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/mathf.hpp"

namespace {

using namespace engine;

// Right is +x, up is +y and forward is +z; the expected directions in the tables below build on
// these.
const glm::vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);
// The constructor takes w first, so this is w = 1 with no vector part.
const glm::quat kIdentity(1, 0, 0, 0);

testing::AssertionResult VecNear(glm::vec3 a, glm::vec3 b, float tol = 1e-5f) {
    // Written as "close enough passes", so a NaN in either vector fails the comparison instead of
    // slipping through.
    if (glm::length(a - b) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// q and -q are the same rotation.
testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float tol = 1e-5f) {
    // The dot of unit quaternions is the cosine of half the angle between them, so the default
    // tolerance of 1e-5 still accepts about half a degree. Normalizing also hides a wrong length,
    // which is why tests that care check glm::length separately.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d >= 1.0f - tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "|dot| = " << d << " for (" << a.w << ", " << a.x
                                       << ", " << a.y << ", " << a.z << ") vs (" << b.w << ", "
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Euler triples compared per axis modulo 360, so 0 and 359.9999 count as equal.
testing::AssertionResult EulerNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    // Compares the numbers and not the rotation: {180, 0, 0} and {0, 180, 180} are the same turn
    // but don't match here.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(Mathf::DeltaAngle(a[i], b[i])) > tol) {
            return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z
                                               << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                               << ")";
        }
    }
    return testing::AssertionSuccess();
}

// Tests a rotation by its effect: turning the direction in by euler must give out.
struct TurnCase {
    glm::vec3 euler;  // degrees
    glm::vec3 in, out;
};

TEST(Rotation, AxisConventions) {
    // Game code relies on these: positive yaw turns right, positive pitch looks down,
    // positive roll lifts the right side.
    struct Case {
        // The axis needn't have unit length: kUp * 3 must turn by the same 90 degrees as kUp.
        glm::vec3 axis;
        float degrees;
        glm::vec3 in, out;
    } cases[] = {
        {kUp, 90, kForward, kRight},       {kRight, 90, kForward, -kUp},
        {kForward, 90, kRight, kUp},       {kUp, -90, kForward, -kRight},
        {kUp, 180, kForward, -kForward},   {kUp * 3.0f, 90, kForward, kRight},  // axis length
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(VecNear(AngleAxis(c.degrees, c.axis) * c.in, c.out)) << c.degrees;
    }
}

// Normalizing a zero vector divides by zero, so this case has to be caught before NaN reaches the
// quaternion.
TEST(Rotation, AngleAxisWithZeroAxisIsIdentity) {
    EXPECT_EQ(AngleAxis(45, glm::vec3(0)), kIdentity);
}

// Take {90, 90, 0} applied to right: pitch turns about right itself and leaves it alone, then yaw
// carries it to -forward. With yaw first it would become -forward and then be pitched to up.
TEST(Rotation, QuatFromEulerAppliesZThenXThenY) {
    const TurnCase cases[] = {
        {{0, 90, 0}, kForward, kRight},
        {{90, 0, 0}, kForward, -kUp},
        {{0, 0, 90}, kRight, kUp},
        // Each of these gives a different answer for any other order.
        {{90, 90, 0}, kRight, -kForward},
        {{0, 90, 90}, kRight, kUp},
        {{90, 0, 90}, kRight, kForward},
        {{30, 0, 0}, kForward, {0, -0.5f, 0.8660254f}},
        {{0, 450, 0}, kForward, kRight},  // extra turns are harmless
        {{0, -90, 0}, kForward, -kRight},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(VecNear(QuatFromEuler(c.euler) * c.in, c.out))
            << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
    }
}

TEST(Rotation, QuatFromEulerMatchesComposition) {
    glm::vec3 e(20, -130, 75);
    // Quaternion products act from right to left, so the roll written last is the one applied
    // first.
    glm::quat expected = AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
    EXPECT_TRUE(SameRotation(QuatFromEuler(e), expected));
}

TEST(Rotation, EulerFromQuatKnownRotations) {
    // The input triple goes through a quaternion and comes back in the one form EulerFromQuat
    // reports. Looking straight down, yaw and roll turn about the same line and merge: {90, 30,
    // 20} gives yaw 30 - 20 = 10. Looking straight up they add, so {-90, 30, 20} gives 50.
    struct Case {
        glm::vec3 in, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{0, 400, 0}, {0, 40, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 10, 20}, {271, 10, 20}},
        // Pitch beyond vertical comes back as the equivalent upright-ish triple.
        {{180, 0, 0}, {0, 180, 180}},
        {{120, 0, 0}, {60, 180, 180}},
        // Straight up or down: roll folds into yaw and is reported as 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const auto& c : cases) {
        // EulerNear works modulo 360, so the [0, 360) range of the result is asserted separately
        // in the random round trip below.
        glm::vec3 got = EulerFromQuat(QuatFromEuler(c.in));
        EXPECT_TRUE(EulerNear(got, c.expected)) << "from " << c.in.x << ", " << c.in.y << ", "
                                                << c.in.z;
    }
}

TEST(Rotation, EulerFromQuatGimbalStillRoundTrips) {
    // Near vertical pitch the yaw/roll split is ill-conditioned; the rotation must survive.
    const float pitches[] = {90.0f,     -90.0f,  89.99995f, 89.9999f, 90.0001f,
                             -89.9999f, 89.999f, 89.99f,    89.9f,    270.0f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> deg(-360.0f, 360.0f);
    for (float pitch : pitches) {
        for (int i = 0; i < 50; ++i) {
            // A braced list is evaluated left to right, so yaw is drawn before roll with any
            // compiler and the seed gives the same cases.
            glm::quat q = QuatFromEuler({pitch, deg(rng), deg(rng)});
            glm::vec3 e = EulerFromQuat(q);
            // Yaw and roll may come back split differently, so the two rotations are compared and
            // not their angles.
            ASSERT_LT(Angle(QuatFromEuler(e), q), 2e-4f) << "pitch " << pitch;
        }
    }
}

TEST(Rotation, EulerFromQuatRoundTripsRandomRotations) {
    std::mt19937 rng(12345);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        // Four normal samples, normalized, are spread evenly over all rotations, with no bunching
        // around an axis.
        glm::quat q = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
        glm::vec3 e = EulerFromQuat(q);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.0f);
            ASSERT_LT(e[k], 360.0f);
        }
        ASSERT_LT(Angle(QuatFromEuler(e), q), 1e-3f) << i;
    }
}

TEST(Rotation, EulerFromQuatTinyNegativeTurnsStayBelow360) {
    // -1e-5 degrees wraps to 359.99999..., which rounds to 360 in float unless caught.
    for (glm::vec3 axis : {kRight, kUp, kForward}) {
        for (float deg : {-1e-5f, -1e-4f, 1e-5f}) {
            glm::vec3 e = EulerFromQuat(AngleAxis(deg, axis));
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(e[k], 0.0f);
                EXPECT_LT(e[k], 360.0f) << deg;
            }
            // Staying below 360 must not be bought by altering the turn: the rebuilt rotation
            // still has to match within 1e-4 degrees.
            EXPECT_LT(Angle(QuatFromEuler(e), AngleAxis(deg, axis)), 1e-4f);
        }
    }
}

TEST(Rotation, EulerAnglesAreUniqueAwayFromGimbal) {
    // Pitch within (-90, 90) pins the decomposition, so angles come back unchanged.
    for (float x = -85; x <= 85; x += 17) {
        // Yaw and roll start at -180 and come back in 0..360, which is why the comparison has to
        // be modulo 360.
        for (float y = -180; y < 360; y += 37) {
            for (float z = -180; z < 360; z += 41) {
                glm::vec3 e = EulerFromQuat(QuatFromEuler({x, y, z}));
                ASSERT_TRUE(EulerNear(e, {x, y, z})) << x << ", " << y << ", " << z;
            }
        }
    }
}

// Scaling by 3 or negating every component leaves the rotation the same, so callers needn't
// normalize first.
TEST(Rotation, EulerFromQuatIgnoresScale) {
    glm::quat q = QuatFromEuler({10, 20, 30});
    EXPECT_TRUE(EulerNear(EulerFromQuat(q * 3.0f), {10, 20, 30}));
    EXPECT_TRUE(EulerNear(EulerFromQuat(-q), {10, 20, 30}));
}

// Neither vector needs unit length, and up is just a hint: forward is met exactly and up as nearly
// as that allows. Positive pitch looks down, so forward {0, -1, 1} is pitch 45.
TEST(Rotation, LookRotationKnownDirections) {
    struct Case {
        glm::vec3 forward, up, expectedEuler;
    } cases[] = {
        {kForward, kUp, {0, 0, 0}},
        {kForward * 5.0f, kUp, {0, 0, 0}},
        {kRight, kUp, {0, 90, 0}},
        {-kForward, kUp, {0, 180, 0}},
        {-kRight, kUp, {0, 270, 0}},
        {{0, -1, 1}, kUp, {45, 0, 0}},
        {{1, 0, 1}, kUp * 0.01f, {0, 45, 0}},
        {kForward, kRight, {0, 0, 270}},  // up rolled onto +x
        {kForward, {0, 1, 1}, {0, 0, 0}},  // up not perpendicular: nearest one is +y
    };
    for (const auto& c : cases) {
        glm::quat q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, QuatFromEuler(c.expectedEuler)))
            << c.forward.x << ", " << c.forward.y << ", " << c.forward.z;
    }
}

// Roll stays 0 because a forward vector carries none. Pitch stops at 85 degrees, short of the
// vertical, where forward lines up with the default up and yaw can't be recovered from it.
TEST(Rotation, LookRotationInvertsYawPitch) {
    for (float pitch = -85; pitch <= 85; pitch += 17) {
        for (float yaw = 0; yaw < 360; yaw += 23) {
            glm::quat q = QuatFromEuler({pitch, yaw, 0});
            ASSERT_TRUE(SameRotation(LookRotation(q * kForward), q)) << pitch << ", " << yaw;
        }
    }
}

TEST(Rotation, LookRotationRandomFrames) {
    std::mt19937 rng(99);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        glm::vec3 f(n(rng), n(rng), n(rng)), up(n(rng), n(rng), n(rng));
        glm::quat q = LookRotation(f, up);
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ASSERT_TRUE(VecNear(q * kForward, glm::normalize(f), 1e-4f));
        // The order of the cross product matters: up x forward is right, as +y x +z = +x. Swapping
        // the two would give left.
        glm::vec3 r = glm::normalize(glm::cross(up, f));
        ASSERT_TRUE(VecNear(q * kRight, r, 1e-4f));
        // Up ends up on the same side as the hint, in the plane of forward and the hint.
        ASSERT_GT(glm::dot(q * kUp, up), 0.0f);
    }
}

TEST(Rotation, LookRotationDegenerateUpStillFacesForward) {
    // With up parallel, opposite or zero, up x forward vanishes and can't be normalized. Roll is
    // then a free choice, so the loop checks a finite unit quaternion and the forward direction,
    // and nothing about up.
    struct Case {
        glm::vec3 forward, up;
    } cases[] = {
        {kUp, kUp},         {-kUp, kUp},      {kRight, kRight},  {-kForward, kForward},
        {kForward, kForward}, {{1, 1, 0}, {2, 2, 0}}, {kRight, glm::vec3(0)},
        {{0, 1e-3f, 0}, kUp},
    };
    for (const auto& c : cases) {
        glm::quat q = LookRotation(c.forward, c.up);
        ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                    std::isfinite(q.z));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * kForward, glm::normalize(c.forward), 1e-5f))
            << c.forward.x << ", " << c.forward.y << ", " << c.forward.z;
    }
    // Looking straight up or down is a plain pitch, as if tilting the head.
    EXPECT_TRUE(SameRotation(LookRotation(kUp), QuatFromEuler({-90, 0, 0})));
    // Looking down is +90 and looking up is -90, matching the pitch sign set in AxisConventions.
    EXPECT_TRUE(SameRotation(LookRotation(-kUp), QuatFromEuler({90, 0, 0})));
}

// A zero forward names no direction, so the answer is exactly identity, and the up hint has no say
// in it.
TEST(Rotation, LookRotationZeroForwardIsIdentity) {
    EXPECT_EQ(LookRotation(glm::vec3(0)), kIdentity);
    EXPECT_EQ(LookRotation(glm::vec3(0), kRight), kIdentity);
}

// The angle runs from 0 to 180 and doesn't depend on argument order, sign or scale. In the {1, 1,
// 1} row the extra turn is multiplied on the right, and its own 25 degrees is the whole
// difference.
TEST(Rotation, Angle) {
    struct Case {
        glm::quat a, b;
        float expected;
    } cases[] = {
        {kIdentity, kIdentity, 0},
        {kIdentity, AngleAxis(30, kUp), 30},
        {AngleAxis(30, kUp), kIdentity, 30},
        {AngleAxis(90, kUp), AngleAxis(-90, kUp), 180},
        {AngleAxis(350, kUp), AngleAxis(10, kUp), 20},  // the short way
        {AngleAxis(40, kRight), -AngleAxis(40, kRight), 0},
        {AngleAxis(40, kRight) * 2.0f, AngleAxis(70, kRight), 30},
        {AngleAxis(20, kRight), AngleAxis(20, kRight) * AngleAxis(25, {1, 1, 1}), 25},
        // acos(dot) would lose these entirely in float.
        {kIdentity, AngleAxis(0.01f, kForward), 0.01f},
        {AngleAxis(60, kUp), AngleAxis(60.001f, kUp), 0.001f},
    };
    for (const auto& c : cases) {
        // For 0.01 degrees the dot is about 1 - 4e-9, which rounds to 1 in float, so acos would
        // return 0. The fixed 1e-4 part is tight enough to reject that 0.
        EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-4f + 1e-5f * c.expected);
    }
}

// A negative step turns away from the target but no further than the opposite side: yaw 90 is 90
// degrees off, so backing away can use up 180 - 90 = 90 degrees and stops at -90. When both
// rotations are equal there is no direction to back away in, and nothing changes.
TEST(Rotation, RotateTowards) {
    const glm::quat yaw90 = AngleAxis(90, kUp);
    struct Case {
        glm::quat from, to;
        float maxDegrees;
        glm::quat expected;
    } cases[] = {
        {kIdentity, yaw90, 30, AngleAxis(30, kUp)},
        {kIdentity, yaw90, 90, yaw90},
        {kIdentity, yaw90, 500, yaw90},
        {kIdentity, yaw90, 0, kIdentity},
        {kIdentity, AngleAxis(270, kUp), 30, AngleAxis(-30, kUp)},  // short way round
        {kIdentity, -yaw90, 30, AngleAxis(30, kUp)},
        {kIdentity, yaw90, -30, AngleAxis(-30, kUp)},  // negative backs away...
        {kIdentity, yaw90, -500, AngleAxis(-90, kUp)},  // ...until facing the other way
        {kIdentity, kIdentity, -10, kIdentity},
        {AngleAxis(10, kRight), AngleAxis(50, kRight), 15, AngleAxis(25, kRight)},
    };
    for (const auto& c : cases) {
        glm::quat got = RotateTowards(c.from, c.to, c.maxDegrees);
        EXPECT_TRUE(SameRotation(got, c.expected)) << "max " << c.maxDegrees;
        // Needed besides SameRotation, which normalizes and so can't see a wrong length.
        EXPECT_NEAR(glm::length(got), 1.0f, 1e-5f);
    }
}

TEST(Rotation, RotateTowardsArrivesExactly) {
    glm::quat from = QuatFromEuler({10, 20, 30});
    const glm::quat to = QuatFromEuler({-40, 170, 5});
    float total = Angle(from, to);
    int steps = 0;
    // This != compares components, so the last step has to return the target itself and not its
    // negation or a close neighbour. The 1000 cap ends the loop if that never happens.
    while (from != to && steps < 1000) {
        glm::quat next = RotateTowards(from, to, 7.0f);
        ASSERT_LE(Angle(from, next), 7.0f + 1e-3f);
        from = next;
        ++steps;
    }
    EXPECT_EQ(from, to);
    // Full steps of 7 degrees and one shorter last step: any loss along the way would show up as
    // an extra step.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
}

// The step is measured along the line and not per axis: {3, 4, 0} is 5 away, so a step of 1 gives
// {0.6, 0.8, 0}. If current equals target there is no direction, and even a step of -1 stays put.
TEST(Rotation, MoveTowardsVector) {
    struct Case {
        glm::vec3 current, target;
        float maxDistance;
        glm::vec3 expected;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 50, {3, 4, 0}},
        {{1, 2, 3}, {1, 2, 3}, 1, {1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3}, -1, {1, 2, 3}},
        {{0, 0, 0}, {0, 0, 10}, 0, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 10}, -2, {0, 0, -2}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(VecNear(MoveTowards(c.current, c.target, c.maxDistance), c.expected))
            << "max " << c.maxDistance;
    }
    // Reaching the target returns it exactly, so == checks in game code succeed.
    glm::vec3 p(0.1f, 0.2f, 0.3f);
    const glm::vec3 target(7.7f, -3.3f, 1.1f);
    // The gap is about 8.4, so 23 steps of 0.37 suffice and the limit of 100 is just a guard.
    for (int i = 0; i < 100 && p != target; ++i) p = MoveTowards(p, target, 0.37f);
    EXPECT_EQ(p, target);
}

}  // namespace
