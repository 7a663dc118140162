/*
 * Places a camera behind and above its target, facing a point over the target's origin. Snap jumps
 * there, while LateUpdate eases there and carries velocity_ from one call to the next. Both take
 * the goal from Desired.
 */
#include "packages/vehicle_physics/chase_camera.hpp"

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace vehicle_physics {

// Needs a live target: both callers return on null first.
glm::vec3 ChaseCamera::Desired() const {
    engine::Transform* t = target.get();
    glm::vec3 back = -t->forward();
    back.y = 0.0f;
    // Straight up or down (mid flip): keep the last side it was seen from.
    if (glm::length(back) < 1e-3f) back = transform().position() - t->position();
    back.y = 0.0f;
    // Directly above or below an upended target no sideways direction is left, so world -Z stands
    // in and normalize never sees a zero vector.
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : glm::vec3(0, 0, -1);
    return t->position() + back * distance + glm::vec3(0.0f, height, 0.0f);
}

void ChaseCamera::Snap() {
    engine::Transform* t = target.get();
    if (!t) return;
    transform().set_position(Desired());
    transform().LookAt(t->position() + glm::vec3(0.0f, lookHeight, 0.0f));
    // Speed kept from the old spot would carry the next SmoothDamp away from the new one.
    velocity_ = glm::vec3(0.0f);
}

void ChaseCamera::LateUpdate() {
    engine::Transform* t = target.get();
    float dt = engine::Time::deltaTime();
    if (!t || dt <= 0.0f) return;
    glm::vec3 p = engine::Mathf::SmoothDamp(transform().position(), Desired(), velocity_, followTime,
                                            engine::Mathf::Infinity, dt);
    transform().set_position(p);
    transform().LookAt(t->position() + glm::vec3(0.0f, lookHeight, 0.0f));
}

}  // namespace vehicle_physics
