#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

class Light;
class Material;
class World;

// What lies under a point, for shadows that fall on the ground.
struct GroundHit {
    float height = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// Scene-wide look: ambient light, sky, fog. Each world has its own
// (World::State), back to these defaults whenever it loads a scene.
struct RenderSettings {
    glm::vec4 ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    // Drawn behind everything by cameras that clear to the skybox; nullptr:
    // those cameras clear to their background colour.
    std::shared_ptr<Material> skybox;
    bool fog = false;
    // Under the procedural sky the fog takes the sky's horizon instead (HorizonColor).
    glm::vec4 fogColor{0.62f, 0.67f, 0.72f, 1.0f};
    float fogDensity = 0.01f;  // exponential squared, per world unit
    // The light the sky puts its sun at; empty: the brightest directional light.
    Ref<Light> sun;
    // Where blob shadows land: the ground below a point, or nothing. A scene
    // that knows its ground sets it; unset, shadows lie at the bottom of each object.
    std::function<std::optional<GroundHit>(glm::vec3)> groundProbe;

    // The current world's (the one whose frame or scene build is running).
    static RenderSettings& Current();
    static RenderSettings& Of(World& world);

    // A material for the procedural sky ("sky" shader). Its properties pick
    // the weather: _Night 0..1, _Rain 0..1, _CloudCover 0..1, colours.
    static std::shared_ptr<Material> CreateSkyMaterial();
    // The colour where sky meets ground: the procedural sky's horizon for its
    // weather (night and rain mixed in), else fogColor. Fog and the sky's
    // horizon both use it, so distant ground fades into the sky.
    glm::vec3 HorizonColor() const;
};

}  // namespace engine
