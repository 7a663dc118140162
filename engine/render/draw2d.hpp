#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

// One textured, tinted quad of the screen overlay. Corners in screen pixels
// with the origin at the top-left, in the order top-left, top-right,
// bottom-right, bottom-left; uv likewise (uv origin bottom-left of the texture).
struct Quad2D {
    glm::vec2 pos[4];
    glm::vec2 uv[4];
    glm::vec4 color{1.0f};
    const Texture* texture = nullptr;  // nullptr: plain colour
    bool alphaBlend = true;
    glm::vec4 clip{0, 0, 0, 0};        // x, y, w, h in pixels; w == 0: no clipping
};

// The overlay drawn over the 3D frame, back to front. Filled each frame by the
// UI system (and the immediate-mode interface), drawn and cleared by the renderer.
class DrawList2D {
public:
    void Clear() { quads_.clear(); }
    void Add(const Quad2D& q) { quads_.push_back(q); }
    // Axis-aligned rectangle, top-left origin.
    void AddRect(glm::vec4 xywh, glm::vec4 color, const Texture* texture = nullptr,
                 glm::vec4 uvRect = {0, 0, 1, 1}, bool alphaBlend = true);
    const std::vector<Quad2D>& quads() const { return quads_; }

    // The frame's overlay list.
    static DrawList2D& Overlay();

private:
    std::vector<Quad2D> quads_;
};

}  // namespace engine
