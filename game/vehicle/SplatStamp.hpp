#pragma once
// The brush stamp both track painters share: one round brush drawn into a
// splat map through a brush material at a texture coordinate.
#include <glm/glm.hpp>

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace game {

// How much of the map a stamp goes over. Both leave the same map: the brush
// changes no texel farther than its size from its centre, so the rest of a
// whole-map pass only writes back what was there.
enum class StampArea {
    Brush,    // copy and draw only the brush's rectangle (what the painters use)
    WholeMap  // copy the whole map, then draw over all of it
};

// Texels of a width x height map the brush can change, as (x, y, width,
// height) from the bottom left, clipped to the map; width 0 when none. A
// texel changes where its centre lies within `size` (in uv) of `uv`; the
// rectangle keeps a texel to spare on each side.
glm::ivec4 BrushRect(glm::vec2 uv, float size, int width, int height);

// Sets "_Coordinate" = (u, v, 0, 0), then "_Strength", then "_Size" on the
// brush; with a GPU, copies the map into a temporary texture from the pool and
// draws that back into the map through the brush, then releases the temporary.
void StampSplat(engine::RenderTexture& map, engine::Material& brush, glm::vec2 uv, float strength, float size,
                StampArea area = StampArea::Brush);

}  // namespace game
