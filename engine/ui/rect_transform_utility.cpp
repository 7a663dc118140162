/*
 * Maps screen points into a box by fetching its node from Layout and inverting the node's map.
 * Containment is tested in local units, so rotated and scaled boxes are matched by their true
 * outline.
 */
#include "engine/ui/rect_transform_utility.hpp"

#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect, glm::vec2 screenPoint,
                                                              glm::vec2& local) {
    auto node = Layout::NodeOf(rect.gameObject());
    return node && node->ToLocal(screenPoint, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect, glm::vec2 screenPoint) {
    auto node = Layout::NodeOf(rect.gameObject());
    glm::vec2 local;
    return node && node->ToLocal(screenPoint, local) && node->rect.Contains(local);
}

}  // namespace engine::ui
