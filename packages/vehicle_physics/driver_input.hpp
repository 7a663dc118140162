#pragma once
// What a driver asks of a vehicle, as plain numbers. Whoever drives writes it
// (the player's devices, a script, an autopilot); the vehicle reads only this,
// so every source drives exactly the same way.
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace vehicle_physics {

struct DriverInput {
    float steer = 0.0f;     // -1 full left .. 1 full right
    // -1 .. 1. Forward pedal when positive. Negative is the brake-and-reverse
    // pedal: it brakes while the vehicle rolls forward and, once it has
    // (nearly) stopped, drives it backwards. Positive brakes a reversing one.
    float throttle = 0.0f;
    float brake = 0.0f;     // 0 .. 1, the plain brake: never reverses
    bool handbrake = false; // locks the handbrake wheels and declutches

    // Each value within its range (NaN as zero).
    DriverInput Clamped() const;
};

// The sources, each read as it is this frame.
// The arrows, or VehicleSettings' drive keys (WASD where they are and space,
// unless the player moved them); steering keys scaled by keySteer.
DriverInput ReadKeyboard();
// The game controllers (every one plugged in): left stick steers, right trigger drives, left
// trigger brakes and reverses, the south button (A) is the handbrake. Only
// real game controllers count: a laptop's accelerometer, which some systems
// offer as a joystick, never drives.
DriverInput ReadGamepad();
// The on-screen controls of the chosen scheme that are shown right now.
DriverInput ReadMobile(MobileInputType type);
// Steer from the device's sideways lean, with the dead zone and sensitivity of VehicleSettings.
float TiltSteer(float sidewaysG);

// Several sources at once: per axis the one pushed furthest wins; the
// strongest brake counts, and any source can pull the handbrake.
DriverInput Combine(const DriverInput& a, const DriverInput& b);
// Keyboard, gamepad and the chosen mobile scheme together: the player.
DriverInput ReadPlayerInput();

}  // namespace vehicle_physics
