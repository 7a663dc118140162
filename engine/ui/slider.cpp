/*
 * Keeps one number inside a range and shows it by moving the anchors of a fill and a handle.
 * Setters and finger alike end in Set, which constrains the number, redraws and then tells the
 * listeners. UpdateDrag turns a finger position into a fraction of the track and hands it to
 * set_normalizedValue. OnPointerDown settles grab_offset_ before drag steps arrive, since
 * UpdateDrag subtracts it. Direction decides the axis and which end counts as zero.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float Slider::Constrain(float v) const {
    // The ends may be given in either order, but std::clamp needs lo not above hi. NaN would pass
    // through the clamp and never equal value_, so it becomes the lower end first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    // An unchanged number still redraws, because a new range moves the handle. With minimum 0 and
    // value 5, raising the maximum from 10 to 20 shifts the handle from 0.5 to 0.25 and listeners
    // hear nothing.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // Equal ends would divide by zero, so they read as 0. With the ends swapped, both differences
    // change sign and the fraction still holds.
    if (min_ == max_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float t) { set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::set_minValue(float v) {
    min_ = v;
    set_value(value_);
}
void Slider::set_maxValue(float v) {
    max_ = v;
    set_value(value_);
}
void Slider::set_wholeNumbers(bool v) {
    whole_ = v;
    set_value(value_);
}
void Slider::set_direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* r) {
    fill_rect_ = r;
    UpdateVisuals();
}
void Slider::set_handleRect(RectTransform* r) {
    handle_rect_ = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fill_rect_.get()) {
        // The cross axis keeps its full 0 to 1 span. At t = 0.3 the fill covers 0 to 0.3, or 0.7
        // to 1 when reversed.
        glm::vec2 lo(0.0f), hi(1.0f);
        if (reversed())
            lo[a] = 1.0f - t;
        else
            hi[a] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handle_rect_.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[a] = hi[a] = reversed() ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

RectTransform* Slider::track() const {
    RectTransform* r = handle_rect_ ? handle_rect_.get() : fill_rect_.get();
    if (!r) return gameObject().GetComponent<RectTransform>();
    Transform* p = r->transform().parent();
    auto* t = p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    return t ? t : gameObject().GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* tr = track();
    if (!tr) return;
    auto node = Layout::NodeOf(tr->gameObject());
    glm::vec2 local;
    if (!node || !node->ToLocal(e.position, local)) return;
    int a = axis();
    float len = node->rect.size()[a];
    if (len <= 0.0f) return;
    // On a track 200 long starting at -100, a finger at 50 with no grab offset gives 150 / 200 =
    // 0.75, or 0.25 when reversed.
    float t = (local[a] - grab_offset_ - node->rect.min()[a]) / len;
    set_normalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    pressing_ = true;
    onPointerDown.Invoke(e);
    grab_offset_ = 0.0f;
    RectTransform* handle = handle_rect_.get();
    GameObject* pressed = e.pointerPressRaycast.gameObject.get();
    bool onHandle = false;
    // The press may have landed on a child of the handle, so the walk goes up the parents looking
    // for it.
    for (Transform* t = pressed ? &pressed->transform() : nullptr; handle && t; t = t->parent())
        if (t == &handle->transform()) onHandle = true;
    if (onHandle) {
        // Grabbing the handle keeps the value; dragging moves it from there.
        auto trackNode = track() ? Layout::NodeOf(track()->gameObject()) : std::nullopt;
        // The handle's centre goes through screen space into the track's local space, so it can be
        // subtracted from the finger's position there.
        auto handleNode = Layout::NodeOf(handle->gameObject());
        glm::vec2 finger, centre;
        if (trackNode && handleNode && trackNode->ToLocal(e.position, finger) &&
            trackNode->ToLocal(handleNode->ToScreen(handleNode->rect.center()), centre))
            grab_offset_ = finger[axis()] - centre[axis()];
        return;
    }
    UpdateDrag(e);
}

void Slider::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    // Every press told is matched by a release, even if the slider was greyed
    // out in between.
    if (!pressing_) return;
    pressing_ = false;
    onPointerUp.Invoke(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine::ui
