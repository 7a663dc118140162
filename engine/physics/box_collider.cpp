/*
 * Gives Bullet a box built from the stored size and the object's scale, and reports its volume;
 * changing size or centre marks the shape for rebuilding.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/physics/detail.hpp"

namespace engine {

void BoxCollider::set_size(glm::vec3 s) {
    size_ = glm::abs(s);
    MarkShapeDirty();
}

void BoxCollider::set_center(glm::vec3 c) {
    center_ = c;
    MarkShapeDirty();
}

bool BoxCollider::BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps flat boxes from
    // reaching zero.
    glm::vec3 half = glm::max(size_ * glm::abs(scale) * 0.5f, glm::vec3(1e-4f));
    out.shape = std::make_unique<btBoxShape>(detail::ToBt(half));
    return true;
}

float BoxCollider::Volume(glm::vec3 scale) const {
    glm::vec3 s = size_ * glm::abs(scale);
    return s.x * s.y * s.z;
}

}  // namespace engine
