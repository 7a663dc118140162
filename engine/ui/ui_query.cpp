/*
 * Answers questions about the UI from the layout, the scene tree and the event system as they
 * stand at the call, keeping nothing between calls. Positions go through the object's layout node,
 * and an object without one gives an empty result. The tap questions build on one another:
 * IsReachable first needs IsClickable, then looks at the topmost raycast hit at the object's
 * centre.
 */
#include "engine/ui/ui_query.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/selectable.hpp"

namespace engine::ui {

std::optional<Rect> ScreenRectOf(GameObject& go) {
    auto node = Layout::NodeOf(go);
    if (!node) return std::nullopt;
    // Starts inside out so the first corner sets both ends: corners (10, 20) and (30, 5) leave lo
    // (10, 5) and hi (30, 20).
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 c : node->Corners()) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMax(lo, hi);
}

std::optional<glm::vec2> ScreenCenterOf(GameObject& go) {
    auto node = Layout::NodeOf(go);
    if (!node) return std::nullopt;
    return node->ToScreen(node->rect.center());
}

// The flip undoes itself, so FromTopLeft can reuse it: 720 pixels high, y 100 becomes 620 and 620
// becomes 100.
glm::vec2 ToTopLeft(glm::vec2 p) { return {p.x, static_cast<float>(Input::screenSize().y) - p.y}; }
glm::vec2 FromTopLeft(glm::vec2 p) { return ToTopLeft(p); }

std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) {
    World* w = World::Current();
    return w ? EventSystem::RaycastAll(*w, screenPosition) : std::vector<RaycastResult>{};
}

GameObject* RaycastTopmost(glm::vec2 screenPosition) {
    auto hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool IsClickable(GameObject& go) {
    if (go.destroying() || !go.activeInHierarchy()) return false;
    if (!Layout::RootCanvasOf(go)) return false;
    for (auto& c : go.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get());
            s && (!s->isActiveAndEnabled() || !s->IsInteractable()))
            return false;
    for (Graphic* g : go.GetComponentsInChildren<Graphic>())
        if (g->isActiveAndEnabled() && g->raycastTarget) return true;
    return false;
}

bool IsReachable(GameObject& go) {
    if (!IsClickable(go)) return false;
    auto centre = ScreenCenterOf(go);
    if (!centre) return false;
    GameObject* top = RaycastTopmost(*centre);
    // Climbs from the hit to its ancestors, since a tap often lands on a child graphic. With no
    // hit the loop never runs.
    for (GameObject* g = top; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        if (g == &go) return true;
    return false;
}

}  // namespace engine::ui
