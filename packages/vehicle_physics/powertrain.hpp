#pragma once
// Engine, torque converter and automatic gearbox, stepped with the physics.
// Plain arithmetic on what the wheels report, so it can be tried without them.
#include "packages/vehicle_physics/vehicle_config.hpp"

namespace vehicle_physics {

class Powertrain {
public:
    struct Output {
        float driveTorque = 0.0f;  // N m at the driven wheels together; negative drives backwards
        float engineBrake = 0.0f;  // N m at the driven wheels together, against their spin
    };

    Powertrain() = default;
    Powertrain(const EngineConfig& engine, const GearboxConfig& gearbox) : engine_(engine), gearbox_(gearbox) {
        Reset();
    }

    EngineConfig& engine() { return engine_; }
    const EngineConfig& engine() const { return engine_; }
    const GearboxConfig& gearbox() const { return gearbox_; }

    // Into first gear, engine at idle.
    void Reset();
    // throttle 0..1; reverse picks the reverse gear (a standstill is the
    // caller's to wait for); wheelRpm: the driven wheels' mean, positive
    // rolling forward; roadRpm: what they would turn at rolling without
    // slip at the vehicle's speed, which the gear choice goes by, so
    // spinning wheels do not make it shift up and down.
    Output Step(float dt, float throttle, bool reverse, float wheelRpm, float roadRpm);

    float rpm() const { return rpm_; }
    // -1 reverse, 1.. forward gears.
    int gear() const { return gear_; }
    bool shifting() const { return shiftLeft_ > 0.0f; }
    // Total ratio from the engine to the wheels in the current gear, signed.
    float ratio() const;
    // Engine rpm the wheels alone would turn it at (no converter slip).
    float CoupledRpm(float wheelRpm) const;

private:
    void ShiftTo(int gear);

    EngineConfig engine_;
    GearboxConfig gearbox_;
    float rpm_ = 0.0f;
    int gear_ = 1;
    float shiftLeft_ = 0.0f;
    float sinceShift_ = 0.0f;
};

}  // namespace vehicle_physics
