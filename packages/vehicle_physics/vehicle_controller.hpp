#pragma once
// The vehicle itself: turns a DriverInput into torque, brakes and steering on
// its wheel colliders, and keeps the body steady over rough ground.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "packages/vehicle_physics/driver_input.hpp"
#include "packages/vehicle_physics/engine_audio.hpp"
#include "packages/vehicle_physics/powertrain.hpp"
#include "packages/vehicle_physics/vehicle_config.hpp"

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace vehicle_physics {

// Who writes the controller's input.
enum class InputSource {
    Player,    // the player's devices, read every frame while this is the active player vehicle
    External,  // whoever holds the vehicle (a script, an autopilot) writes `input` and it stays as written
};

struct VehicleWheel {
    engine::Ref<engine::WheelCollider> collider;
    engine::Ref<engine::GameObject> model;  // drawn where the collider says; may be empty
    int axle = 0;
    int side = -1;  // -1 left, 1 right
    bool steers = false;
    bool drives = false;
    bool handbrake = false;
    float brakeShare = 0.25f;  // of the vehicle's brake torque
    // The ground it stood on at the last step (kept while in the air) and the
    // grip its tyre has there: the surface's, wet or dry, times the tyre's share.
    Surface surface = Surface::Road;
    float grip = 1.0f;
};

// On the object with the vehicle's Rigidbody. BuildVehicle (vehicle_presets.hpp)
// makes the whole thing; a vehicle made by hand calls Configure once its
// wheels exist.
class VehicleController final : public engine::Component {
public:
    // The player's vehicle the game is driving: the one made active last
    // among the enabled player vehicles. Null when there is none.
    static VehicleController* ActivePlayer();

    bool isPlayer = true;
    InputSource inputSource = InputSource::Player;
    DriverInput input;
    // A vehicle left on its side or roof, nearly still, is set back on its
    // wheels after this many seconds (0: never).
    float autoFlipDelay = 3.0f;

    void Configure(const VehicleConfig& config, std::vector<VehicleWheel> wheels);
    const VehicleConfig& config() const { return config_; }
    const std::vector<VehicleWheel>& wheels() const { return wheels_; }

    // Peak engine torque in N m; the curve keeps its shape.
    float maxEngineTorque() const { return config_.engine.maxTorque; }
    void set_maxEngineTorque(float newtonMetres);
    // The five engine sound values, on this vehicle's EngineAudio.
    void SetEngineSound(const EngineSoundSettings& sound);
    EngineSoundSettings engineSound() const;

    // --- how it is going.
    engine::Rigidbody* body() const;
    float speed() const;     // m/s along the body's forward; negative backing up
    float speedKmh() const;  // ground speed, any direction, km/h
    float engineRpm() const { return powertrain_.rpm(); }
    int gear() const { return powertrain_.gear(); }
    bool shifting() const { return powertrain_.shifting(); }
    const Powertrain& powertrain() const { return powertrain_; }
    // What the engine and brakes got in the last step, 0..1.
    float appliedThrottle() const { return appliedThrottle_; }
    float appliedBrake() const { return appliedBrake_; }
    float steerAngle() const { return steer_; }  // degrees of the road wheels, before Ackermann
    // The steering as eased from the input, -1 full left .. 1 full right: what
    // an on-screen wheel shows, whoever steers.
    float steerShare() const { return steerShare_; }
    // Seconds from straight ahead to full lock at this speed.
    float SteerTime(float speedMetresPerSecond) const;
    // The grip of the tyres on the ground under them, as a share of what they
    // have on a dry road: the mean over the wheels on the ground.
    float grip() const;
    // Steer angle at full lock for this speed.
    float MaxSteerAngle(float speedMetresPerSecond) const;
    int groundedWheels() const;
    // Tilted no more than `degrees` from level.
    bool IsUpright(float degrees = 45.0f) const;

    // Puts the vehicle there, still, in first gear.
    void ResetPose(glm::vec3 position, glm::quat rotation);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Tyres();
    void Steer(float dt, float input, float speed);
    void AntiRoll();
    void AirControl(int grounded);
    void AutoFlip(float dt);

    VehicleConfig config_;
    std::vector<VehicleWheel> wheels_;
    Powertrain powertrain_;
    engine::Ref<engine::Rigidbody> body_;
    bool reversing_ = false;
    float steer_ = 0.0f;
    float steerShare_ = 0.0f;
    float appliedThrottle_ = 0.0f;
    float appliedBrake_ = 0.0f;
    float flipTimer_ = 0.0f;
    float wheelbase_ = 2.5f;
};

}  // namespace vehicle_physics
