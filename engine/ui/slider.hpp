#pragma once
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine::ui {

class RectTransform;

// A value between minValue and maxValue set by dragging along a track.
//
// The track is the parent of handleRect (or of fillRect when there is no
// handle). A press on the track jumps the value there; a press on the handle
// grabs it where it was touched, so it does not jump. The handle then follows
// the finger from the first pixel of movement.
//
// Order of what a press tells: onPointerDown, then onValueChanged if the press
// moved the value, onValueChanged for each drag step, onPointerUp at release.
// EventTrigger entries on the slider's object run before the slider's own
// handling of the same event, so they see the same order.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;
    UIEvent<PointerEventData&> onPointerDown;
    UIEvent<PointerEventData&> onPointerUp;

    void OnEnable() override;

    float value() const { return value_; }
    // Clamped to the range (and rounded when wholeNumbers); listeners hear of
    // it when it changed.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float t);

    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void set_wholeNumbers(bool v);
    Direction direction() const { return direction_; }
    void set_direction(Direction d);

    RectTransform* fillRect() const { return fill_rect_.get(); }
    void set_fillRect(RectTransform* r);
    RectTransform* handleRect() const { return handle_rect_.get(); }
    void set_handleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const;
    bool reversed() const;
    RectTransform* track() const;

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_rect_;
    Ref<RectTransform> handle_rect_;
    float grab_offset_ = 0.0f;
    bool pressing_ = false;  // along the track, from the handle's centre to the finger
};

}  // namespace engine::ui
