#pragma once
// Engine-internal: the Bullet side of the physics components. Only the physics
// module's own sources include this; game code never sees Bullet.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/layer_mask.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

class Collider;
class Rigidbody;
class World;

namespace detail {

// Same numbers both ways: positions and quaternions pass through unchanged, so
// +y stays up and +z forward for Bullet exactly as for the game.
inline btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                     static_cast<float>(q.z()));
}
inline btTransform ToBt(glm::vec3 p, glm::quat q) { return btTransform(ToBt(q), ToBt(p)); }

// A collider's Bullet shape and whatever the shape points into.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> mesh;
    std::shared_ptr<const void> data;  // vertex or height arrays, shared with the collider
};

struct BodyState;
struct ColliderState;

// What a Bullet collision object's user pointer refers to: exactly one is set.
struct ObjectOwner {
    ColliderState* collider = nullptr;  // a static collider or a trigger with its own object
    BodyState* body = nullptr;          // a rigid body's compound
};

struct ColliderState {
    Collider* collider = nullptr;
    // Order of registration: contacts are told in this order, never in the
    // order of heap addresses, so the same scene plays out the same way.
    std::uint64_t serial = 0;
    ShapeBuild shape;
    bool built = false;
    bool shapeDirty = true;
    bool settingsDirty = true;
    glm::vec3 builtScale{1.0f};

    Rigidbody* attached = nullptr;  // the body it moves with (triggers too)
    BodyLookup bodyLookup;
    BodyState* body = nullptr;      // set while it is a child of that body's compound
    int childIndex = -1;
    glm::vec3 childPos{0.0f};  // pose in the body's frame (before the centre-of-mass shift)
    glm::quat childRot{1.0f, 0.0f, 0.0f, 0.0f};

    std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
    bool objectInWorld = false;
    bool objectFollows = false;  // a trigger carried by a body
    ObjectOwner owner;

    bool trigger = false;
    int layer = 0;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t lastPoseVersion = ~std::uint64_t{0};  // its Transform's when lastPos was read
};

struct BodyState {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    ObjectOwner owner;
    std::vector<ColliderState*> children;  // compound child order

    bool inWorld = false;
    bool dirty = true;
    bool kinematic = false;  // as built
    glm::vec3 com{0.0f};     // centre of mass in the body's frame
    glm::vec3 inertia{1.0f};
    std::uint32_t layerBits = 1;
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};

    // Velocities when the step began, for the closing speed of new contacts.
    glm::vec3 preVelocity{0.0f};
    glm::vec3 preAngular{0.0f};
    glm::vec3 preCom{0.0f};
    bool wasActive = false;
};

}  // namespace detail
}  // namespace engine

namespace engine::detail {

// A world's physics settings (World::State): gravity, whether queries see
// triggers and sync first, and the layer collision matrix. Physics:: works
// on the current world's, a PhysicsSystem on its own world's.
struct PhysicsSettings {
    std::array<std::uint32_t, LayerMask::kCount> collides;
    // Bumped on every matrix change, so the physics world knows to re-pair its objects.
    std::uint64_t revision = 1;
    bool hitTriggers = false;
    bool autoSync = true;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    PhysicsSettings() { collides.fill(~0u); }

    bool LayersCollide(int a, int b) const;
    // Whether any layer in one mask collides with any layer in the other.
    bool AnyLayersCollide(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t LayerCollisionMask(int layer) const;
};

PhysicsSettings& SettingsOf(World& world);

}  // namespace engine::detail
