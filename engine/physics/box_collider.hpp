#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

// An oriented box: full size along the object's local axes, centred at `center`.
class BoxCollider final : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void set_size(glm::vec3 s);
    glm::vec3 center() const { return center_; }
    void set_center(glm::vec3 c);

private:
    bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const override;
    glm::vec3 ShapeOrigin() const override { return center_; }
    float Volume(glm::vec3 scale) const override;

    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
};

}  // namespace engine
