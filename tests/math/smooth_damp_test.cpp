/*
 * Checks the damped follow functions for scalars, angles and vectors: they must settle without
 * overshoot, respect the speed limit and leave a paused frame alone. The velocity is passed by
 * reference and carries the motion from one call to the next, so each simulated run keeps its own
 * variable and feeds it back unchanged. Most tests simulate many frames and check each step,
 * because a bad frame could be hidden by a good end position.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/mathf.hpp"

namespace {

using namespace engine;

// One run from rest: start and target positions, the smoothing time and the fixed frame length,
// both in seconds.
struct SettleCase {
    float start, target, smoothTime, dt;
};

// Includes frames that are long against the smoothing time, such as dt 0.25 with smoothTime 0.1,
// where a plain integration step could overshoot.
const SettleCase kSettleCases[] = {
    {0, 10, 0.3f, 1.0f / 60},   {10, 0, 0.3f, 1.0f / 60},   {-5, 5, 1.0f, 1.0f / 30},
    {100, 100.5f, 0.05f, 1.0f / 60}, {0, 1000, 2.0f, 0.5f}, {3, -3, 0.1f, 0.25f},
    {0, 1, 0.0f, 1.0f / 60},  // smoothTime 0 still behaves (it is floored internally)
    {0, 1, -1.0f, 1.0f / 60},
};

TEST(SmoothDamp, SettlesWithoutOvershoot) {
    for (const auto& c : kSettleCases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " smooth "
                                        << c.smoothTime << " dt " << c.dt);
        // Multiplying by dir turns falling runs into rising ones, so the same two assertions serve
        // both directions.
        float dir = c.target > c.start ? 1.0f : -1.0f;
        float x = c.start, v = 0.0f;
        // Twelve smoothing times plus ten frames. The floor matters for smoothTime -1: 12 * -1
        // would make the duration negative and the loop would never run.
        float seconds = 12.0f * std::max(c.smoothTime, 0.0001f) + 10.0f * c.dt;
        for (float t = 0; t < seconds; t += c.dt) {
            float next = Mathf::SmoothDamp(x, c.target, v, c.smoothTime, Mathf::Infinity, c.dt);
            ASSERT_TRUE(std::isfinite(next));
            ASSERT_GE((next - x) * dir, 0.0f) << "moved away from the target at t=" << t;
            ASSERT_LE((next - c.target) * dir, 0.0f) << "passed the target at t=" << t;
            x = next;
        }
        // The allowed rest is 0.1% of the distance, so 0 to 10 must end within 0.01.
        EXPECT_NEAR(x, c.target, 1e-3f * std::fabs(c.target - c.start));
    }
}

TEST(SmoothDamp, IncomingVelocityIsStoppedAtTheTarget) {
    // Arriving fast must not fling past; it stops dead on the target.
    float v = 1000.0f;
    // At 1000 units per second, one frame of 1/60 s would cover about 16.7 units, with the target
    // just 1 away. The velocity must drop to 0 as well, or the next call would start with the old
    // speed.
    float x = Mathf::SmoothDamp(0.0f, 1.0f, v, 0.3f, Mathf::Infinity, 1.0f / 60);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(v, 0.0f);

    glm::vec3 vv(0.0f, 0.0f, -1000.0f);
    glm::vec3 p = Mathf::SmoothDamp({0, 0, 0}, {0, 0, -1}, vv, 0.3f, Mathf::Infinity, 1.0f / 60);
    EXPECT_EQ(p, glm::vec3(0, 0, -1));
    EXPECT_EQ(vv, glm::vec3(0.0f));
}

TEST(SmoothDamp, StaysUnderMaxSpeed) {
    const float dts[] = {1.0f / 120, 1.0f / 60, 0.1f, 0.3f};
    for (float dt : dts) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        float x = 0.0f, v = 0.0f, fastest = 0.0f;
        // In 20 seconds at speed 5 the value gets to about 100, far from the target at 1000, so
        // the limit stays in force for the whole run.
        for (float t = 0; t < 20.0f; t += dt) {
            float next = Mathf::SmoothDamp(x, 1000.0f, v, 0.5f, 5.0f, dt);
            // Speed is measured from the distance actually covered, not read from v, so the limit
            // applies to what a player would see.
            fastest = std::max(fastest, (next - x) / dt);
            x = next;
        }
        EXPECT_LE(fastest, 5.0f * 1.001f);
        // It should actually use the allowance, not crawl.
        EXPECT_GT(fastest, 5.0f * 0.6f);
        EXPECT_GT(x, 5.0f * 20.0f * 0.6f);
    }
}

// A velocity derived from distance / dt would be 0 / 0 at rest with dt 0. Position and velocity
// must both come back bit-exact, so motion resumes after a pause as if nothing had happened.
TEST(SmoothDamp, PausedOrBackwardsFrameChangesNothing) {
    struct Case {
        float current, target, velocity, maxSpeed, dt;
    } cases[] = {
        {0, 10, 0, Mathf::Infinity, 0},
        {4, 4, 0, Mathf::Infinity, 0},  // at rest on the target, where a NaN velocity lurks
        {0, 1000, 3, 1, 0},             // far enough that the speed clamp kicks in
        {0, 10, 2, Mathf::Infinity, -1.0f / 60},
        {4, 4, 0, Mathf::Infinity, -1.0f / 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " dt " << c.dt);
        float v = c.velocity;
        float x = Mathf::SmoothDamp(c.current, c.target, v, 0.3f, c.maxSpeed, c.dt);
        EXPECT_EQ(x, c.current);
        EXPECT_EQ(v, c.velocity);

        // Each variant gets a fresh copy of the velocity, since the call may write to it.
        float av = c.velocity;
        float a = Mathf::SmoothDampAngle(c.current, c.target, av, 0.3f, c.maxSpeed, c.dt);
        EXPECT_EQ(a, c.current);
        EXPECT_EQ(av, c.velocity);

        // The one-argument constructor copies the number to all three components.
        glm::vec3 vv(c.velocity);
        glm::vec3 p = Mathf::SmoothDamp(glm::vec3(c.current), glm::vec3(c.target), vv, 0.3f,
                                        c.maxSpeed, c.dt);
        EXPECT_EQ(p, glm::vec3(c.current));
        EXPECT_EQ(vv, glm::vec3(c.velocity));
    }
}

// The angle isn't wrapped on the way: 350 to 10 ends near 370, and 720 to 30 climbs to 750. The
// end is therefore checked against start + shortDelta, then modulo a full turn against the target.
TEST(SmoothDampAngle, GoesTheShortWayRound) {
    struct Case {
        float start, target;
    } cases[] = {{350, 10}, {10, 350}, {0, 270}, {-170, 170}, {720, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        float shortDelta = Mathf::DeltaAngle(c.start, c.target);
        float dir = shortDelta > 0 ? 1.0f : -1.0f;
        float a = c.start, v = 0.0f;
        // 300 frames of 1/60 s are 5 seconds, or 25 smoothing times, ample to settle.
        for (int i = 0; i < 300; ++i) {
            float next = Mathf::SmoothDampAngle(a, c.target, v, 0.2f, Mathf::Infinity, 1.0f / 60);
            ASSERT_GE((next - a) * dir, 0.0f) << "step " << i;
            a = next;
        }
        EXPECT_NEAR(a, c.start + shortDelta, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(a, c.target), 0.0f, 1e-2f);
    }
}

TEST(SmoothDampVector, SettlesAlongTheLine) {
    struct Case {
        glm::vec3 start, target;
        float smoothTime, dt;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 0.3f, 1.0f / 60},
        {{10, -2, 5}, {-1, 7, 0}, 1.0f, 1.0f / 30},
        {{1, 1, 1}, {1, 1, 1.001f}, 0.05f, 1.0f / 60},
        {{0, 0, 0}, {0, 100, 0}, 0.5f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "smooth " << c.smoothTime << " dt " << c.dt);
        glm::vec3 p = c.start, v(0.0f);
        float total = glm::length(c.target - c.start);
        float dist = total;
        for (float t = 0; t < 12.0f * c.smoothTime + 10.0f * c.dt; t += c.dt) {
            p = Mathf::SmoothDamp(p, c.target, v, c.smoothTime, Mathf::Infinity, c.dt);
            float d = glm::length(c.target - p);
            // The distance may not grow from one frame to the next, apart from rounding that
            // scales with the length of the path.
            ASSERT_LE(d, dist + 1e-5f * total);
            // Started from rest, so it stays on the segment from start to target.
            glm::vec3 dirToTarget = c.target - c.start;
            // A negative dot means the point has passed the target. The dot grows with the square
            // of the distance, so the tolerance does too.
            ASSERT_GE(glm::dot(c.target - p, dirToTarget), -1e-6f * total * total);
            dist = d;
        }
        EXPECT_LE(dist, 1e-3f * total);
    }
}

TEST(SmoothDampVector, MaxSpeedLimitsLength) {
    glm::vec3 p(0.0f), v(0.0f);
    const glm::vec3 target(300, 400, 0);
    const float dt = 1.0f / 60;
    float fastest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        glm::vec3 next = Mathf::SmoothDamp(p, target, v, 0.5f, 5.0f, dt);
        fastest = std::max(fastest, glm::length(next - p) / dt);
        p = next;
    }
    EXPECT_LE(fastest, 5.0f * 1.001f);
    EXPECT_GT(fastest, 5.0f * 0.6f);
    // Heading straight for the target the whole way.
    EXPECT_NEAR(glm::dot(glm::normalize(p), glm::vec3(0.6f, 0.8f, 0.0f)), 1.0f, 1e-5f);
}

}  // namespace
