#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "packages/vehicle_physics/vehicle_model.hpp"

namespace game {

// One wheel of the rig: its collider and the parts that hang on it with their
// design positions, as the vehicle package builds them, and what the rig read
// from the collider this step.
struct OffroadWheel : vehicle_physics::OffroadWheelParts {
    glm::vec3 WCPosition{0.0f};
    glm::quat WCRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float AngularVelocity = 0.0f;  // degrees per physics step
};

}  // namespace game
