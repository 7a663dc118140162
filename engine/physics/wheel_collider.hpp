#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

class Collider;
class PhysicsSystem;
class Rigidbody;

// Grip against slip: rises in a straight line from (0, 0) to the extremum,
// falls in a straight line to the asymptote, stays there. Values are
// coefficients of friction (times stiffness).
struct WheelFrictionCurve {
    float extremumSlip = 0.1f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.6f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;
    // Most grip the tyre can give at this slip: the peak up to the extremum.
    float Capacity(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;      // N per metre of compression
    float damper = 4500.0f;       // N per m/s of compression speed
    float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

struct WheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};   // rolling direction on the ground
    glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};  // the wheel's right on the ground
    float force = 0.0f;                       // suspension force, N
    // (tread speed - ground speed) / speed: positive while driving the car on,
    // negative while braking it.
    float forwardSlip = 0.0f;
    // Sideways sliding speed over rolling speed; positive sliding to the right.
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
    // Texture coordinate of the ground at the contact, as a RaycastHit's.
    glm::vec2 textureCoord{0.0f};
};

// A wheel on a vehicle: a ray from its mount point straight down the wheel's
// up axis finds the ground, a spring and damper hold the body up, and a
// slip-based tyre model drives, brakes and steers it. Put it on a child of
// the vehicle's Rigidbody; the mount point is that child's position (plus
// center), read every step, so moving the child moves the wheel. It casts
// against non-trigger colliders on layers that collide with its object's
// layer, never its own vehicle.
class WheelCollider final : public Component {
public:
    ~WheelCollider() override;

    float radius() const { return radius_; }
    void set_radius(float r);  // takes effect at the next step, spin kept
    float suspensionDistance() const { return suspension_distance_; }
    void set_suspensionDistance(float d);
    JointSpring suspensionSpring() const { return spring_; }
    void set_suspensionSpring(JointSpring s);
    glm::vec3 center() const { return center_; }
    void set_center(glm::vec3 c);
    float mass() const { return mass_; }
    void set_mass(float kg);
    // Torque that slows the free-spinning wheel, N m per rad/s.
    float wheelDampingRate() const { return damping_rate_; }
    void set_wheelDampingRate(float r);
    // How far above the contact point along the suspension the forces act.
    // Raising it towards the centre of mass lessens body roll.
    float forceAppPointDistance() const { return force_app_distance_; }
    void set_forceAppPointDistance(float d);
    WheelFrictionCurve forwardFriction() const { return forward_friction_; }
    void set_forwardFriction(WheelFrictionCurve c) { forward_friction_ = c; }
    WheelFrictionCurve sidewaysFriction() const { return sideways_friction_; }
    void set_sidewaysFriction(WheelFrictionCurve c) { sideways_friction_ = c; }
    // What rolling loses, a share of the wheel's load (about a road tyre's by
    // default; soft ground takes more). It acts like a faint brake, so it also
    // holds a parked car still instead of letting solver residue roll it away.
    float rollingResistance() const { return rolling_resistance_; }
    void set_rollingResistance(float share) { rolling_resistance_ = share > 0.0f ? share : 0.0f; }

    // N m on the axle; positive drives forward.
    float motorTorque() const { return motor_torque_; }
    void set_motorTorque(float t) { motor_torque_ = t; }
    // N m of brake, always against the spin; never negative.
    float brakeTorque() const { return brake_torque_; }
    void set_brakeTorque(float t) { brake_torque_ = t < 0.0f ? 0.0f : t; }
    // Degrees about the wheel's up axis; positive turns right.
    float steerAngle() const { return steer_angle_; }
    void set_steerAngle(float degrees) { steer_angle_ = degrees; }

    // Revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: down its travel, steered and spun.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    // The position of that pose alone, for those who need no turn.
    glm::vec3 worldPosition() const;
    // The vehicle body this wheel pushes, or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;

private:
    friend class PhysicsSystem;
    friend struct VehicleSolver;

    float radius_ = 0.5f;
    float suspension_distance_ = 0.3f;
    JointSpring spring_;
    glm::vec3 center_{0.0f};
    float mass_ = 20.0f;
    float damping_rate_ = 0.25f;
    float force_app_distance_ = 0.0f;
    WheelFrictionCurve forward_friction_;
    WheelFrictionCurve sideways_friction_{0.15f, 1.0f, 0.5f, 0.8f, 1.0f};
    float rolling_resistance_ = 0.015f;
    float motor_torque_ = 0.0f;
    float brake_torque_ = 0.0f;
    float steer_angle_ = 0.0f;

    // Simulation state.
    float omega_ = 0.0f;   // rad/s
    float spin_ = 0.0f;    // radians, for drawing
    float travel_ = 0.0f;  // wheel centre below the mount point, metres
    bool grounded_ = false;
    WheelHit hit_;
    float last_steer_ = 0.0f;

    PhysicsSystem* system_ = nullptr;
    mutable detail::BodyLookup body_lookup_;
};

}  // namespace engine
