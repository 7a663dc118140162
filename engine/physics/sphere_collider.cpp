/*
 * Gives Bullet a sphere and reports its volume, both from the same scaled radius so that the two
 * agree.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/detail.hpp"

namespace engine {
namespace {

// The sign of the scale is ignored: radius 0.5 at scale (1, -3, 2) gives 1.5. The floor stops a
// zero scale from making an empty sphere.
float ScaledRadius(float r, glm::vec3 scale) {
    glm::vec3 s = glm::abs(scale);
    return std::max(r * std::max({s.x, s.y, s.z}), 1e-4f);
}

}  // namespace

void SphereCollider::set_radius(float r) {
    radius_ = std::abs(r);
    MarkShapeDirty();
}

void SphereCollider::set_center(glm::vec3 c) {
    center_ = c;
    MarkShapeDirty();
}

bool SphereCollider::BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const {
    out.shape = std::make_unique<btSphereShape>(ScaledRadius(radius_, scale));
    return true;
}

float SphereCollider::Volume(glm::vec3 scale) const {
    float r = ScaledRadius(radius_, scale);
    return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
}

}  // namespace engine
