/*
 * Turns the tree of UI objects into boxes mapped onto the screen, and into one draw-ordered list
 * of graphics. A node starts as the root canvas's RootNode, and ChildNode derives each level from
 * the one above. CollectGraphics carries two nodes down the tree, one for touch and one for
 * drawing, so draw scales never shift hit areas. RaycastItems reads that same list backwards,
 * which keeps hit order in step with draw order.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

glm::vec2 UiNode::ToScreen(glm::vec2 local) const {
    return glm::vec2(toScreen * glm::vec4(local, 0.0f, 1.0f));
}

bool UiNode::ToLocal(glm::vec2 screen, glm::vec2& local) const {
    // The overlay has no perspective: the map onto the screen plane is affine.
    float a = toScreen[0][0], b = toScreen[0][1], c = toScreen[1][0], d = toScreen[1][1];
    // Inverts the 2x2 part by its determinant; when that is near zero, local is left unwritten.
    // With scale 2 and origin (10, 20), screen (30, 40) gives p = (20, 20), det = 4 and local (10,
    // 10).
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    glm::vec2 p = screen - glm::vec2(toScreen[3][0], toScreen[3][1]);
    local = {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
    return true;
}

std::array<glm::vec2, 4> UiNode::Corners(const Rect& r) const {
    return {ToScreen({r.xMin(), r.yMin()}), ToScreen({r.xMin(), r.yMax()}), ToScreen({r.xMax(), r.yMax()}),
            ToScreen({r.xMax(), r.yMin()})};
}

float UiNode::PixelsPerUnit() const {
    float a = toScreen[0][0], b = toScreen[0][1], c = toScreen[1][0], d = toScreen[1][1];
    // The determinant is the area scale, so its root is the geometric mean: scales 2 and 8 give 4.
    // The fabs keeps a mirrored box from yielding NaN.
    return std::sqrt(std::fabs(a * d - b * c));
}

namespace Layout {
namespace {

GameObject* ParentOf(const GameObject& go) {
    Transform* p = go.transform().parent();
    return p ? &p->gameObject() : nullptr;
}

struct Group {
    int sortingOrder;
    std::size_t seq;
    std::vector<DrawItem> items;
};

// The drawn node of an object: its draw scale about its box's centre, its group's alpha.
UiNode DrawnNode(GameObject& go, UiNode n) {
    if (auto* rt = go.GetComponent<RectTransform>(); rt && rt->drawScale() != 1.0f) {
        // Local origin is the pivot, not the centre, hence the shift there and back. With the
        // centre at x = 50 and scale 0.5, x = 100 lands at 75. The rect itself stays unscaled.
        glm::vec3 c(n.rect.center(), 0.0f);
        n.toScreen = n.toScreen * glm::translate(glm::mat4(1.0f), c) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(rt->drawScale(), rt->drawScale(), 1.0f)) *
                     glm::translate(glm::mat4(1.0f), -c);
    }
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) n.alpha *= g->alpha;
    return n;
}

// The group is passed as an index because nested canvases push onto groups, which can reallocate
// and would leave a reference dangling.
void Walk(GameObject& go, const UiNode& node, const UiNode& parentDrawn, std::size_t group,
          std::vector<Group>& groups, bool isRoot) {
    if (go.destroying() || !go.activeSelf()) return;
    if (!isRoot) {
        if (auto* c = go.GetComponent<Canvas>()) {
            if (!c->enabled()) return;
            if (c->overrideSorting) {
                // A nested canvas with its own sorting leaves its parent's group, so its whole
                // subtree sorts against every other group, while its place still comes from its
                // parent.
                groups.push_back({c->sortingOrder, groups.size(), {}});
                group = groups.size() - 1;
            }
        }
    }
    // Starting from the parent's drawn node compounds scales and alphas: a 0.5 alpha inside
    // another 0.5 draws at 0.25.
    UiNode drawn = DrawnNode(go, isRoot ? node : ChildNode(parentDrawn, go));
    for (auto& comp : go.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled())
            groups[group].items.push_back({g, node, drawn, groups[group].sortingOrder});
    // Copy: laying out never changes the tree, but a Graphic's geometry hook might.
    std::vector<Transform*> kids = go.transform().children();
    for (Transform* k : kids) {
        GameObject& child = k->gameObject();
        if (child.destroying() || !child.activeSelf()) continue;
        Walk(child, ChildNode(node, child), drawn, group, groups, false);
    }
}

}  // namespace

Canvas* RootCanvasOf(const GameObject& go) {
    Canvas* found = nullptr;
    // Keeps climbing after a match, so the outermost canvas wins.
    for (const GameObject* g = &go; g; g = ParentOf(*g))
        if (auto* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

UiNode ChildNode(const UiNode& parent, GameObject& child) {
    auto* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    glm::vec2 local = rt->Resolve(parent.rect);
    const Transform& t = child.transform();
    UiNode n = parent;
    // Applied right to left: scale, then rotation, both about the pivot, then the move to the
    // resolved position.
    n.toScreen = parent.toScreen * glm::translate(glm::mat4(1.0f), glm::vec3(local, 0.0f)) *
                 glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    n.rect = rt->RectIn(parent.rect);
    return n;
}

std::optional<UiNode> NodeOf(GameObject& go) {
    std::vector<GameObject*> chain;  // from the object up to its root canvas
    Canvas* root = nullptr;
    std::size_t rootIndex = 0;
    for (GameObject* g = &go; g; g = ParentOf(*g)) {
        chain.push_back(g);
        if (auto* c = g->GetComponent<Canvas>()) {
            root = c;
            rootIndex = chain.size() - 1;
        }
    }
    if (!root) return std::nullopt;
    UiNode n = root->RootNode();
    // The test runs before the decrement, so this starts just below the root canvas and ends at
    // index 0, the object itself. When the object is the root canvas, the loop does nothing.
    for (std::size_t i = rootIndex; i-- > 0;) n = ChildNode(n, *chain[i]);
    return n;
}

std::vector<DrawItem> CollectGraphics(World& world) {
    std::vector<DrawItem> out;
    std::vector<Group> groups;
    for (Canvas* c : world.Instances<Canvas>().Active()) {
        // Nested canvases are reached by the walk from their root; starting here too would list
        // their graphics twice.
        if (!c->isRootCanvas()) continue;
        groups.push_back({c->sortingOrder, groups.size(), {}});
        UiNode root = c->RootNode();
        Walk(c->gameObject(), root, root, groups.size() - 1, groups, true);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        // Orders 5, 0, 0 with seq 0, 1, 2 come out as seq 1, 2, 0.
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.seq < b.seq;
    });
    for (auto& g : groups) out.insert(out.end(), g.items.begin(), g.items.end());
    return out;
}

std::vector<DrawItem> RaycastItems(World& world, glm::vec2 screenPoint) {
    std::vector<DrawItem> hits;
    auto items = CollectGraphics(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && it->graphic->Raycast(screenPoint, it->node)) hits.push_back(*it);
    return hits;
}

}  // namespace Layout

}  // namespace engine::ui
