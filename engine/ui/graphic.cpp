/*
 * Connects a drawable component to its box and its canvas. Hit tests run in the node's local
 * space, after the screen point is mapped there. Subclasses pass local rects to AddLocalQuad,
 * which turns them into screen quads and appends them to the draw list they were given.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform& Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
    // The walk starts at the graphic's own object, so a Canvas there wins over one on a parent.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Graphic::Raycast(glm::vec2 screenPoint, const UiNode& node) const {
    glm::vec2 local;
    return node.ToLocal(screenPoint, local) && node.rect.Contains(local);
}

void Graphic::AddLocalQuad(DrawList2D& list, const UiNode& node, const Rect& local, glm::vec4 uv,
                           glm::vec4 color, const Texture* texture) {
    // Corners come bottom-left first with y up; the overlay wants top-left
    // first with y down.
    auto c = node.Corners(local);
    float h = static_cast<float>(Input::screenSize().y);
    auto flip = [h](glm::vec2 p) { return glm::vec2(p.x, h - p.y); };
    Quad2D q;
    q.pos[0] = flip(c[1]);
    q.pos[1] = flip(c[2]);
    q.pos[2] = flip(c[3]);
    q.pos[3] = flip(c[0]);
    // v points up, so the two top corners take uv.y + uv.w and the bottom ones uv.y.
    q.uv[0] = {uv.x, uv.y + uv.w};
    q.uv[1] = {uv.x + uv.z, uv.y + uv.w};
    q.uv[2] = {uv.x + uv.z, uv.y};
    q.uv[3] = {uv.x, uv.y};
    q.color = color;
    q.texture = texture;
    list.Add(q);
}

}  // namespace engine::ui
