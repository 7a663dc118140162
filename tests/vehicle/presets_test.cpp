// Every preset against what a driver expects of it, each in simulated time.
#include <algorithm>
#include <cmath>

#include "engine/core/mathf.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

// Heading in degrees, measured from +z toward +x: a forward of (1, 0, 0) gives 90. It jumps from
// 180 to -180 behind the vehicle, so headings are compared through Mathf::DeltaAngle, not by plain
// subtraction.
float Yaw(const Transform& t) {
    glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Distance per minute over the circumference, in m/s and metres: 10 m/s on a 0.4 m wheel gives
// about 239 rpm.
float RollingRpm(float speed, float radius) { return speed / (2.0f * kPi * radius) * 60.0f; }

TEST_P(PresetTest, FullThrottleOnFlatGroundReachesFortyWithinSixSecondsStraightAndUpright) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    // Lets the vehicle settle on its wheels first, so that movement does not count in the start
    // position or heading.
    Seconds(1.0);
    glm::vec3 start = car->transform().position();
    float startYaw = Yaw(car->transform());
    Drive(car, 1.0f);
    float worstUp = 1.0f, fastest = 0.0f;
    // 300 frames of 0.02 s are the six seconds. Stepping singly catches the worst lean and top
    // speed even if they last one frame.
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        worstUp = std::min(worstUp, car->transform().up().y);
        fastest = std::max(fastest, GroundKmh(car));
    }
    EXPECT_GE(fastest, 40.0f);
    glm::vec3 moved = car->transform().position() - start;
    EXPECT_GT(moved.z, 30.0f);
    EXPECT_LT(std::abs(moved.x), 0.2f);
    EXPECT_LT(std::abs(Mathf::DeltaAngle(startYaw, Yaw(car->transform()))), 0.5f);
    // The y of the up vector is the cosine of the lean, so the smallest value seen is the largest
    // lean; 8 degrees gives about 0.990.
    EXPECT_GT(worstUp, std::cos(8.0f * Mathf::Deg2Rad));
    EXPECT_EQ(car->groundedWheels(), PresetConfig(GetParam()).wheelCount());
}

TEST_P(PresetTest, ClimbsATwentyDegreeSlopeFromRestAndStopsOnItWithTheBrake) {
    // The slope rises along +z from z = 0; the vehicle starts on it, facing uphill.
    glm::quat tilt = AngleAxis(-20.0f, {1, 0, 0});
    // The rotation is about the corner and the x axis, so the lower edge stays on z = 0 and the
    // surface climbs from there.
    Ground({-50, 0, 0}, {100, 200}, tilt);
    glm::vec3 uphill = tilt * glm::vec3(0, 0, 1);
    VehicleController* car = Spawn(GetParam(), tilt * glm::vec3(0, 0, 8), tilt);
    Drive(car, 0.0f, 0.0f, 1.0f);
    Seconds(1.0);
    glm::vec3 start = car->transform().position();
    EXPECT_LT(glm::length(car->body()->velocity()), 0.05f);

    Drive(car, 1.0f);
    Seconds(5.0);
    // Projecting onto the uphill direction counts only progress up the slope, not sideways drift.
    float climbed = glm::dot(car->transform().position() - start, uphill);
    EXPECT_GT(climbed, 10.0f);
    EXPECT_GT(glm::dot(car->body()->velocity(), uphill), 2.5f);

    Drive(car, 0.0f, 0.0f, 1.0f);
    Seconds(3.0);
    EXPECT_LT(glm::length(car->body()->velocity()), 0.05f);
    glm::vec3 stopped = car->transform().position();
    // A second position check catches slow creep: 0.05 m/s would pass the speed limit above, yet
    // cover 0.15 m in these three seconds.
    Seconds(3.0);
    EXPECT_LT(glm::distance(car->transform().position(), stopped), 0.02f);
    // The slope alone tilts the vehicle 20 degrees, so the limit has to be wider than that.
    EXPECT_TRUE(car->IsUpright(25.0f));
}

