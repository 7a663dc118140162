/*
 * Registers each sprite renderer in its world's instance list when attached, and works out the
 * quad's extent: bounds() takes the unscaled size(), offsets it by the pivot and carries the box
 * to world space.
 */
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void SpriteRenderer::Attached() { gameObject().world().Instances<SpriteRenderer>().Add(this); }

glm::vec2 SpriteRenderer::size() const {
    if (!sprite) return glm::vec2(0.0f);
    // The floor of 0.001 keeps a zero or negative pixelsPerUnit from dividing by zero; a
    // 200-pixel-wide rect at 100 gives 2 units.
    return glm::vec2(sprite->rect.z, sprite->rect.w) / std::max(1e-3f, pixelsPerUnit);
}

Bounds SpriteRenderer::bounds() const {
    glm::vec2 s = size();
    glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    // Offset from pivot to quad centre: pivot (0, 0) with size (2, 1) gives (1, 0.5).
    glm::vec3 centre((0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y, 0.0f);
    Bounds local(centre, {s.x, s.y, 0.0f});
    if (faceCamera) {
        // Facing any way: the sphere around the quad.
        float r = glm::length(s) * 0.5f + glm::length(centre);
        local = Bounds(glm::vec3(0.0f), glm::vec3(2.0f * r));
    }
    return local.Transformed(transform().localToWorldMatrix());
}

// Stays process-wide: a shared material made once for the GL context.
std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("sprite");
        mat->blend = BlendMode::AlphaBlend;
        mat->cull = CullMode::Off;
        mat->zWrite = false;
        return mat;
    }();
    return m;
}

}  // namespace engine
