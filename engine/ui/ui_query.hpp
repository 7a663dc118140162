#pragma once
// Questions tools and the scenario runner ask about the UI as it is now:
// where an object is, what a tap at a point would reach, whether a widget
// would take a click. Screen positions are pixels from the bottom-left.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect.hpp"

namespace engine {
class GameObject;
}

namespace engine::ui {

// The screen box around the object's four corners (its bounds when turned);
// nothing when it is not under a canvas.
std::optional<Rect> ScreenRectOf(GameObject& go);
std::optional<glm::vec2> ScreenCenterOf(GameObject& go);
// A bottom-left screen point as InputFeed wants it (top-left origin), and back.
glm::vec2 ToTopLeft(glm::vec2 screenPosition);
glm::vec2 FromTopLeft(glm::vec2 topLeftPosition);

// Raycast targets under the point, topmost first; and just the topmost.
std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition);
GameObject* RaycastTopmost(glm::vec2 screenPosition);

// Active, with an enabled raycast-target Graphic on it or under it, and, if it
// is a Selectable, interactable and enabled. Says nothing about what covers it.
bool IsClickable(GameObject& go);
// Clickable, and a tap at its centre would reach it (the topmost target there
// is the object or one of its children).
bool IsReachable(GameObject& go);

}  // namespace engine::ui
