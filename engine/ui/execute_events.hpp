#pragma once
// Delivery of one pointer event to the handlers on an object. Game code may
// call these too (a tool that wants to send a click without a finger).
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/guarded.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/event_trigger.hpp"

namespace engine::ui::ExecuteEvents {

// The components of `go` that take events of kind H. EventTriggers come first:
// they observe the pointer, widgets act on it, so a trigger's PointerDown on a
// slider runs before the slider moves its value.
template <class H>
std::vector<Ref<Component>> Handlers(const GameObject& go) {
    std::vector<Ref<Component>> triggers, others;
    if (go.destroying() || !go.activeInHierarchy()) return {};
    for (auto& c : go.components()) {
        if (!c->isActiveAndEnabled() || !dynamic_cast<H*>(c.get())) continue;
        (dynamic_cast<EventTrigger*>(c.get()) ? triggers : others).push_back(Ref<Component>(c.get()));
    }
    triggers.insert(triggers.end(), others.begin(), others.end());
    return triggers;
}

template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || go->destroying() || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls fn(handler) on every handler of kind H on `go`. A fault in one handler
// is logged and the others still run. True when there was any handler.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    auto handlers = Handlers<H>(*go);
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler may have turned it off
        Guarded("UI event handler", *c, [&] { fn(*dynamic_cast<H*>(c)); });
    }
    return !handlers.empty();
}

// The nearest object from `go` up through its parents that handles H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        if (CanHandle<H>(g)) return g;
    return nullptr;
}

// Delivers to the nearest handler from `go` upwards; returns the object that took it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine::ui::ExecuteEvents
