#include "game/vehicle/SplatStamp.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"

namespace game {

using namespace engine;

glm::ivec4 BrushRect(glm::vec2 uv, float size, int width, int height) {
    // The brush shader's reach never drops below this, however small the size.
    const float reach = std::max(size, 1e-5f);
    auto span = [&](float centre, int texels) {
        float lo = std::floor((centre - reach) * static_cast<float>(texels) - 0.5f) - 1.0f;
        float hi = std::ceil((centre + reach) * static_cast<float>(texels) - 0.5f) + 1.0f;
        // Clamped as floats first: a far-off hit must not overflow the int.
        int a = static_cast<int>(std::clamp(lo, 0.0f, static_cast<float>(texels)));
        int b = static_cast<int>(std::clamp(hi + 1.0f, 0.0f, static_cast<float>(texels)));
        return glm::ivec2(a, std::max(b - a, 0));
    };
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(reach)) return {0, 0, width, height};
    glm::ivec2 x = span(uv.x, width), y = span(uv.y, height);
    if (x.y == 0 || y.y == 0) return {0, 0, 0, 0};
    return {x.x, y.x, x.y, y.y};
}

void StampSplat(RenderTexture& map, Material& brush, glm::vec2 uv, float strength, float size, StampArea area) {
    brush.SetVector("_Coordinate", glm::vec4(uv.x, uv.y, 0.0f, 0.0f));
    brush.SetFloat("_Strength", strength);
    brush.SetFloat("_Size", size);
    // The brush paints on the GPU only: without one the map stays as it is,
    // and the copy it would paint from is not needed.
    if (!Graphics::gpuAvailable()) return;
    auto temp = RenderTexture::GetTemporary(map.width(), map.height(), map.format());
    if (area == StampArea::WholeMap) {
        Graphics::CopyTexture(map, *temp);
        Graphics::Blit(temp.get(), &map, &brush);
    } else {
        glm::ivec4 rect = BrushRect(uv, size, map.width(), map.height());
        if (rect.z > 0 && rect.w > 0) {
            Graphics::CopyTexture(map, *temp, rect);
            Graphics::Blit(temp.get(), &map, &brush, rect);
        }
    }
    RenderTexture::ReleaseTemporary(temp);
}

}  // namespace game
