#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

// A capsule along one local axis (0 x, 1 y, 2 z). Height is end to end,
// caps included, and never less than the diameter.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    void set_direction(int axis);
    glm::vec3 center() const { return center_; }
    void set_center(glm::vec3 c);

private:
    bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const override;
    glm::vec3 ShapeOrigin() const override { return center_; }
    float Volume(glm::vec3 scale) const override;
    void Scaled(glm::vec3 scale, float& radius, float& height) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    glm::vec3 center_{0.0f};
};

}  // namespace engine
