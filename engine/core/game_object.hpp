#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Component;
class ObjectIndex;
class Transform;
class World;

// A node of the scene tree. Owned by the world (roots) or by its parent's
// transform; addressed from everywhere else through Ref<GameObject>.
class GameObject final : public Object {
public:
    // Creates an object in the current world's active scene. Prefer this to
    // constructing directly.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    // The world's tag index follows the change.
    void set_tag(std::string t);
    int layer() const { return layer_; }
    void set_layer(int l);

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    // Marked for destruction: gets no further calls, freed at the end of the frame.
    bool destroying() const { return destroying_; }
    // The object's top-level ancestor survives scene loads.
    bool persistent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HooksOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c_destroying(c.get())) return t;
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, true);
        return found.empty() ? nullptr : found.front();
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, false);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Slash path from the root, "Canvas/MainPanel/PlayClick".
    std::string FullPath() const;

    // Engine use.
    World& world() const { return *world_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class ObjectIndex;
    GameObject(World& world, std::string name);

    // Component::Hook bits of the hooks T overrides.
    template <class T>
    static constexpr unsigned HooksOf() {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0u : 1u) |
               (std::is_same_v<decltype(&T::Update), Plain> ? 0u : 2u) |
               (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0u : 4u) |
               (std::is_same_v<decltype(&T::OnGUI), Plain> ? 0u : 8u);
    }
    void Attach(std::unique_ptr<Component> c, unsigned hooks);
    static bool c_destroying(const Component* c);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    // After activeSelf or the parent changed: recompute the cached state of
    // this subtree, then run the enable/disable steps where it changed.
    void PropagateActive(bool was_active);
    void RefreshActive();
    void NotifyActive(bool was_active);

    World* world_;
    std::uint64_t serial_ = 0;  // creation order in its world
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;  // kept up to date: hooks ask it constantly
    bool destroying_ = false;
    bool persistent_ = false;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/transform.hpp"

namespace engine {

// Shows or hides the object a scene reference holds; an empty reference (a
// field the scene left unset) does nothing.
inline void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (destroying_ || (!includeInactive && !activeInHierarchy())) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c_destroying(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : transform_->children()) {
        child->gameObject().CollectInChildren<T>(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace engine
