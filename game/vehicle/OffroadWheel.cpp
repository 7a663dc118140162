/*
 * Copies a wheel record of the vehicle package into the game's own wheel type, field by field.
 */
#include "game/vehicle/OffroadWheel.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"

namespace game {

OffroadWheel OffroadWheel::FromParts(const vehicle_physics::OffroadWheelParts& p) {
    // WCPosition, WCRotation and AngularVelocity are not taken from the parts; they start as zero,
    // no rotation and no spin.
    OffroadWheel w;
    w.wheelCollider = p.wheelCollider;
    w.SteeringJoint1 = p.SteeringJoint1;
    w.SteeringJoint2 = p.SteeringJoint2;
    w.Wheel = p.Wheel;
    w.Arm1 = p.Arm1;
    w.Arm2 = p.Arm2;
    w.AbsorberUp = p.AbsorberUp;
    w.AbsorberDown = p.AbsorberDown;
    w.Spring = p.Spring;
    w.Knuckle = p.Knuckle;
    w.AbsorberUpDefPos = p.AbsorberUpDefPos;
    w.WheelColliderDefPos = p.WheelColliderDefPos;
    return w;
}

}  // namespace game
