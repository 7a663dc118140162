/*
 * Passes a collider's enabling, disabling, destruction and property changes on to its physics
 * system. While system_ is null the setters only store their values. The flag given to
 * ColliderChanged is true for geometry and false for trigger or surface settings.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

Collider::~Collider() {
    if (system_) system_->RemoveCollider(this);
}

void Collider::set_isTrigger(bool on) {
    if (is_trigger_ == on) return;
    is_trigger_ = on;
    if (system_) system_->ColliderChanged(this, false);
}

void Collider::set_friction(float f) {
    friction_ = f < 0.0f ? 0.0f : f;
    if (system_) system_->ColliderChanged(this, false);
}

void Collider::set_bounciness(float b) {
    // Clamped to 0..1, so 1.5 is stored as 1.
    bounciness_ = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
    if (system_) system_->ColliderChanged(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Without a system and state there is no recorded attachment to ask for, so the body is looked
    // up instead.
    if (system_ && state_) return system_->AttachedBody(*this);
    return PhysicsSystem::FindBody(*this);
}

const std::string& Collider::tag() const { return gameObject().tag(); }

int Collider::layer() const { return gameObject().layer(); }

void Collider::OnEnable() {
    if (PhysicsSystem* s = gameObject().world().System<PhysicsSystem>()) s->AddCollider(this);
}

void Collider::OnDisable() {
    if (system_) system_->ColliderDisabled(this);
}

void Collider::MarkShapeDirty() {
    if (system_) system_->ColliderChanged(this, true);
}

}  // namespace engine
