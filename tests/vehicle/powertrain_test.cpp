// The engine and automatic gearbox on their own, fed wheel speeds by hand.
#include <gtest/gtest.h>

#include "packages/vehicle_physics/powertrain.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"

namespace {

using vehicle_physics::EngineConfig;
using vehicle_physics::GearboxConfig;
using vehicle_physics::Powertrain;

constexpr float kDt = 0.02f;

// Runs the powertrain with the wheels held at one speed (rolling, no slip) for `seconds`.
Powertrain::Output Hold(Powertrain& p, float throttle, float wheelRpm, float seconds, bool reverse = false) {
    Powertrain::Output out;
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) out = p.Step(kDt, throttle, reverse, wheelRpm, wheelRpm);
    return out;
}

struct PowertrainTest : ::testing::Test {
    EngineConfig engine;
    GearboxConfig box;
    Powertrain MakePowertrain() const { return Powertrain(engine, box); }
};

TEST_F(PowertrainTest, StandingStillTheConverterRevsToStallAndMultipliesTorque) {
    Powertrain p = MakePowertrain();
    Powertrain::Output out = Hold(p, 1.0f, 0.0f, 2.0f);
    EXPECT_NEAR(p.rpm(), box.stallRpm, 1.0f);
    EXPECT_EQ(p.gear(), 1);
    float direct = engine.TorqueAt(box.stallRpm) * box.forwardRatios[0] * box.finalDrive * box.efficiency;
    EXPECT_NEAR(out.driveTorque, direct * box.stallTorqueRatio, direct * 0.01f);
    // Off the throttle it settles back to idle.
    Hold(p, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(p.rpm(), engine.idleRpm, 1.0f);
}

TEST_F(PowertrainTest, OnceTheWheelsTurnItFasterTheEngineIsLockedToThem) {
    Powertrain p = MakePowertrain();
    float wheel = 3500.0f / (box.forwardRatios[0] * box.finalDrive);
    Powertrain::Output out = Hold(p, 1.0f, wheel, 1.0f);
    EXPECT_EQ(p.gear(), 1);
    EXPECT_NEAR(p.rpm(), 3500.0f, 1.0f);
    // No multiplication once coupled: just the engine through the gears.
    EXPECT_NEAR(out.driveTorque, engine.TorqueAt(3500.0f) * box.forwardRatios[0] * box.finalDrive * box.efficiency,
                1.0f);
}

TEST_F(PowertrainTest, ShiftsUpAsTheRoadSpeedRisesAndDownAsItFalls) {
    Powertrain p = MakePowertrain();
    const int top = static_cast<int>(box.forwardRatios.size());
    int last = p.gear();
    // Speed up steadily, as a car would, from a standstill to beyond what the top gear needs.
    float finalWheel = engine.maxRpm * 0.95f / (box.forwardRatios.back() * box.finalDrive);
    for (int i = 0; i <= 2000; ++i) {
        float wheel = finalWheel * static_cast<float>(i) / 2000.0f;
        p.Step(kDt, 1.0f, false, wheel, wheel);
        EXPECT_GE(p.gear(), last);  // never back down while speeding up
        EXPECT_LE(p.gear(), last + 1);
        last = p.gear();
        EXPECT_LE(p.rpm(), engine.maxRpm);
    }
    EXPECT_EQ(p.gear(), top);
    for (int i = 2000; i >= 0; --i) {
        float wheel = finalWheel * static_cast<float>(i) / 2000.0f;
        p.Step(kDt, 0.0f, false, wheel, wheel);
        EXPECT_LE(p.gear(), last);
        last = p.gear();
    }
    EXPECT_EQ(p.gear(), 1);
}

TEST_F(PowertrainTest, SpinningWheelsDoNotMakeItShift) {
    Powertrain p = MakePowertrain();
    // The wheels spin far past the upshift point while the vehicle barely moves.
    float spinning = 2.0f * box.upshiftRpm / (box.forwardRatios[0] * box.finalDrive);
    for (int i = 0; i < 200; ++i) p.Step(kDt, 1.0f, false, spinning, 10.0f);
    EXPECT_EQ(p.gear(), 1);
    EXPECT_FALSE(p.shifting());
}

TEST_F(PowertrainTest, TheLimiterCutsTheFuelAtMaximumRpm) {
    box.forwardRatios = {3.0f};  // one gear: nowhere to shift to
    Powertrain p = MakePowertrain();
    float atLimit = engine.maxRpm / (3.0f * box.finalDrive);
    EXPECT_EQ(Hold(p, 1.0f, atLimit * 1.05f, 0.5f).driveTorque, 0.0f);
    EXPECT_LE(p.rpm(), engine.maxRpm);
    EXPECT_GT(Hold(p, 1.0f, atLimit * 0.9f, 0.5f).driveTorque, 0.0f);
}

TEST_F(PowertrainTest, ReverseDrivesBackwards) {
    Powertrain p = MakePowertrain();
    Powertrain::Output out = Hold(p, 1.0f, 0.0f, 1.0f, true);
    EXPECT_EQ(p.gear(), -1);
    EXPECT_LT(out.driveTorque, 0.0f);
    // Rolling backwards in reverse turns the engine just as rolling forwards does in first.
    float wheel = -3000.0f / (box.reverseRatio * box.finalDrive);
    Hold(p, 1.0f, wheel, 1.0f, true);
    EXPECT_NEAR(p.rpm(), 3000.0f, 1.0f);
    Hold(p, 1.0f, 0.0f, 1.0f, false);
    EXPECT_EQ(p.gear(), 1);
}

TEST_F(PowertrainTest, MoreMaximumTorqueScalesTheWholeCurve) {
    for (float rpm : {1500.0f, 3000.0f, 4200.0f, 5500.0f}) {
        SCOPED_TRACE(rpm);
        Powertrain weak = MakePowertrain(), strong = MakePowertrain();
        strong.engine().maxTorque = 250.0f;
        weak.engine().maxTorque = 190.0f;
        float wheel = rpm / (box.forwardRatios[0] * box.finalDrive);
        float a = Hold(weak, 1.0f, wheel, 0.5f).driveTorque, b = Hold(strong, 1.0f, wheel, 0.5f).driveTorque;
        EXPECT_NEAR(b / a, 250.0f / 190.0f, 1e-3f);
    }
}

TEST_F(PowertrainTest, OffTheThrottleTheEngineBrakesHarderTheFasterItTurns) {
    Powertrain p = MakePowertrain();
    float low = Hold(p, 0.0f, 1500.0f / (box.forwardRatios[0] * box.finalDrive), 1.0f).engineBrake;
    float high = Hold(p, 0.0f, 4500.0f / (box.forwardRatios[0] * box.finalDrive), 0.2f).engineBrake;
    EXPECT_GT(low, 0.0f);
    EXPECT_GT(high, low);
    EXPECT_EQ(Hold(p, 1.0f, 0.0f, 0.2f).engineBrake, 0.0f);
}

TEST(TorqueCurveTest, EveryPresetPeaksAtItsMaximumTorqueAndStaysPositive) {
    for (int i = 0; i < vehicle_physics::kPresetCount; ++i) {
        const EngineConfig& e = vehicle_physics::PresetConfig(i).engine;
        SCOPED_TRACE(vehicle_physics::PresetConfig(i).name);
        float peak = 0.0f;
        for (float rpm = e.idleRpm; rpm <= e.maxRpm; rpm += 50.0f) {
            EXPECT_GT(e.TorqueAt(rpm), 0.0f);
            peak = std::max(peak, e.TorqueAt(rpm));
        }
        EXPECT_NEAR(peak, e.maxTorque, 0.5f);
        EXPECT_NEAR(e.maxTorque, 190.0f, 1e-3f);  // what the play screen starts every vehicle with
    }
}

}  // namespace