TEST_P(PresetTest, FullLockTurnAtThirtyDoesNotRollOver) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    Seconds(0.5);
    Drive(car, 1.0f);
    UntilKmh(car, 30.0f, 10.0);
    float startYaw = Yaw(car->transform());
    float worstUp = 1.0f, turned = 0.0f, lastYaw = startYaw;
    for (int i = 0; i < 300; ++i) {
        // Asking for frameTime seconds makes Cruise run exactly one frame, so lean and heading are
        // sampled every frame.
        Cruise(car, 30.0f, 1.0f, frameTime);
        worstUp = std::min(worstUp, car->transform().up().y);
        float yaw = Yaw(car->transform());
        // Small steps are summed because one difference from the start could not exceed 180. Going
        // from 170 to -170 adds 20.
        turned += Mathf::DeltaAngle(lastYaw, yaw);
        lastYaw = yaw;
    }
    // It went round to the right, on its wheels the whole way.
    EXPECT_GT(turned, 180.0f);
    EXPECT_GT(worstUp, std::cos(20.0f * Mathf::Deg2Rad));
    EXPECT_GE(car->groundedWheels(), 3);
}

TEST_P(PresetTest, WheelRpmMatchesGroundSpeedAndFollowsARadiusChange) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    // One radius for all wheels lets a single expected rpm serve every preset.
    for (const VehicleWheel& w : car->wheels()) w.collider->set_radius(0.4f);
    Seconds(1.0);
    Drive(car, 1.0f);
    UntilKmh(car, 30.0f, 10.0);
    Drive(car, 0.0f);
    Seconds(0.5);  // coasting: rolling, not driven
    float v = car->speed();
    ASSERT_GT(v, 5.0f);
    float before = 0.0f;
    for (const VehicleWheel& w : car->wheels()) {
        EXPECT_NEAR(w.collider->rpm() / RollingRpm(v, 0.4f), 1.0f, 0.05f);
        // Dividing by speed cancels what is lost while coasting between the two measurements. Each
        // wheel adds about 23.9 here and 19.1 at the larger radius.
        before += w.collider->rpm() / v;
    }

    for (const VehicleWheel& w : car->wheels()) w.collider->set_radius(0.5f);
    Seconds(1.0);
    v = car->speed();
    ASSERT_GT(v, 4.0f);
    float after = 0.0f;
    for (const VehicleWheel& w : car->wheels()) {
        EXPECT_NEAR(w.collider->rpm() / RollingRpm(v, 0.5f), 1.0f, 0.05f);
        after += w.collider->rpm() / v;
    }
    // At the same speed the bigger wheels turn 0.4 / 0.5 as fast.
    EXPECT_NEAR(after / before, 0.8f, 0.8f * 0.05f);
}

TEST_P(PresetTest, AlmostZeroTimeScaleHoldsADrivingVehicleAlmostStill) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    Seconds(0.5);
    Drive(car, 1.0f);
    Seconds(2.0);
    glm::vec3 start = car->transform().position();
    // Ten clock seconds at this scale are one millisecond of game time, about 1 cm at 10 m/s. The
    // scale is global, so the fixture's destructor also restores it if the test ends early.
    Time::set_timeScale(0.0001f);
    frameTime = 1.0 / 60.0;
    Seconds(10.0);
    EXPECT_LT(glm::distance(car->transform().position(), start), 0.01f);
    // Back at full speed it carries on where it was.
    Time::set_timeScale(1.0f);
    Seconds(0.5);
    EXPECT_GT(glm::distance(car->transform().position(), start), 1.0f);
}

TEST_P(PresetTest, LandsAJumpOnItsWheels) {
    Ground();
    // A 15 degree kicker 10 m long, 2.6 m high at its lip, then a drop.
    Ground({-4, 0, 20}, {8, 10}, AngleAxis(-15.0f, {1, 0, 0}));
    VehicleController* car = Spawn(GetParam(), {0, 0, -70});
    Seconds(0.5);
    bool flew = false;
    float lowestUp = 1.0f;
    // The lip is near z = 29.7, so the loop ends just past it; 800 frames, or 16 s, bound a run
    // that never gets there.
    for (int i = 0; i < 800 && car->transform().position().z < 32.0f; ++i) {
        Cruise(car, 50.0f, 0.0f, frameTime);
        flew = flew || car->groundedWheels() == 0;
    }
    Drive(car, 0.0f);
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // Checked in both loops, since the wheels may leave the ground before or after the
        // throttle is released.
        flew = flew || car->groundedWheels() == 0;
        lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(lowestUp, 0.5f);
    EXPECT_EQ(car->groundedWheels(), PresetConfig(GetParam()).wheelCount());
    EXPECT_TRUE(car->IsUpright(5.0f));
}

