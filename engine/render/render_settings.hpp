#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

class Light;
class Material;

// What lies under a point, for shadows that fall on the ground.
struct GroundHit {
    float height = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// Scene-wide look: ambient light, sky, fog.
struct RenderSettings {
    static inline glm::vec4 ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    // Drawn behind everything by cameras that clear to the skybox; nullptr:
    // those cameras clear to their background colour.
    static inline std::shared_ptr<Material> skybox;
    static inline bool fog = false;
    // Under the procedural sky the fog takes the sky's horizon instead (HorizonColor).
    static inline glm::vec4 fogColor{0.62f, 0.67f, 0.72f, 1.0f};
    static inline float fogDensity = 0.01f;  // exponential squared, per world unit
    // The light the sky puts its sun at; empty: the brightest directional light.
    static inline Ref<Light> sun;
    // Where blob shadows land: the ground below a point, or nothing. Physics
    // or the terrain sets it; unset, shadows lie at the bottom of each object.
    static inline std::function<std::optional<GroundHit>(glm::vec3)> groundProbe;

    // A material for the procedural sky ("sky" shader). Its properties pick
    // the weather: _Night 0..1, _Rain 0..1, _CloudCover 0..1, colours.
    static std::shared_ptr<Material> CreateSkyMaterial();
    // The colour where sky meets ground: the procedural sky's horizon for its
    // weather (night and rain mixed in), else fogColor. Fog and the sky's
    // horizon both use it, so distant ground fades into the sky.
    static glm::vec3 HorizonColor();
    static void Reset();  // back to the defaults above
};

}  // namespace engine
