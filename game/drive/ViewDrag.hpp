#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/event_interfaces.hpp"

namespace engine {
class Transform;
}

namespace game {

class SmoothFollowCamera;

// On the panel over the driving view: a finger dragged across it swings the
// follow camera round its target. The camera's own heading smoothing brings
// the view back behind the vehicle once the finger stops.
class ViewDrag : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IDragHandler {
public:
    engine::Ref<SmoothFollowCamera> camera;
    // At the player's camera drag speed of 100%.
    float degreesPerPixel = 0.3f;

    // The turn per dragged pixel in use now: degreesPerPixel at the player's drag speed.
    float turnPerPixel() const;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
};

}  // namespace game
