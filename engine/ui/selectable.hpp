#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/event_interfaces.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

struct ColorBlock {
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

// Base of the widgets a finger operates (Button, Toggle, Slider, Dropdown).
// It tints its target graphic for the state it is in: normal, highlighted
// (a finger over it), pressed (a finger down on it and over it) or disabled.
// The tint changes at once. While pressed it is also drawn at pressedScale
// (its RectTransform's draw scale), where it takes fingers unchanged.
//
// A widget that is not interactable keeps its graphic as a raycast target: it
// still covers what lies beneath (a greyed-out button does not pass a tap to
// the panel under it), it only does not react.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    float pressedScale = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable() const { return interactable_; }
    void set_interactable(bool v);
    bool IsInteractable() const { return interactable_; }

    // The graphic that is tinted; when none is set, the Graphic on this object.
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* g) { target_graphic_ = g; }

    State currentState() const;
    bool isPointerInside() const { return inside_ > 0; }
    bool isPointerDown() const { return down_ > 0; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void ApplyState();

private:
    Ref<Graphic> target_graphic_;
    bool interactable_ = true;
    int down_ = 0;    // fingers pressed on it
    int inside_ = 0;  // fingers over it
};

}  // namespace engine::ui
