#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

// The play screen's touch steering wheel: a finger on the image turns it
// about its centre, up to maximumSteeringAngle each way; let go, it turns
// back at returnToCenterSpeed in game time. Idle outside "PlayScene". While no
// finger holds it, the image also shows how the active player vehicle steers.
class SteeringWheel : public engine::Component {
public:
    engine::Ref<engine::ui::Graphic> steeringWheelGraphic;

private:
    engine::Ref<engine::ui::RectTransform> rectT;
    glm::vec2 centerPoint{0.0f};  // screen pixels, taken once at set-up

public:
    float maximumSteeringAngle = 200.0f;
    float returnToCenterSpeed = 400.0f;  // degrees per second

private:
    float wheelAngle = 0.0f;      // degrees, positive clockwise
    float wheelPrevAngle = 0.0f;  // the finger's angle from straight up at the last event, 0 .. 180
    bool wheelBeingHeld = false;

public:
    void Start() override;
    void Update() override;

    void InitEventsSystem();
    void UpdateRect();
    void PressEvent(engine::ui::PointerEventData& eventData);
    void DragEvent(engine::ui::PointerEventData& eventData);
    void ReleaseEvent(engine::ui::PointerEventData& eventData);
    // -1 full left .. 1 full right.
    float GetClampedValue() const;

    float angle() const { return wheelAngle; }
    glm::vec2 centre() const { return centerPoint; }

private:
    float AngleOf(glm::vec2 p) const;
    bool InPlayScene() const;
};

}  // namespace game
