#pragma once
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine::ui {

// An on/off switch: a click flips isOn. The checkmark graphic, when set, shows
// only while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;

    void OnEnable() override;

    bool isOn() const { return is_on_; }
    // Tells the listeners when the value changes.
    void set_isOn(bool v);
    // Changes the value (and the checkmark) and tells no one: for showing a
    // saved setting without acting on it again.
    void SetIsOnWithoutNotify(bool v);

    Graphic* graphic() const { return graphic_.get(); }
    void set_graphic(Graphic* g);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Set(bool v, bool notify);
    void ShowCheckmark();

    bool is_on_ = true;
    Ref<Graphic> graphic_;
};

}  // namespace engine::ui
