#include "packages/vehicle_physics/powertrain.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vehicle_physics {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// After a shift the box holds the gear a moment, so it never hunts.
constexpr float kHoldAfterShift = 0.6f;
// How fast the engine follows its target speed when the converter slips, per second.
constexpr float kRevResponse = 8.0f;

}  // namespace

// ---------------------------------------------------------------- config helpers

float EngineConfig::CurveAt(float rpm) const {
    const auto& c = torqueCurve;
    if (c.empty()) return 1.0f;
    if (rpm <= c.front().first) return c.front().second;
    for (std::size_t i = 1; i < c.size(); ++i)
        if (rpm <= c[i].first) {
            float t = (rpm - c[i - 1].first) / std::max(c[i].first - c[i - 1].first, 1e-3f);
            return c[i - 1].second + (c[i].second - c[i - 1].second) * t;
        }
    return c.back().second;
}

float VehicleConfig::SpringRate() const {
    float corner = mass / static_cast<float>(std::max(wheelCount(), 1));
    float w = kTwoPi * springFrequency;
    return corner * w * w;
}

float VehicleConfig::DamperRate() const {
    float corner = mass / static_cast<float>(std::max(wheelCount(), 1));
    return dampingRatio * 2.0f * std::sqrt(SpringRate() * corner);
}

float VehicleConfig::RestHeight() const {
    float corner = mass / static_cast<float>(std::max(wheelCount(), 1));
    float compression = suspensionTarget * suspensionDistance + corner * 9.81f / SpringRate();
    float travel = std::max(suspensionDistance - compression, 0.0f);
    return wheelRadius + travel - mountY;
}

// ---------------------------------------------------------------- powertrain

void Powertrain::Reset() {
    rpm_ = engine_.idleRpm;
    gear_ = 1;
    shiftLeft_ = 0.0f;
    sinceShift_ = kHoldAfterShift;
}

float Powertrain::ratio() const {
    const auto& g = gearbox_.forwardRatios;
    float r = gear_ < 0 ? -gearbox_.reverseRatio
                        : (g.empty() ? 1.0f : g[static_cast<std::size_t>(std::clamp(gear_, 1, static_cast<int>(g.size())) - 1)]);
    return r * gearbox_.finalDrive;
}

float Powertrain::CoupledRpm(float wheelRpm) const { return wheelRpm * ratio(); }

void Powertrain::ShiftTo(int gear) {
    if (gear == gear_) return;
    gear_ = gear;
    shiftLeft_ = gearbox_.shiftTime;
    sinceShift_ = 0.0f;
}

Powertrain::Output Powertrain::Step(float dt, float throttle, bool reverse, float wheelRpm, float roadRpm) {
    throttle = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    const int top = std::max(static_cast<int>(gearbox_.forwardRatios.size()), 1);
    if (reverse && gear_ > 0) ShiftTo(-1);
    if (!reverse && gear_ < 0) ShiftTo(1);

    shiftLeft_ = std::max(shiftLeft_ - dt, 0.0f);
    sinceShift_ += dt;

    // Engine speed the wheels ask for; wheels turning against the gear ask for none.
    float coupled = std::max(CoupledRpm(wheelRpm), 0.0f);

    if (gear_ > 0 && !shifting() && sinceShift_ >= kHoldAfterShift) {
        float road = std::max(CoupledRpm(roadRpm), 0.0f);
        if (road > gearbox_.upshiftRpm && gear_ < top)
            ShiftTo(gear_ + 1);
        else if (road < gearbox_.downshiftRpm && gear_ > 1)
            ShiftTo(gear_ - 1);
        coupled = std::max(CoupledRpm(wheelRpm), 0.0f);
    }

    // The converter lets the engine run ahead of the wheels up to the stall
    // speed; once the wheels turn it faster it is locked to them.
    float idle = engine_.idleRpm;
    float freeRpm = shifting() ? idle + throttle * (engine_.maxRpm - idle) * 0.5f
                               : idle + throttle * (std::max(gearbox_.stallRpm, idle) - idle);
    float target = shifting() ? freeRpm : std::max(coupled, freeRpm);
    if (target > rpm_ && !shifting() && coupled >= freeRpm)
        rpm_ = target;  // locked to the wheels: no lag
    else
        rpm_ += (target - rpm_) * std::min(1.0f, kRevResponse * dt);
    rpm_ = std::clamp(rpm_, idle, engine_.maxRpm);

    Output out;
    if (shifting()) return out;
    const float r = ratio();
    const float drive = std::abs(r) * gearbox_.efficiency;
    if (throttle > 0.0f) {
        // Past the limiter the fuel is cut.
        float torque = coupled >= engine_.maxRpm ? 0.0f : engine_.TorqueAt(rpm_) * throttle;
        float slip = rpm_ > 0.0f ? std::clamp(1.0f - coupled / rpm_, 0.0f, 1.0f) : 0.0f;
        float multiply = 1.0f + (std::max(gearbox_.stallTorqueRatio, 1.0f) - 1.0f) * slip;
        out.driveTorque = std::copysign(torque * multiply * drive, r);
    } else {
        float share = std::clamp((rpm_ - idle) / std::max(engine_.maxRpm - idle, 1.0f), 0.0f, 1.0f);
        out.engineBrake = engine_.frictionShare * engine_.maxTorque * share * drive;
    }
    return out;
}

}  // namespace vehicle_physics
