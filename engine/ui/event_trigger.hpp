#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/event_interfaces.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine::ui {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
                              InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop };

// Hooks code onto pointer events of an object without a new component class:
// an ordered list of (event kind, callback). Every matching entry runs, in list
// order. Like any handler, a trigger takes every kind of event for its object,
// so presses and drags on its children stop here instead of bubbling further up.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
public:
    using TriggerEvent = UIEvent<PointerEventData&>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    // Open for appending, like the list an editor would show.
    std::vector<Entry> triggers;

    // Appends one entry with one listener; returns the entry's index.
    std::size_t Add(EventTriggerType type, std::function<void(PointerEventData&)> fn);

    void OnPointerEnter(PointerEventData& d) override { Run(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Run(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Run(EventTriggerType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Run(EventTriggerType::Drop, d); }

private:
    void Run(EventTriggerType type, PointerEventData& data);
};

}  // namespace engine::ui
