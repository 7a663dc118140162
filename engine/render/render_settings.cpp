#include "engine/render/render_settings.hpp"

#include "engine/render/light.hpp"
#include "engine/render/material.hpp"

namespace engine {

std::shared_ptr<Material> RenderSettings::CreateSkyMaterial() {
    auto m = Material::Create("sky");
    m->zWrite = false;
    m->zTest = false;
    m->cull = CullMode::Off;
    return m;
}

void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.37f, 0.42f, 1.0f};
    skybox.reset();
    fog = false;
    fogColor = {0.62f, 0.67f, 0.72f, 1.0f};
    fogDensity = 0.01f;
    sun.reset();
    groundProbe = nullptr;
}

}  // namespace engine
