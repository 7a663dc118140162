#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class WheelCollider;
}  // namespace engine

namespace vehicle_physics {
struct OffroadWheelParts;
}

namespace game {

// One wheel of the rig: its collider, the parts that hang on it, what the
// rig read from the collider this step, and its design positions.
struct OffroadWheel {
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::GameObject> SteeringJoint1, SteeringJoint2;  // optional
    engine::Ref<engine::GameObject> Wheel;
    engine::Ref<engine::GameObject> Arm1, Arm2;  // optional, both or neither
    engine::Ref<engine::GameObject> AbsorberUp, AbsorberDown;
    engine::Ref<engine::GameObject> Spring;
    engine::Ref<engine::GameObject> Knuckle;  // required on the front wheels only
    glm::vec3 WCPosition{0.0f};
    glm::quat WCRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float AngularVelocity = 0.0f;  // degrees per physics step
    glm::vec3 AbsorberUpDefPos{0.0f};
    glm::vec3 WheelColliderDefPos{0.0f};

    // The record the scene would hold for a wheel the vehicle package built.
    static OffroadWheel FromParts(const vehicle_physics::OffroadWheelParts& parts);
};

}  // namespace game