TEST_P(PresetTest, TheReversePedalBrakesToAStopThenBacksUp) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    Seconds(0.5);
    Drive(car, 1.0f);
    UntilKmh(car, 30.0f, 10.0);
    Drive(car, -1.0f);
    // Braking first: forward speed only falls, and no reverse gear while it rolls on.
    float last = car->speed();
    int frames = 0;
    // The 250-frame cap only ends the loop if the vehicle never slows; the real limit is checked
    // afterwards.
    while (car->speed() > 0.3f && frames < 250) {
        Frames(1);
        ++frames;
        EXPECT_LE(car->speed(), last + 0.01f);
        // Below 1 m/s the gearbox may already change to reverse, so the gear is not checked there.
        if (car->speed() > 1.0f) {
            EXPECT_GT(car->gear(), 0);
        }
        last = car->speed();
    }
    EXPECT_LT(frames, 150);  // from 30 km/h in under 3 s
    Seconds(4.0);
    // speed() carries a sign, unlike GroundKmh, which is a length and could not tell backwards
    // from forwards.
    EXPECT_LT(car->speed(), -2.0f);
    EXPECT_EQ(car->gear(), -1);
    // And the forward pedal brings it round again.
    Drive(car, 1.0f);
    Seconds(5.0);
    EXPECT_GT(car->speed(), 2.0f);
    EXPECT_GT(car->gear(), 0);
}

TEST_P(PresetTest, HandbrakeLocksTheRearWheelsAndStopsTheVehicle) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    Seconds(0.5);
    Drive(car, 1.0f);
    UntilKmh(car, 40.0f, 10.0);
    Drive(car, 1.0f, 0.0f, 0.0f, true);  // the throttle stays down: the handbrake declutches
    Seconds(0.3);
    for (const VehicleWheel& w : car->wheels())
        if (w.handbrake) {
            EXPECT_NEAR(w.collider->rpm(), 0.0f, 1.0f);
        }
    Seconds(6.0);
    // GroundKmh includes sideways motion, so a vehicle still sliding broadside fails too.
    EXPECT_LT(GroundKmh(car), 0.5f);
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeedAndTheInnerWheelTurnsTighter) {
    Ground();
    VehicleController* car = Spawn(2);
    Seconds(0.5);
    Drive(car, 0.0f, 1.0f);  // full lock to the right, standing still
    Seconds(1.0);
    const VehicleWheel& left = car->wheels()[0];
    // In a right turn this is the inner wheel, so it needs the larger angle.
    const VehicleWheel& right = car->wheels()[1];
    float innerStill = right.collider->steerAngle(), outerStill = left.collider->steerAngle();
    EXPECT_NEAR(car->steerAngle(), car->config().maxSteerAngle, 0.01f);
    EXPECT_GT(innerStill, outerStill);
    EXPECT_GT(outerStill, 0.0f);
    // Straight ahead up to speed, then full lock again.
    Drive(car, 1.0f);
    UntilKmh(car, 90.0f, 20.0);
    Drive(car, 0.0f, 1.0f);
    // Half a second for the steering to move, short enough that the vehicle is still going fast.
    Frames(25);
    EXPECT_LT(car->steerAngle(), 0.6f * car->config().maxSteerAngle);
    EXPECT_LT(right.collider->steerAngle(), innerStill);
    EXPECT_TRUE(car->IsUpright(20.0f));
}

