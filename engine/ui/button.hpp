#pragma once
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine::ui {

// Calls its onClick listeners when a finger goes down and comes up on it.
// Not interactable (or disabled): no click, and the click does not pass to
// the objects behind or above it either.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does, for code and tools that press it without a finger;
    // ignored when the button could not be clicked.
    void Press();
};

}  // namespace engine::ui
