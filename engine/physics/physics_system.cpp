// The physics system's life and its step. Bringing Bullet up to date is in
// physics_bodies.cpp, contacts in physics_contacts.cpp, queries in
// physics_queries.cpp.
#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/transform.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Compound children carry their ColliderState as the shape's user pointer, so
// the layer matrix applies collider by collider inside a body too.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // A shape without a ColliderState, on either side, lets the pair through; the matrix can only
    // refuse pairs whose two layers are known.
    auto* a = s0 ? static_cast<const ColliderState*>(s0->getUserPointer()) : nullptr;
    auto* b = s1 ? static_cast<const ColliderState*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return detail::SettingsOf(a->collider->gameObject().world()).LayersCollide(a->layer, b->layer);
}

}  // namespace

PhysicsSystem::PhysicsSystem() : bt_(std::make_unique<detail::BulletWorld>()) {
    bt_->filter.system = this;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    // Static objects get their boxes refreshed when they move, not every step.
    bt_->world.setForceUpdateAllAabbs(false);
    bt_->world.setGravity(ToBt(gravity_));
    // These two are Bullet globals, not settings of one world, so the function reaches the layer
    // matrix through the collider's world instead of through a system.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

detail::PhysicsSettings& PhysicsSystem::settings() const {
    return world() ? detail::SettingsOf(*world()) : CurrentState<detail::PhysicsSettings>();
}

// What the world held before the system joined it; later ones add themselves.
void PhysicsSystem::Added() {
    World& w = *world();
    const detail::PhysicsSettings& s = settings();
    // The constructor had no world to ask and used the default gravity; the world's own replaces
    // it here.
    gravity_ = s.gravity;
    bt_->world.setGravity(ToBt(gravity_));
    matrix_revision_ = s.revision;
    for (Rigidbody* rb : w.FindObjectsOfType<Rigidbody>()) AddBody(rb);
    for (Collider* c : w.FindObjectsOfType<Collider>()) AddCollider(c);
    for (WheelCollider* wc : w.FindObjectsOfType<WheelCollider>()) AddWheel(wc);
}

PhysicsSystem::~PhysicsSystem() {
    // Components outlive us in some teardowns: leave them as if never seen.
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        // Taking a body out of the world leaves the btRigidBody alive until bodies_.clear(), so
        // its velocity can still be read. It goes back into the component, whose getters answer
        // from there once state_ is null.
        b->rb->velocity_ = ToGlm(b->body->getLinearVelocity());
        b->rb->angular_velocity_ = ToGlm(b->body->getAngularVelocity());
        // With system_ null, a Rigidbody destroyed later won't call RemoveBody on a system that is
        // gone.
        b->rb->system_ = nullptr;
        b->rb->state_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveObject(*c);
        c->collider->system_ = nullptr;
        c->collider->state_ = nullptr;
    }
    for (WheelCollider* w : wheels_) w->system_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    if (gCompoundChildShapePairCallback == &ChildPairAllowed) gCompoundChildShapePairCallback = nullptr;
    if (gCompoundCompoundChildShapePairCallback == &ChildPairAllowed)
        gCompoundCompoundChildShapePairCallback = nullptr;
}

std::size_t PhysicsSystem::rigidBodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b->inWorld; }));
}

std::size_t PhysicsSystem::collisionObjectCount() const {
    return static_cast<std::size_t>(bt_->world.getNumCollisionObjects());
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    Sync();
    ApplyPendingForces();
    SaveVelocities();
    StepWheels(dt);
    // With zero substeps allowed, Bullet takes one step of exactly dt and carries no remainder
    // over.
    bt_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    WriteBack();
    // Bullet refreshes bounding boxes before it moves the bodies, so after the step the boxes lag
    // behind the poses.
    aabbs_stale_ = true;
    std::vector<Event> events;
    CollectContacts(events);
    Deliver(events);
}

void PhysicsSystem::ApplyPendingForces() {
    for (auto& b : bodies_) {
        Rigidbody& rb = *b->rb;
        if (b->inWorld && !b->kinematic &&
            (rb.pending_force_ != glm::vec3(0.0f) || rb.pending_torque_ != glm::vec3(0.0f))) {
            b->body->applyCentralForce(ToBt(rb.pending_force_));
            b->body->applyTorque(ToBt(rb.pending_torque_));
            b->body->activate(true);
        }
        // Cleared for kinematic bodies and those out of the world too, so old forces don't pile up
        // and act together later.
        rb.pending_force_ = glm::vec3(0.0f);
        rb.pending_torque_ = glm::vec3(0.0f);
    }
}

void PhysicsSystem::SaveVelocities() {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        b->preVelocity = ToGlm(b->body->getLinearVelocity());
        b->preAngular = ToGlm(b->body->getAngularVelocity());
        b->preCom = ToGlm(b->body->getCenterOfMassPosition());
        // WriteBack needs this: a body that falls asleep during the step has still moved and must
        // write its last pose, while one asleep before and after is skipped.
        b->wasActive = b->body->isActive();
    }
}

void PhysicsSystem::WriteBack() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.inWorld || b.kinematic || !(b.wasActive || b.body->isActive())) continue;
        const btTransform& x = b.body->getWorldTransform();
        glm::quat rot = glm::normalize(ToGlm(x.getRotation()));
        Transform& t = b.rb->transform();
        // Bullet's origin is the centre of mass, not the object's pivot. With com (0, 1, 0), a
        // quarter turn about z and an origin of (5, 2, 0), the turned offset is (-1, 0, 0) and the
        // Transform goes to (6, 2, 0).
        t.set_position(ToGlm(x.getOrigin()) - rot * b.com);
        t.set_rotation(rot);
        // Read back from the Transform, so these hold what it reports after any rounding in the
        // setters.
        b.lastPos = t.position();
        b.lastRot = t.rotation();
    }
}

}  // namespace engine
