#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// A long-lived manager: one live instance in each world. The first one
// created in a world claims that world's slot and survives scene loads; a
// later copy (say, in a scene that is loaded again) destroys its own object at
// once. Another world has a slot of its own and makes its own instance.
//
//   class SoundManager : public Component, public Singleton<SoundManager> {
//       static constexpr const char* kObjectName = "SoundManager";
//       void Awake() override { if (!ClaimInstance(this)) return; ... }
//   };
template <class T>
class Singleton {
public:
    // The current world's live instance; creates an object named
    // T::kObjectName carrying a new T when there is none. The new T's creation
    // step runs before this returns.
    static T* Instance() {
        if (T* t = Live()) return t;
        GameObject* go = GameObject::Create(T::kObjectName);
        if (!go) return nullptr;
        T* t = go->AddComponent<T>();
        go->world().AwakeNow(t);  // even inside a scene build
        return Live() ? Live() : t;
    }
    // The current world's live instance, or nullptr.
    static T* Live() { return LiveIn(CurrentState<Slot>()); }

protected:
    // Call first thing in Awake. False means this copy is a duplicate and its
    // object is being destroyed: stop there.
    static bool ClaimInstance(T* self) {
        Slot& slot = self->gameObject().world().template State<Slot>();
        T* live = LiveIn(slot);
        if (live && live != self) {
            Destroy(&self->gameObject());
            return false;
        }
        slot.live = self;
        DontDestroyOnLoad(&self->gameObject());
        return true;
    }

private:
    struct Slot {
        Ref<T> live;
    };
    static T* LiveIn(const Slot& slot) {
        T* t = slot.live.get();
        return t && !t->destroying() ? t : nullptr;
    }
};

}  // namespace engine
