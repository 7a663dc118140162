#include "scenes/tools/icon_scene.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/mathf.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/tools/tool_scenes.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;

namespace {

constexpr int kGrid = 65;
constexpr float kSize = 160.0f;     // metres a side, centred on the origin
constexpr float kHillHeight = 8.0f;
constexpr float kCrest = 2.5f;      // flat top's half width, so the vehicle stands level

// A round hill with a flat top, falling away to rolling ground.
float Height(float x, float z) {
    float r = std::max(0.0f, std::sqrt(x * x + z * z) - kCrest);
    return kHillHeight * std::exp(-r * r / 40.0f) + 0.4f * std::sin(x * 0.09f) * std::cos(z * 0.07f);
}

}  // namespace

void BuildIconScene(int vehicle) {
    Sun("Sun", {38.0f, -60.0f, 0.0f}, 1.15f);
    SetSky(DaySky(), glm::vec4{0.45f, 0.48f, 0.55f, 1.0f});

    std::vector<float> heights(static_cast<std::size_t>(kGrid * kGrid));
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            float wx = -0.5f * kSize + kSize * static_cast<float>(x) / (kGrid - 1);
            float wz = -0.5f * kSize + kSize * static_cast<float>(z) / (kGrid - 1);
            heights[static_cast<std::size_t>(z * kGrid + x)] = Height(wx, wz);
        }
    // All grass: one green layer reads best at the icon's smallest sizes.
    std::vector<std::uint8_t> blend(static_cast<std::size_t>(kGrid * kGrid * 4), 0);
    for (std::size_t i = 0; i < blend.size(); i += 4) blend[i] = 255;
    GameObject* hill = GameObject::Create("Terrain");
    hill->set_layer(LayerMask::NameToLayer("Ground"));
    hill->transform().set_position({-0.5f * kSize, 0.0f, -0.5f * kSize});
    hill->AddComponent<TerrainCollider>()->SetHeights(kGrid, kGrid, heights, {kSize, kSize});
    AddMesh(hill, Mesh::Terrain(heights, kGrid, kGrid, {kSize, 1.0f, kSize}),
            GroundMaterial(Texture::FromPixels(kGrid, kGrid, blend), kSize / 8.0f));

    vehicle_physics::BuildOptions build;
    build.audio = build.effects = false;
    // Nose to the right of the picture (+x), on the crest.
    vehicle_physics::BuildVehicle(vehicle_physics::PresetConfig(PresetOf(vehicle)), "car1", {0.0f, Height(0.0f, 0.0f), 0.0f},
                                  glm::angleAxis(90.0f * Mathf::Deg2Rad, glm::vec3(0.0f, 1.0f, 0.0f)), build);

    // From the side and a little below the crest, so the vehicle stands against the sky.
    MainCamera({.position = {0.0f, kHillHeight - 0.8f, -10.5f},
                .euler = {-7.0f, 0.0f, 0.0f},
                .fieldOfView = 30.0f,
                .farClipPlane = 400.0f});
}

}  // namespace scenes
