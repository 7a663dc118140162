#pragma once
// Where UI boxes are on the screen this instant. Nothing is cached between
// calls: every query lays out the chain from the root canvas down, so answers
// are right even between frames (after a resize, in a test).
#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect.hpp"

namespace engine {
class GameObject;
class World;
}

namespace engine::ui {

class Canvas;
class Graphic;

// An object's place: its box in local units and the map from local units to
// screen pixels (origin bottom-left).
struct UiNode {
    glm::mat4 toScreen{1.0f};
    Rect rect;
    Canvas* rootCanvas = nullptr;
    float scaleFactor = 1.0f;  // of the root canvas
    float alpha = 1.0f;        // the canvas groups' alphas above, multiplied (drawing only)

    glm::vec2 ToScreen(glm::vec2 local) const;
    // False when the box is squashed flat (scale 0) and has no inverse.
    bool ToLocal(glm::vec2 screen, glm::vec2& local) const;
    // Bottom-left, top-left, top-right, bottom-right of a local rect, on screen.
    std::array<glm::vec2, 4> Corners(const Rect& local) const;
    std::array<glm::vec2, 4> Corners() const { return Corners(rect); }
    // Screen pixels per local unit (average over both axes).
    float PixelsPerUnit() const;
};

// One graphic to draw, with where it takes fingers (node), where and how it
// is drawn (drawNode: draw scales and group alphas applied) and the canvas
// order it is drawn with.
struct DrawItem {
    Graphic* graphic;
    UiNode node;
    UiNode drawNode;
    int sortingOrder;
};

namespace Layout {

// The outermost canvas above (or on) the object; nullptr when it is not UI.
Canvas* RootCanvasOf(const GameObject& go);
// The object's node; nothing when it is not under a root canvas.
std::optional<UiNode> NodeOf(GameObject& go);
// A child's node from its parent's. Objects without a RectTransform share their parent's box.
UiNode ChildNode(const UiNode& parent, GameObject& child);
// Every visible graphic of every active canvas, back to front: canvases by
// sorting order (then creation order), within a canvas parents before
// children and earlier siblings before later ones.
std::vector<DrawItem> CollectGraphics(World& world);
// Graphics under a screen point that take raycasts, topmost first.
std::vector<DrawItem> RaycastItems(World& world, glm::vec2 screenPoint);

}  // namespace Layout

}  // namespace engine::ui
