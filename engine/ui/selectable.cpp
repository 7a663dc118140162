/*
 * Counts the pointers pressing and hovering over a control, derives one state from the counts, and
 * shows it as a tint and a draw scale. Handlers change a count and then call ApplyState, which
 * reads everything afresh.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Selectable::Awake() { RectTransform::Of(gameObject()); }

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
    // Cleared so that a press or hover from before does not survive into the next enable.
    down_ = inside_ = 0;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->set_drawScale(1.0f);
    if (Graphic* g = targetGraphic(); g && transition == Transition::ColorTint)
        g->SetTintColor(glm::vec4(1.0f));
}

void Selectable::set_interactable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // inside_ is kept, so a control made interactable again under a pointer shows as highlighted
    // at once.
    if (!v) down_ = 0;
    ApplyState();
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_graphic_.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

Selectable::State Selectable::currentState() const {
    if (!interactable_) return State::Disabled;
    // A held pointer that slides off drops the pressed look, and sliding back restores it.
    if (down_ > 0 && inside_ > 0) return State::Pressed;
    if (inside_ > 0) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState() {
    // The scale is applied before the transition check, so it works without ColorTint too.
    if (auto* rt = gameObject().GetComponent<RectTransform>())
        rt->set_drawScale(currentState() == State::Pressed ? pressedScale : 1.0f);
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    glm::vec4 c = colors.normalColor;
    switch (currentState()) {
        case State::Normal: c = colors.normalColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Disabled: c = colors.disabledColor; break;
    }
    g->SetTintColor(glm::clamp(c * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f)));
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    ++down_;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Stops at zero because a press ignored while not interactable can still be followed by its
    // release.
    down_ = std::max(0, down_ - 1);
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++inside_;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = std::max(0, inside_ - 1);
    ApplyState();
}

}  // namespace engine::ui
