/*
 * Turns finger drags on a picture into a steering angle and feeds it to the vehicle package. Start
 * finds the picture, hooks press, drag and release to it and measures its centre; the handlers
 * then change wheelAngle by the finger's turn about that centre. Update winds the angle back to
 * zero while nobody holds the wheel, then draws it and passes it on as a share of the maximum.
 */
#include "game/vehicle/SteeringWheel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_trigger.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"

namespace game {

using engine::ui::EventTriggerType;
using engine::ui::PointerEventData;

namespace {
constexpr float kDeadRadius = 20.0f;  // pixels round the centre where a drag turns nothing
}

bool SteeringWheel::InPlayScene() const { return gameObject().world().activeSceneName() == "PlayScene"; }

void SteeringWheel::Start() {
    if (!InPlayScene()) return;
    engine::ui::Graphic* graphic = steeringWheelGraphic.get();
    if (!graphic) {
        engine::Log::Error("SteeringWheel on " + gameObject().name() + ": no steeringWheelGraphic; the wheel stays idle");
        return;
    }
    // Set before UpdateRect, which uses it without a test.
    rectT = &engine::ui::RectTransform::Of(graphic->gameObject());
    InitEventsSystem();
    UpdateRect();
    // The vehicle package's wheel on the same picture steers by this one from now on.
    if (auto* widget = graphic->gameObject().GetComponent<vehicle_physics::SteeringWheelWidget>())
        widget->feed.fed = true;
}

void SteeringWheel::InitEventsSystem() {
    engine::GameObject& go = steeringWheelGraphic->gameObject();
    auto* trigger = go.GetComponent<engine::ui::EventTrigger>();
    if (!trigger) trigger = go.AddComponent<engine::ui::EventTrigger>();
    // The handlers sit on the picture's object, so they hold a Ref and do nothing once this
    // component is gone.
    engine::Ref<SteeringWheel> self(this);
    trigger->Add(EventTriggerType::PointerDown, [self](PointerEventData& e) {
        if (self) self->PressEvent(e);
    });
    trigger->Add(EventTriggerType::Drag, [self](PointerEventData& e) {
        if (self) self->DragEvent(e);
    });
    trigger->Add(EventTriggerType::PointerUp, [self](PointerEventData& e) {
        if (self) self->ReleaseEvent(e);
    });
}

void SteeringWheel::UpdateRect() {
    const auto corners = rectT->GetWorldCorners();
    const glm::vec2 c0 = engine::ui::RectTransformUtility::WorldToScreenPoint({corners[0].x, corners[0].y, 0.0f});
    const glm::vec2 c2 = engine::ui::RectTransformUtility::WorldToScreenPoint({corners[2].x, corners[2].y, 0.0f});
    // The midpoint of two opposite corners: (100, 50) and (300, 250) give (200, 150).
    centerPoint = {c0.x + (c2.x - c0.x) * 0.5f, c2.y - (c2.y - c0.y) * 0.5f};
}

float SteeringWheel::AngleOf(glm::vec2 p) const {
    const glm::vec2 up{0.0f, 1.0f};
    const glm::vec2 d = p - centerPoint;
    const float lengths = glm::length(up) * glm::length(d);
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The result
    // has no side: 90 is both due right and due left.
    return std::acos(std::clamp(glm::dot(up, d) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

void SteeringWheel::PressEvent(PointerEventData& eventData) {
    wheelBeingHeld = true;
    wheelPrevAngle = AngleOf(eventData.position);
}

void SteeringWheel::DragEvent(PointerEventData& eventData) {
    const glm::vec2 p = eventData.position;
    const float a = AngleOf(p);
    // Clockwise is a rising angle on the right half and a falling one on the left.
    if (glm::distance(p, centerPoint) > kDeadRadius) {
        // From 90 to 100 on the right the finger moves down, and from 90 to 80 on the left it
        // moves up: both add 10.
        if (p.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    // Turning past the stop is not stored up, so turning back takes effect at once.
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Kept up to date inside the dead radius too, so a finger leaving it causes no jump.
    wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(PointerEventData& eventData) {
    // Counts the movement since the last drag event before letting go.
    DragEvent(eventData);
    wheelBeingHeld = false;
}

float SteeringWheel::GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }

void SteeringWheel::Update() {
    if (!wheelBeingHeld && wheelAngle != 0.0f) {
        const float d = returnToCenterSpeed * engine::Time::deltaTime();
        // A step that would cross zero ends on it, or the wheel would swing about the centre. At
        // 400 degrees per second and 0.02 s the step is 8, so 5 goes straight to 0.
        if (std::abs(d) > std::abs(wheelAngle))
            wheelAngle = 0.0f;
        else
            wheelAngle += wheelAngle > 0.0f ? -d : d;
    }
    if (!InPlayScene()) return;
    engine::ui::RectTransform* rt = rectT.get();
    if (!rt) {
        engine::Log::Error("SteeringWheel on " + gameObject().name() + ": no wheel image to turn");
        return;
    }
    // Let go, the picture shows the vehicle's steering too, whoever steers
    // (keys, a pad, the autopilot): whichever of it and the returning wheel turns further.
    float shown = wheelAngle;
    if (!wheelBeingHeld) {
        float vehicle = vehicle_physics::VehicleSteerShown() * maximumSteeringAngle;
        if (std::abs(vehicle) > std::abs(shown)) shown = vehicle;
    }
    rt->transform().set_localEulerAngles({0.0f, 0.0f, -shown});
    // Feeds the wheel's own angle, not the shown one, so the vehicle's steering is not fed back to
    // it.
    if (auto* widget = rt->gameObject().GetComponent<vehicle_physics::SteeringWheelWidget>())
        widget->feed.steer = GetClampedValue();
}

}  // namespace game
