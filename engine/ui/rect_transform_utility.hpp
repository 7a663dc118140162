#pragma once
#include <glm/glm.hpp>

namespace engine::ui {

class RectTransform;

// Conversions between the screen and UI boxes. Overlay canvases need no
// camera: a UI object's world position already is its screen position.
class RectTransformUtility {
public:
    static glm::vec2 WorldToScreenPoint(glm::vec3 worldPosition) { return glm::vec2(worldPosition); }
    // The screen point in the box's local units (origin at its pivot); false
    // when the box is squashed flat or not under a canvas.
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screenPoint,
                                                   glm::vec2& local);
    static bool RectangleContainsScreenPoint(RectTransform& rect, glm::vec2 screenPoint);
};

}  // namespace engine::ui
