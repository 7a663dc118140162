#include "engine/render/draw2d.hpp"

namespace engine {

void DrawList2D::AddRect(glm::vec4 r, glm::vec4 color, const Texture* texture, glm::vec4 uv, bool alphaBlend) {
    Quad2D q;
    q.pos[0] = {r.x, r.y};
    q.pos[1] = {r.x + r.z, r.y};
    q.pos[2] = {r.x + r.z, r.y + r.w};
    q.pos[3] = {r.x, r.y + r.w};
    // uv rect is x, y, w, h with v up: the top edge of the rect samples v + h.
    q.uv[0] = {uv.x, uv.y + uv.w};
    q.uv[1] = {uv.x + uv.z, uv.y + uv.w};
    q.uv[2] = {uv.x + uv.z, uv.y};
    q.uv[3] = {uv.x, uv.y};
    q.color = color;
    q.texture = texture;
    q.alphaBlend = alphaBlend;
    quads_.push_back(q);
}

// Stays process-wide: filled during a frame and emptied by that frame's Render.
DrawList2D& DrawList2D::Overlay() {
    static DrawList2D list;
    return list;
}

}  // namespace engine
