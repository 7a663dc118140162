#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class PhysicsSystem;
class Rigidbody;
struct RaycastHit;

namespace detail {
struct ShapeBuild;
struct ColliderState;
}  // namespace detail

// Base of the shapes physics knows. A collider belongs to the Rigidbody on its
// own object or its nearest parent (several colliders under one body make one
// compound body); with none it is static. Its object's tag and layer decide
// who it meets (see Physics::IgnoreLayerCollision). Disabling the component,
// deactivating or destroying its object takes it out of contacts and queries.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter) and never pushes anything.
    bool isTrigger() const { return is_trigger_; }
    void set_isTrigger(bool on);

    // Surface for rigid contacts. A compound body uses its first solid collider's.
    float friction() const { return friction_; }
    void set_friction(float f);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b);

    // The body this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const;

    // Its object's tag and layer, as contact handlers usually want them.
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const { return tag() == t; }
    int layer() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;

    // Shape parameters changed: rebuilt before the next step or query.
    void MarkShapeDirty();

private:
    friend class PhysicsSystem;
    friend struct VehicleSolver;  // a wheel's ground: its texture coordinate

    // The Bullet shape for the collider at the given world scale; false when
    // there is nothing to collide with yet (an empty mesh).
    virtual bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const = 0;
    // Point in the object's local space where the shape's origin sits.
    virtual glm::vec3 ShapeOrigin() const { return glm::vec3(0.0f); }
    // Only convex shapes can move with a body; meshes and terrain stay static.
    virtual bool CanMove() const { return true; }
    // Share of the body's mass, by volume.
    virtual float Volume(glm::vec3 scale) const = 0;
    // Texture coordinate, barycentric coordinate and triangle of a ray hit.
    virtual void FillSurface(RaycastHit& /*hit*/, int /*shapeTriangle*/) const {}

    bool is_trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsSystem* system_ = nullptr;
    detail::ColliderState* state_ = nullptr;
};

}  // namespace engine
