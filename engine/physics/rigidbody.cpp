/*
 * Holds a body's settings, velocities and pending forces on the component and passes them to
 * Bullet through the BodyState while there is one. Most setters store their value and report
 * through Changed, leaving the rebuild to the PhysicsSystem. Velocity changes reach the Bullet
 * body at once, or the held velocity if there is no state, while continuous forces add up until
 * the system's next step takes them. Nothing here assigns system_ or state_, and either may be
 * null.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {
namespace {

using detail::ToBt;
using detail::ToGlm;

// The Bullet body while it is being simulated.
btRigidBody* Live(detail::BodyState* s) { return s && s->inWorld ? s->body.get() : nullptr; }

// One count per world, kept in the world's State. The type is private to this file, so the count
// grows only when a Rigidbody is attached or destroyed.
struct BodySet {
    std::uint64_t revision = 0;
};

}  // namespace

// Returned by reference so that a BodyLookup can keep the address and read the current count
// without another State lookup.
const std::uint64_t& detail::BodySetRevision(World& world) { return world.State<BodySet>().revision; }

Rigidbody::Rigidbody() = default;

void Rigidbody::Attached() {
    world_ = &gameObject().world();
    ++world_->State<BodySet>().revision;
}

Rigidbody::~Rigidbody() {
    // Its world outlives its objects, so it is still there to hear of it.
    if (world_) ++world_->State<BodySet>().revision;
    if (system_) system_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // Without a PhysicsSystem this does nothing; PhysicsSystem::Added finds the bodies that came
    // before it.
    if (PhysicsSystem* s = gameObject().world().System<PhysicsSystem>()) s->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (system_) system_->BodyDisabled(this);
}

void Rigidbody::Changed() {
    if (system_) system_->BodyChanged(this);
}

void Rigidbody::set_mass(float kg) {
    // The floor keeps the divisions by mass_ below finite: a mass of 0 becomes 0.0001.
    mass_ = std::max(kg, 1e-4f);
    Changed();
}

glm::vec3 Rigidbody::velocity() const {
    // Tests state_ rather than Live, so a body that has a state but is out of the simulation still
    // answers from Bullet.
    if (state_) return ToGlm(state_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::set_velocity(glm::vec3 v) {
    if (kinematic_) return;
    velocity_ = v;
    if (state_) {
        state_->body->setLinearVelocity(ToBt(v));
        // A sleeping body isn't integrated, so without waking it the new velocity would move
        // nothing.
        state_->body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (state_) return ToGlm(state_->body->getAngularVelocity());
    return angular_velocity_;
}

void Rigidbody::set_angularVelocity(glm::vec3 w) {
    if (kinematic_) return;
    angular_velocity_ = w;
    if (state_) {
        state_->body->setAngularVelocity(ToBt(w));
        state_->body->activate(true);
    }
}

void Rigidbody::set_isKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    Changed();
}

void Rigidbody::set_useGravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    Changed();
}

void Rigidbody::set_drag(float d) {
    // Negative damping would feed speed into the body, so it is cut to zero.
    drag_ = std::max(d, 0.0f);
    Changed();
}

void Rigidbody::set_angularDrag(float d) {
    angular_drag_ = std::max(d, 0.0f);
    Changed();
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (com_set_) return com_;
    return state_ ? state_->com : glm::vec3(0.0f);
}

void Rigidbody::set_centerOfMass(glm::vec3 local) {
    // The flag tells a centre deliberately set to zero from one never set.
    com_set_ = true;
    com_ = local;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    com_set_ = false;
    Changed();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    // Rotated but not scaled, matching the offset WriteBack removes: a centre of (0, 0.5, 0) on an
    // object at (2, 1, 0), turned 90 degrees about z, lies at (1.5, 1, 0).
    return t.position() + t.rotation() * centerOfMass();
}

// Before a state exists each axis gets a tenth of the mass, so 2 kg gives 0.2.
glm::vec3 Rigidbody::inertiaTensor() const { return state_ ? state_->inertia : glm::vec3(mass_ * 0.1f); }

void Rigidbody::set_constraints(unsigned bits) {
    // Bits outside the six axis flags are dropped.
    constraints_ = bits & RigidbodyConstraints::FreezeAll;
    Changed();
}

bool Rigidbody::freezeRotation() const {
    // True only with all three axes frozen; FreezeRotationX alone gives false.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::set_freezeRotation(bool on) {
    set_constraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                       : constraints_ & ~static_cast<unsigned>(RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (kinematic_) return;
    // Mass is applied at the time of the call, so a later set_mass doesn't rescale what is already
    // pending. At 2 kg, an acceleration of 3 adds a force of 6, and a velocity change of 3 becomes
    // an impulse of 6, which Bullet divides by the mass again.
    switch (mode) {
        case ForceMode::Force: pending_force_ += force; return;
        case ForceMode::Acceleration: pending_force_ += force * mass_; return;
        case ForceMode::Impulse: break;
        case ForceMode::VelocityChange: force *= mass_; break;
    }
    // Impulses change the velocity now, so the next read sees them.
    if (state_) {
        state_->body->applyCentralImpulse(ToBt(force));
        state_->body->activate(true);
    } else {
        velocity_ += force / mass_;
    }
}

void Rigidbody::AddRelativeForce(glm::vec3 localForce, ForceMode mode) {
    AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (kinematic_) return;
    switch (mode) {
        case ForceMode::Force: pending_torque_ += torque; return;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration about the body's principal axes.
            glm::quat r = transform().rotation();
            // The moments hold along the object's axes, so the vector is turned into them, scaled
            // and turned back. With moments (1, 2, 4), an acceleration of 3 about local y needs a
            // torque of 6.
            pending_torque_ += r * (inertiaTensor() * (glm::inverse(r) * torque));
            return;
        }
        case ForceMode::Impulse:
            if (state_) {
                state_->body->applyTorqueImpulse(ToBt(torque));
                state_->body->activate(true);
            }
            return;
        case ForceMode::VelocityChange: set_angularVelocity(angularVelocity() + torque); return;
    }
}

void Rigidbody::AddRelativeTorque(glm::vec3 localTorque, ForceMode mode) {
    AddTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition, ForceMode mode) {
    if (kinematic_) return;
    // Measured from the centre of mass, so a force through it makes no torque. An arm of (1, 0, 0)
    // with a force of (0, 10, 0) gives a torque of (0, 0, 10).
    glm::vec3 arm = worldPosition - worldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            pending_force_ += force;
            pending_torque_ += glm::cross(arm, force);
            return;
        case ForceMode::Acceleration:
            pending_force_ += force * mass_;
            pending_torque_ += glm::cross(arm, force * mass_);
            return;
        case ForceMode::Impulse: break;
        case ForceMode::VelocityChange: force *= mass_; break;
    }
    if (state_) {
        state_->body->applyImpulse(ToBt(force), ToBt(arm));
        state_->body->activate(true);
    } else {
        velocity_ += force / mass_;
    }
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    // Spin adds speed across the arm: 2 rad/s about z, one metre out along x, adds (0, 2, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }
// Only the Transform moves here; Bullet hears of it at the next sync.
void Rigidbody::MovePosition(glm::vec3 p) { transform().set_position(p); }
void Rigidbody::MoveRotation(glm::quat q) { transform().set_rotation(q); }

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live(state_);
    // Kinematic bodies and those not being simulated report false.
    return b && !kinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* b = Live(state_);
    if (!b || kinematic_) return;
    // Velocities are zeroed first, so a later wake-up doesn't resume the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(state_)) b->activate(true);
}

}  // namespace engine
