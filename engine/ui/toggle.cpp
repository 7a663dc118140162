/*
 * Holds an on/off value that clicks and setters change through Set, which updates the checkmark
 * before telling listeners.
 */
#include "engine/ui/toggle.hpp"

namespace engine::ui {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheckmark();
}

void Toggle::set_isOn(bool v) { Set(v, true); }

void Toggle::SetIsOnWithoutNotify(bool v) { Set(v, false); }

void Toggle::set_graphic(Graphic* g) {
    graphic_ = g;
    ShowCheckmark();
}

void Toggle::Set(bool v, bool notify) {
    if (is_on_ == v) return;
    is_on_ = v;
    ShowCheckmark();
    if (notify) onValueChanged.Invoke(is_on_);
}

void Toggle::ShowCheckmark() {
    // Hiding goes through the canvas alpha, so the graphic's own colour and enabled flag are not
    // written here.
    if (Graphic* g = graphic_.get()) g->SetCanvasAlpha(is_on_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!is_on_);
}

}  // namespace engine::ui
