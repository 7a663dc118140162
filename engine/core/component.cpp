/*
 * Turns a component's requests into hook calls, or into routines and delayed calls handed to its
 * owner's world under the component's own address. enabled_ is the wish and enabled_called_ what
 * was delivered; keeping them apart lets OnEnable and OnDisable pair up whether the component or
 * its object switches first.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/guarded.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_ && !owner_->destroying() && owner_->activeInHierarchy();
}

void Component::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // While the object is inactive only the flag is stored, and NotifyActive acts on it at the
    // next activation.
    if (!awoken_ || destroying_ || !owner_->activeInHierarchy()) return;
    if (value && !enabled_called_) {
        // Set before the hook, so an OnEnable that calls set_enabled(false) still gets its
        // OnDisable.
        enabled_called_ = true;
        Guarded("OnEnable", *this, [this] { OnEnable(); });
    } else if (!value && enabled_called_) {
        enabled_called_ = false;
        Guarded("OnDisable", *this, [this] { OnDisable(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // A disabled component may run routines; an inactive or dying object may not.
    if (!owner_ || destroying_ || owner_->destroying() || !owner_->activeInHierarchy()) {
        Log::Warning("StartCoroutine on an inactive object: " + (owner_ ? owner_->name() : std::string("?")));
        return {};
    }
    return owner_->world().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (owner_) owner_->world().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    // No destroying_ test, unlike StartCoroutine, so a dying component can still drop its
    // routines.
    if (owner_) owner_->world().StopRoutinesOf(this);
}

void Component::Invoke(std::function<void()> fn, double seconds, std::string key) {
    if (owner_ && !destroying_) owner_->world().AddInvoke(this, std::move(fn), seconds, std::move(key));
}

void Component::CancelInvoke() {
    if (owner_) owner_->world().CancelInvokes(this, nullptr);
}

void Component::CancelInvoke(const std::string& key) {
    if (owner_) owner_->world().CancelInvokes(this, &key);
}

bool Component::IsInvoking(const std::string& key) const {
    return owner_ && owner_->world().HasInvoke(this, key);
}

}  // namespace engine