// The steering eases to the input at a pace set by the speed, whoever steers:
// standing still full lock comes at once; at 80 km/h a flick of a key turns
// the wheels a little and a tenth of a second's hold less than half way.
TEST_F(VehicleTest, SteeringEasesInAtAPaceSetByTheSpeedForEverySource) {
    Ground();
    VehicleController* car = Spawn(0);
    Seconds(0.5);
    Drive(car, 0.0f, 1.0f);
    Frames(12);  // a quarter of a second
    EXPECT_NEAR(car->steerAngle(), car->MaxSteerAngle(0.0f), 0.01f);
    Drive(car, 0.0f, 0.0f);
    Seconds(0.5);
    EXPECT_EQ(car->steerAngle(), 0.0f);

    // Up to 80 km/h straight, then the same flick by the keys and by a script.
    Drive(car, 1.0f);
    UntilKmh(car, 80.0f, 20.0);
    // A key is read in the frame's updates, after its physics steps: held for
    // `steps` frames it steers the next `steps` steps, as a script's input at once does.
    auto flick = [&](bool keys, int steps) {
        if (keys) {
            car->inputSource = InputSource::Player;
            InputFeed::KeyDown(world, KeyCode::UpArrow);
            InputFeed::KeyDown(world, KeyCode::RightArrow);
            Frames(steps);
            InputFeed::KeyUp(world, KeyCode::RightArrow);
            InputFeed::KeyUp(world, KeyCode::UpArrow);
        } else {
            Drive(car, 1.0f, 1.0f);
        }
        Frames(keys ? 1 : steps);
        float share = car->steerAngle() / car->MaxSteerAngle(car->speed());
        car->inputSource = InputSource::External;
        Drive(car, 1.0f);
        Seconds(1.0);  // back to straight
        return share;
    };
    const float keys = flick(true, 1), script = flick(false, 1);
    EXPECT_GT(keys, 0.0f);
    EXPECT_LT(keys, 0.05f);
    EXPECT_NEAR(script, keys, 0.01f);
    EXPECT_LT(flick(false, 5), 0.5f);
    EXPECT_TRUE(car->IsUpright(10.0f));
}

// Traction control keeps the drive off tyres that slide sideways, where power
// would spin the vehicle round; gripping, they get it all again.
TEST_F(VehicleTest, TractionControlTakesTheDriveOffTyresSlidingSideways) {
    Ground();
    VehicleController* car = Spawn(2);
    Seconds(0.5);
    Drive(car, 1.0f);
    Frames(3);
    auto drive = [&] {
        float sum = 0.0f;
        for (const VehicleWheel& w : car->wheels()) sum += std::abs(w.collider->motorTorque());
        return sum;
    };
    const float gripping = drive();
    ASSERT_GT(gripping, 100.0f);
    car->body()->set_velocity({6.0f, 0.0f, 1.0f});  // sliding sideways, barely rolling
    Frames(2);
    EXPECT_LT(drive(), 0.1f * gripping);
    car->body()->set_velocity({0.0f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_GT(drive(), 0.9f * gripping);
}

TEST_F(VehicleTest, SetsItselfBackOnItsWheelsWhenLeftOnItsRoof) {
    // A delay of zero turns the self-righting off, so the second pass expects it to stay on its
    // roof.
    for (float delay : {3.0f, 0.0f}) {
        SCOPED_TRACE(delay);
        Ground();
        VehicleController* car = Spawn(2, {0, 2.5f, 0}, AngleAxis(180.0f, {0, 0, 1}));
        car->autoFlipDelay = delay;
        Seconds(2.0);  // fallen onto its roof, lying there
        EXPECT_LT(car->transform().up().y, -0.9f);
        Seconds(4.0);
        if (delay > 0.0f) {
            EXPECT_TRUE(car->IsUpright(5.0f));
            EXPECT_EQ(car->groundedWheels(), 4);
        } else {
            EXPECT_LT(car->transform().up().y, -0.9f);
        }
        // Both passes share one world; without this the second would spawn into the first one's
        // ground and vehicle.
        world.Clear();
    }
}

// Range leaves out its end, so each PresetTest case runs for indices 0 to kPresetCount - 1.
// Googletest needs the generated names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::Range(0, kPresetCount), PresetName);

}  // namespace
}  // namespace vehicletest
