/*
 * Turns the keyboard, the gamepad and the on-screen controls or tilt into one DriverInput each,
 * then merges these into what the player asks for. Every reader starts from a resting input and
 * polls its device afresh, so nothing carries over between calls. Settings are read from
 * VehicleSettings::Current() at each call, so a change counts from the next read.
 */
#include "packages/vehicle_physics/driver_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"

namespace vehicle_physics {

namespace {

// The finite check comes first because std::clamp would let NaN through. An infinite value also
// becomes 0 here, not the nearer limit.
float Within(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// The one pushed further, so a resting source never cancels a busy one.
float Stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

using engine::Input::GetKey;
using engine::KeyCode;

}  // namespace

DriverInput DriverInput::Clamped() const {
    return {Within(steer, -1.0f, 1.0f), Within(throttle, -1.0f, 1.0f), Within(brake, 0.0f, 1.0f), handbrake};
}

DriverInput ReadKeyboard() {
    DriverInput in;
    const VehicleSettings::DriveKeys& keys = VehicleSettings::Current().keys;
    bool up = GetKey(KeyCode::UpArrow) || GetKey(keys.throttle);
    bool down = GetKey(KeyCode::DownArrow) || GetKey(keys.brake);
    bool left = GetKey(KeyCode::LeftArrow) || GetKey(keys.left);
    bool right = GetKey(KeyCode::RightArrow) || GetKey(keys.right);
    // Both pedals at once: the brake wins, as a driver would want.
    in.throttle = down ? -1.0f : (up ? 1.0f : 0.0f);
    // Left and right together cancel to 0. With keySteer at 0.5, a held right key gives 0.5.
    in.steer = ((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f)) * std::clamp(VehicleSettings::Current().keySteer, 0.0f, 1.0f);
    in.handbrake = GetKey(keys.handbrake);
    return in;
}

DriverInput ReadGamepad() {
    using engine::GamepadAxis;
    DriverInput in;
    if (!engine::Input::gamepadConnected()) return in;
    in.steer = engine::Input::GetGamepadAxis(GamepadAxis::LeftX);
    // The triggers subtract instead of one winning: right at 1.0 and left at 0.4 leave 0.6.
    in.throttle = engine::Input::GetGamepadAxis(GamepadAxis::RightTrigger) -
                  engine::Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
    in.handbrake = engine::Input::GetGamepadButton(engine::GamepadButton::South);
    return in.Clamped();
}

float TiltSteer(float sidewaysG) {
    float dead = std::max(VehicleSettings::Current().tiltDeadZone, 0.0f);
    float lean = std::abs(sidewaysG);
    if (!std::isfinite(lean) || lean <= dead) return 0.0f;
    // Lean is measured from the edge of the dead zone, so steering grows from 0 without a jump.
    // With a dead zone of 0.05 and a sensitivity of 2, a lean of -0.25 gives -0.4.
    return std::copysign(std::min((lean - dead) * VehicleSettings::Current().tiltSensitivity, 1.0f), sidewaysG);
}

DriverInput ReadMobile(MobileInputType type) {
    DriverInput in;
    bool left = false, right = false, gas = false, brake = false;
    for (const TouchControlButton* b : TouchControlButton::shown()) {
        if (!b->pressed()) continue;
        switch (b->control) {
            case TouchControl::SteerLeft: left = true; break;
            case TouchControl::SteerRight: right = true; break;
            case TouchControl::Throttle: gas = true; break;
            case TouchControl::Brake: brake = true; break;
            case TouchControl::Handbrake: in.handbrake = true; break;
        }
    }
    // Pedal buttons count in every scheme, while the steering buttons gathered above matter only
    // for TouchButtons.
    in.throttle = brake ? -1.0f : (gas ? 1.0f : 0.0f);
    switch (type) {
        case MobileInputType::TouchButtons:
            in.steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
            break;
        case MobileInputType::Tilt:
            in.steer = TiltSteer(engine::Input::acceleration().x);
            break;
        case MobileInputType::SteeringWheel:
            for (const SteeringWheelWidget* w : SteeringWheelWidget::shown()) in.steer = Stronger(in.steer, w->steer());
            break;
        case MobileInputType::Joystick:
            for (const JoystickWidget* j : JoystickWidget::shown()) {
                glm::vec2 v = j->value();
                in.steer = Stronger(in.steer, v.x);
                // The stick adds to the pedal buttons. A held brake button survives a stick pushed
                // fully forward, since Stronger keeps its first value on a tie.
                in.throttle = Stronger(in.throttle, v.y);
            }
            break;
    }
    return in.Clamped();
}

// On equal and opposite pushes the first argument wins, so argument order matters: in
// ReadPlayerInput the keyboard goes before the gamepad, and both before the mobile controls.
DriverInput Combine(const DriverInput& a, const DriverInput& b) {
    DriverInput out;
    out.steer = Stronger(a.steer, b.steer);
    out.throttle = Stronger(a.throttle, b.throttle);
    out.brake = std::max(a.brake, b.brake);
    out.handbrake = a.handbrake || b.handbrake;
    return out.Clamped();
}

DriverInput ReadPlayerInput() {
    return Combine(Combine(ReadKeyboard(), ReadGamepad()), ReadMobile(VehicleSettings::Current().mobileInputType));
}

}  // namespace vehicle_physics
