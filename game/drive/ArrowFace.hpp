#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Transform;
}

namespace game {

class SmoothFollowCamera;

// The picture of the direction arrow, under the arrow object the level turns
// towards the gate. A flat arrow pointing where the gate lies would be seen
// nearly edge-on from the camera behind it; this one lies on a plane tilted
// `tilt` degrees up from the view's floor, towards the view, and turns in that
// plane: ahead points up the screen, right to the right, behind down. It reads
// the same at any camera height and is never seen edge-on.
//
// It also keeps the arrow object where it reads: `distance` metres before the
// camera on the line of sight to a point `overRoof` metres above the roof of
// the vehicle followed, so that on screen it sits just over the roof, below
// the way ahead, however the camera frames that vehicle.
class ArrowFace : public engine::Component {
public:
    engine::Ref<engine::Transform> view;  // the camera the arrow hangs before
    engine::Ref<SmoothFollowCamera> follow;  // whose target's roof it sits over; none: it stays put
    float tilt = 62.0f;
    float distance = 4.0f;
    float overRoof = 0.8f;

    // After the level has turned the arrow this frame.
    void LateUpdate() override;

    // The arrow's way on the ground, as degrees right of the view's way on
    // the ground (-180 .. 180); 0 when either points straight up or down.
    static float BearingFromView(const engine::Transform& arrow, const engine::Transform& view);

private:
    void Place(engine::Transform& arrow, const engine::Transform& cam);
};

}  // namespace game
