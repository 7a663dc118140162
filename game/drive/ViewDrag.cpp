/*
 * Swings the follow camera about its target by moving the camera itself; SmoothFollowCamera reads
 * the new heading back in its LateUpdate.
 */
#include "game/drive/ViewDrag.hpp"

#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "game/settings/PlayerSettings.hpp"

namespace game {

float ViewDrag::turnPerPixel() const { return PlayerSettings::CameraDegreesPerPixel(degreesPerPixel); }

// Taking the press keeps the drag here rather than with whatever lies below.
void ViewDrag::OnPointerDown(engine::ui::PointerEventData&) {}

void ViewDrag::OnDrag(engine::ui::PointerEventData& e) {
    SmoothFollowCamera* cam = camera.get();
    if (!cam || !cam->target) return;
    engine::Transform& view = cam->transform();
    glm::vec3 pivot = cam->target->position();
    glm::quat turn = engine::AngleAxis(e.delta.x * turnPerPixel(), {0.0f, 1.0f, 0.0f});
    // Turning the offset about the vertical axis keeps distance and height: 100 pixels at 0.3
    // degrees each swing it by 30.
    view.set_position(pivot + turn * (view.position() - pivot));
    view.LookAt(pivot);
}

}  // namespace game
