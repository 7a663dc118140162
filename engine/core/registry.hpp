#pragma once
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

namespace detail {
// One address per type: the world's lookups by type compare pointers, not
// type names.
template <class T>
inline constexpr char kTypeKey = 0;

class RegistryBase {
public:
    virtual ~RegistryBase() = default;
    // Drops the components the world is about to free.
    virtual void Forget(const std::unordered_set<Component*>& dead) = 0;
};
}  // namespace detail

// The live components of one kind in one world, in the order they joined, so
// a system finds its cameras, sources or canvases without walking every
// component. Owned by the World (World::Instances<T>()): two worlds never
// share one, and a component the world frees leaves every registry it is in.
// A component joins in Attached() (for its whole life) or in OnEnable (while
// enabled, leaving in OnDisable).
template <class T>
class Registry final : public detail::RegistryBase {
public:
    // Joins at the end; joining again changes nothing.
    void Add(T* c) {
        if (c && std::find(all_.begin(), all_.end(), c) == all_.end()) all_.push_back(c);
    }
    void Remove(T* c) { std::erase(all_, c); }

    // Every member, active or not.
    const std::vector<T*>& all() const { return all_; }
    // The first member that is active and enabled now, or nullptr.
    T* FirstActive() const {
        for (T* c : all_)
            if (c->isActiveAndEnabled()) return c;
        return nullptr;
    }
    // Those that are active and enabled now.
    std::vector<T*> Active() const {
        std::vector<T*> out;
        for (T* c : all_)
            if (c->isActiveAndEnabled()) out.push_back(c);
        return out;
    }

    void Forget(const std::unordered_set<Component*>& dead) override {
        std::erase_if(all_, [&](T* c) { return dead.count(static_cast<Component*>(c)) > 0; });
    }

private:
    std::vector<T*> all_;
};

}  // namespace engine
