/*
 * Finds the look stored for a world, creates the sky's material and works out the horizon colour
 * that fog shares with the sky.
 */
#include "engine/render/render_settings.hpp"

#include "engine/core/world.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"

namespace engine {

RenderSettings& RenderSettings::Current() { return CurrentState<RenderSettings>(); }
RenderSettings& RenderSettings::Of(World& world) { return world.State<RenderSettings>(); }

std::shared_ptr<Material> RenderSettings::CreateSkyMaterial() {
    auto m = Material::Create("sky");
    m->zWrite = false;
    m->zTest = false;
    m->cull = CullMode::Off;
    return m;
}

// Only a sky with both properties below counts as procedural; anything else yields fogColor. Night
// blends the clear and the overcast colour first, then rain blends those two: _Rain 0.5 lands
// midway between them.
glm::vec3 RenderSettings::HorizonColor() const {
    const Material* sky = skybox.get();
    if (!sky || !sky->HasProperty("_HorizonColor") || !sky->HasProperty("_Rain")) return glm::vec3(fogColor);
    float night = glm::clamp(sky->GetFloat("_Night"), 0.0f, 1.0f);
    float rain = glm::clamp(sky->GetFloat("_Rain"), 0.0f, 1.0f);
    glm::vec3 clear = glm::mix(glm::vec3(sky->GetColor("_HorizonColor")), glm::vec3(sky->GetColor("_NightHorizonColor")), night);
    // Rain: a low grey overcast, near black by night.
    glm::vec3 overcast = glm::mix(glm::vec3(0.44f, 0.47f, 0.50f), glm::vec3(0.035f, 0.04f, 0.045f), night);
    return glm::mix(clear, overcast, rain);
}

}  // namespace engine
