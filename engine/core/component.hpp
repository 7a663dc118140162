#pragma once
#include <functional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class GameObject;
class ObjectIndex;
class Transform;
class Collider;
struct Collision;

// A behaviour attached to a GameObject. The world calls the hooks below at the
// points written down in docs/frame-order.md; a component that is disabled, or
// whose object is inactive or being destroyed, gets no calls.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled, object active in hierarchy, not being destroyed.
    bool isActiveAndEnabled() const;

    // Timed routines, stepped once per frame after the updates. The first step
    // runs inside this call. Routines end when this component's object is
    // destroyed or deactivated, or its scene unloads.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed call after `seconds` of scaled game time. A key lets one kind of
    // call be cancelled apart from others (CancelInvoke(key)).
    void Invoke(std::function<void()> fn, double seconds, std::string key = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& key);
    bool IsInvoking(const std::string& key) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnGUI() {}
    // The game's window gained or lost the player's focus (another window in
    // front, a phone's notification shade); told at the start of the next frame.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The per-frame hooks a component's class overrides, known when it was
    // added with AddComponent<T> (all of them otherwise): the frame's passes
    // skip components with nothing to do in them.
    enum Hook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllHooks = 15 };
    bool Overrides(Hook h) const { return (hooks_ & h) != 0; }

    // Engine bookkeeping, read by the world.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroying() const { return destroying_; }

protected:
    Component() = default;
    // Runs once, when the component is attached to its object and before any
    // other step: engine components that keep themselves in one of their
    // world's registries for their whole life join it here.
    virtual void Attached() {}

private:
    friend class GameObject;
    friend class World;
    friend class ObjectIndex;

    GameObject* owner_ = nullptr;
    unsigned hooks_ = kAllHooks;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_called_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroying_ = false;
    unsigned long long created_frame_ = 0;
    unsigned long long serial_ = 0;  // creation order in its world
    unsigned bucket_ = 0;            // its class's list in the world's type index
};

}  // namespace engine
