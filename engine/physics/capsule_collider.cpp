/*
 * Builds a Bullet capsule along the chosen axis and computes its volume. Both go through Scaled,
 * so shape and volume agree on the same world-space radius and height.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/detail.hpp"

namespace engine {

void CapsuleCollider::set_radius(float r) {
    radius_ = std::abs(r);
    MarkShapeDirty();
}

void CapsuleCollider::set_height(float h) {
    height_ = std::abs(h);
    MarkShapeDirty();
}

void CapsuleCollider::set_direction(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    MarkShapeDirty();
}

void CapsuleCollider::set_center(glm::vec3 c) {
    center_ = c;
    MarkShapeDirty();
}

void CapsuleCollider::Scaled(glm::vec3 scale, float& radius, float& height) const {
    glm::vec3 s = glm::abs(scale);
    float along = s[direction_];
    // The cross-section must stay round, so the larger of the two other axes sets the radius; for
    // direction 1 those are z and x.
    float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    radius = std::max(radius_ * across, 1e-4f);
    // Never shorter than the diameter, which keeps the cylinder length below from going negative.
    // Radius 0.5 and height 2 at scale (2, 1, 1) give radius 1, height 2: a sphere.
    height = std::max(height_ * along, 2.0f * radius);
}

bool CapsuleCollider::BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const {
    float r, h;
    Scaled(scale, r, h);
    float between = h - 2.0f * r;  // Bullet measures between the cap centres
    switch (direction_) {
        case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, between); break;
        case 2: out.shape = std::make_unique<btCapsuleShapeZ>(r, between); break;
        default: out.shape = std::make_unique<btCapsuleShape>(r, between); break;
    }
    return true;
}

float CapsuleCollider::Volume(glm::vec3 scale) const {
    float r, h;
    Scaled(scale, r, h);
    constexpr float kPi = std::numbers::pi_v<float>;
    // A cylinder plus two half-sphere caps.
    return kPi * r * r * (h - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace engine
