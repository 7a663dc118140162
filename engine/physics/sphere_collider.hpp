#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    glm::vec3 center() const { return center_; }
    void set_center(glm::vec3 c);

private:
    bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const override;
    glm::vec3 ShapeOrigin() const override { return center_; }
    float Volume(glm::vec3 scale) const override;

    float radius_ = 0.5f;
    glm::vec3 center_{0.0f};
};

}  // namespace engine
