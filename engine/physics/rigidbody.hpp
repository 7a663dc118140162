#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"

namespace engine {

class PhysicsSystem;
class Rigidbody;
class World;
namespace detail {
struct BodyState;

// Grows whenever a Rigidbody joins or leaves the world; there for as long as the world.
const std::uint64_t& BodySetRevision(World& world);

// The body a component belongs to, as last found by walking up from it, and
// the revisions it was found under (see PhysicsSystem::FindBody).
struct BodyLookup {
    std::uint64_t hierarchy = ~std::uint64_t{0};
    std::uint64_t bodies = ~std::uint64_t{0};
    Rigidbody* body = nullptr;
    // The component's world's BodySetRevision, once asked: a component never changes world.
    const std::uint64_t* bodySet = nullptr;
};
}  // namespace detail

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // m/s^2 whatever the mass, over the next step
    Impulse,         // N s, at once
    VelocityChange,  // m/s whatever the mass, at once
};

// Bits for Rigidbody::set_constraints; axes are world axes.
struct RigidbodyConstraints {
    enum : unsigned {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// Puts its object under the physics simulation. The colliders on this object
// and its children (down to the next Rigidbody) make its shape. A dynamic body
// writes its pose into the Transform after every step; a kinematic one follows
// its Transform and pushes what it meets. Moving a dynamic body's Transform by
// hand teleports it, keeping its velocity.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float kg);

    // Of the centre of mass, in world space. Ignored on kinematic bodies.
    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void set_angularVelocity(glm::vec3 w);

    bool isKinematic() const { return kinematic_; }
    void set_isKinematic(bool on);
    bool useGravity() const { return use_gravity_; }
    void set_useGravity(bool on);

    // Linear and angular damping: per second, velocity shrinks by 1 / (1 + dt * drag).
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angular_drag_; }
    void set_angularDrag(float d);

    // Centre of mass in the object's local axes, in metres (scale not applied).
    // Worked out from the colliders until set; ResetCenterOfMass goes back to that.
    glm::vec3 centerOfMass() const;
    void set_centerOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;
    // Principal moments about the centre of mass along the object's axes (kg m^2).
    glm::vec3 inertiaTensor() const;

    unsigned constraints() const { return constraints_; }
    void set_constraints(unsigned bits);
    bool freezeRotation() const;
    void set_freezeRotation(bool on);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(glm::vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(glm::vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition, ForceMode mode = ForceMode::Force);

    // Velocity of a world point moving with the body.
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;

    // The Transform's pose. Moving a kinematic body this way gives it the
    // velocity that carries what it touches along.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void MovePosition(glm::vec3 p);
    void MoveRotation(glm::quat q);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Attached() override;
    void Changed();  // mass, kinematic or centre of mass: rebuilt before the next step

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    unsigned constraints_ = RigidbodyConstraints::None;
    bool com_set_ = false;
    glm::vec3 com_{0.0f};

    // Held here until the body exists, then in Bullet.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angular_velocity_{0.0f};
    // Forces for the next step, with the torque they make about the centre of mass.
    glm::vec3 pending_force_{0.0f};
    glm::vec3 pending_torque_{0.0f};

    PhysicsSystem* system_ = nullptr;
    detail::BodyState* state_ = nullptr;
    World* world_ = nullptr;  // once attached
};

}  // namespace engine
