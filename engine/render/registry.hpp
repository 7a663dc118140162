#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Every live component of one render type, in creation order, so the
// renderer finds cameras, lights and renderers without walking the world.
template <class T>
class Registry {
public:
    static void Add(T* c) { All().push_back(c); }
    static void Remove(T* c) { std::erase(All(), c); }
    static std::vector<T*>& All() {
        static std::vector<T*> all;
        return all;
    }
    // Those that are active and enabled in the current world.
    static std::vector<T*> Active() {
        std::vector<T*> out;
        World* w = World::Current();
        for (T* c : All())
            if (c->isActiveAndEnabled() && &c->gameObject().world() == w) out.push_back(c);
        return out;
    }
};

}  // namespace engine
