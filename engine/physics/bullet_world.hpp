#pragma once
// Engine-internal: the Bullet world a PhysicsSystem owns, and what the
// system's source files (bodies, contacts, queries, the step) share about it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

// Asks the system whether two Bullet objects may meet at all.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsSystem* system = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

namespace detail {

// Bullet's default pools hold 4,096 contact manifolds and collision pairs,
// 4.4 MB written at start-up, in every scene (the menu's too). Our scenes
// keep a few dozen alive; past the pool Bullet allocates them one by one.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct BulletWorld {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // The broadphase's answer for the box round a vehicle's wheel rays, in
    // the order its tree holds them (see PhysicsSystem::GatherRayCandidates).
    std::vector<const btBroadphaseProxy*> rayCandidates;
};

inline const ObjectOwner* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectOwner*>(o->getUserPointer()) : nullptr;
}

// The collider behind a contact point or ray hit: `index` is the compound
// child of a body (a body with one collider needs none).
inline ColliderState* ColliderAt(const ObjectOwner& o, int index) {
    if (o.collider) return o.collider;
    const auto& kids = o.body->children;
    if (index >= 0 && static_cast<std::size_t>(index) < kids.size()) return kids[index];
    return kids.size() == 1 ? kids.front() : nullptr;
}

}  // namespace detail

// A contact that began or ended in the last step, waiting to be delivered.
struct PhysicsSystem::Event {
    Ref<Collider> a, b;
    bool trigger = false;
    bool enter = true;
    std::vector<ContactPoint> points;  // as seen from a
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 relativeVelocityOnA{0.0f};  // b's velocity minus a's
};

}  // namespace engine
