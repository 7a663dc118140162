/*
 * Keeps a scene node's cached active state and component list in step with its world. A change of
 * active state runs in two passes over the subtree: the first recomputes every cached flag, the
 * second calls component hooks where the state flipped. Creation, tag changes and new components
 * are handed on to the world.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/guarded.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

// Defined here because destroying the component list needs the full Component type, which the
// header only forward-declares.
GameObject::~GameObject() = default;

void GameObject::set_layer(int l) {
    layer_ = l;
    world_->NoteSceneChange();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("GameObject::Create with no world");
        return nullptr;
    }
    return w->CreateObject(std::move(name), parent);
}

void GameObject::set_tag(std::string t) {
    if (t == tag_) return;
    std::string from = std::exchange(tag_, std::move(t));
    world_->Retagged(this, from);
}

bool GameObject::persistent() const {
    const Transform* t = transform_.get();
    while (t->parent_) t = t->parent_;
    return t->gameObject().persistent_;
}

void GameObject::SetActive(bool value) {
    if (active_self_ == value) return;
    // Read before the flag flips, since NotifyActive detects a change by comparing the old state
    // with the new.
    bool was = activeInHierarchy();
    active_self_ = value;
    PropagateActive(was);
}

void GameObject::PropagateActive(bool was) {
    // The whole subtree is refreshed before any hook runs, so a hook that asks about a descendant
    // sees its new state.
    RefreshActive();
    NotifyActive(was);
}

void GameObject::RefreshActive() {
    const Transform* parent = transform_->parent_;
    active_in_hierarchy_ = active_self_ && (!parent || parent->gameObject().active_in_hierarchy_);
    for (Transform* child : transform_->children_) child->gameObject().RefreshActive();
}

void GameObject::NotifyActive(bool was) {
    bool now = active_in_hierarchy_;
    if (now == was || destroying_) return;
    // Components are told in order; children follow their parent.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Indexed afresh each pass because a hook may add components and reallocate the vector.
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (now) {
            if (!c->awoken_) {
                if (world_->creating()) continue;  // the build's end runs it
                world_->AwakeNow(c);
            } else if (c->enabled_ && !c->enabled_called_) {
                // Set before the call, so an OnEnable that deactivates its own object still gets
                // the matching OnDisable.
                c->enabled_called_ = true;
                Guarded("OnEnable", *c, [c] { c->OnEnable(); });
            }
        } else {
            if (c->enabled_called_) {
                c->enabled_called_ = false;
                Guarded("OnDisable", *c, [c] { c->OnDisable(); });
            }
            // Outside the check above: a disabled component's routines stop too.
            world_->StopRoutinesOf(c);
        }
    }
    // Copy: a hook above may have re-parented something.
    std::vector<Transform*> kids = transform_->children_;
    for (Transform* child : kids) {
        GameObject& g = child->gameObject();
        // A child with its own flag on shared its parent's old state, so `was` holds for it; one
        // switched off was inactive before and stays so.
        if (g.active_self_) g.NotifyActive(was);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks) {
    static_assert(HooksOf<Component>() == 0 && Component::kFixedUpdate == 1 && Component::kUpdate == 2 &&
                  Component::kLateUpdate == 4 && Component::kOnGUI == 8);
    c->hooks_ = hooks;
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
}

bool GameObject::c_destroying(const Component* c) { return c->destroying_; }

std::string GameObject::FullPath() const {
    std::vector<const GameObject*> chain;
    for (const Transform* t = transform_.get(); t; t = t->parent_) chain.push_back(&t->gameObject());
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

}  // namespace engine
