#include "engine/ui/event_trigger.hpp"

namespace engine::ui {

std::size_t EventTrigger::Add(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    Entry e;
    e.eventID = type;
    e.callback.AddListener(std::move(fn));
    triggers.push_back(std::move(e));
    return triggers.size() - 1;
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& data) {
    // Entries appended by a callback wait for the next event; the list may grow
    // under us, so walk by index and copy each callback before it runs.
    std::size_t n = triggers.size();
    for (std::size_t i = 0; i < n && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        TriggerEvent callback = triggers[i].callback;
        callback.Invoke(data);
    }
}

}  // namespace engine::ui
