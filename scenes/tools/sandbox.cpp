#include "scenes/tools/sandbox.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/mathf.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/terrain.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "game/vehicle/ApplyShaderTerrain.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/tools/tool_scenes.hpp"
#include "scenes/drive/vehicle_rig.hpp"
#include "scenes/tools/wheel_tracks.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;

namespace {

constexpr int kGrid = 129;        // height samples a side
constexpr float kSize = 256.0f;   // metres a side, centred on the origin
constexpr glm::vec3 kPool{35.0f, 0.0f, 45.0f};
constexpr float kPoolRadius = 9.0f;
constexpr float kPoolDepth = 1.4f;

using Mathf::SmoothStep;

// Rolling ground with bumps of every size, flat where the vehicle starts and
// round the ramp and slope, dipping into the pool.
float Height(float x, float z) {
    float h = 1.6f * std::sin(x * 0.045f) * std::cos(z * 0.038f) + 0.7f * std::sin(x * 0.12f + 1.3f) * std::sin(z * 0.1f) +
              0.25f * std::sin(x * 0.41f + 0.5f) * std::cos(z * 0.37f) + 0.08f * std::sin(x * 1.3f) * std::sin(z * 1.7f);
    float start = SmoothStep((std::sqrt(x * x + (z - 10.0f) * (z - 10.0f)) - 22.0f) / 12.0f);
    float slope = SmoothStep((std::max(std::abs(x + 40.0f) - 12.0f, std::abs(z - 20.0f) - 30.0f)) / 10.0f);
    h *= std::min(start, slope);
    float pool = 1.0f - SmoothStep((glm::distance(glm::vec2(x, z), glm::vec2(kPool.x, kPool.z)) - kPoolRadius + 3.0f) / 4.0f);
    return h - kPoolDepth * pool;
}

GameObject* Block(const std::string& name, glm::vec3 centre, glm::vec3 size, glm::vec3 euler,
                  const std::shared_ptr<Material>& material) {
    GameObject* go = GameObject::Create(name);
    go->set_layer(LayerMask::NameToLayer("Ground"));
    go->transform().set_position(centre);
    go->transform().set_eulerAngles(euler);
    go->AddComponent<BoxCollider>()->set_size(size);
    AddMesh(go, Mesh::Box(size), material);
    return go;
}

// Which ground shows where (r grass, g mud, a snow): a snowfield to the
// right of the start, mud round the pool and in a patch behind on the left.
std::shared_ptr<Texture> SandboxBlend() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kGrid * kGrid * 4));
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            float wx = -0.5f * kSize + kSize * static_cast<float>(x) / (kGrid - 1);
            float wz = -0.5f * kSize + kSize * static_cast<float>(z) / (kGrid - 1);
            float snow = SmoothStep((wx - 8.0f + 3.0f * std::sin(wz * 0.15f)) / 4.0f);
            float pool = 1.0f - SmoothStep((glm::distance(glm::vec2(wx, wz), glm::vec2(kPool.x, kPool.z)) - kPoolRadius - 3.0f) / 4.0f);
            float patch = 1.0f - SmoothStep((glm::distance(glm::vec2(wx, wz), glm::vec2(-20.0f, -15.0f)) - 8.0f) / 4.0f);
            float mud = std::max(pool, patch) * (1.0f - snow);
            std::size_t i = static_cast<std::size_t>((z * kGrid + x) * 4);
            px[i + 0] = static_cast<std::uint8_t>(255.0f * Mathf::Clamp01(1.0f - snow - mud));
            px[i + 1] = static_cast<std::uint8_t>(255.0f * mud);
            px[i + 2] = 0;
            px[i + 3] = static_cast<std::uint8_t>(255.0f * snow);
        }
    return Texture::FromPixels(kGrid, kGrid, px);
}

GameObject* BuildTerrain() {
    std::vector<float> heights(static_cast<std::size_t>(kGrid * kGrid));
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            float wx = -0.5f * kSize + kSize * static_cast<float>(x) / (kGrid - 1);
            float wz = -0.5f * kSize + kSize * static_cast<float>(z) / (kGrid - 1);
            heights[static_cast<std::size_t>(z * kGrid + x)] = Height(wx, wz);
        }
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->set_layer(LayerMask::NameToLayer("Ground"));
    terrain->transform().set_position({-0.5f * kSize, 0.0f, -0.5f * kSize});
    terrain->AddComponent<TerrainCollider>()->SetHeights(kGrid, kGrid, heights, {kSize, kSize});
    AddMesh(terrain, Mesh::Terrain(heights, kGrid, kGrid, {kSize, 1.0f, kSize}), GroundMaterial(SandboxBlend(), kSize / 4.0f));
    AddGroundSurface(*terrain);
    terrain->AddComponent<Terrain>();
    return terrain;
}

void BuildPool() {
    // The water's surface, and a volume below it that says where the water is.
    GameObject* pool = GameObject::Create("WaterPool");
    pool->set_layer(LayerMask::NameToLayer("Water"));
    pool->transform().set_position(kPool + glm::vec3(0.0f, -0.35f, 0.0f));
    auto water = Lit({0.15f, 0.35f, 0.55f, 0.7f}, 0.9f);
    water->blend = BlendMode::AlphaBlend;
    water->zWrite = false;
    AddMesh(pool, Mesh::Plane({2.0f * kPoolRadius, 2.0f * kPoolRadius}, 4), water);
    auto* volume = pool->AddComponent<BoxCollider>();
    volume->set_isTrigger(true);
    volume->set_size({2.0f * kPoolRadius, 2.0f, 2.0f * kPoolRadius});
    volume->set_center({0.0f, -1.0f, 0.0f});
}

// A wall round the edge of the ground, so a vehicle driven straight on stops
// there instead of falling off the world.
void BuildBoundary(const std::shared_ptr<Material>& material) {
    constexpr float kThickness = 2.0f, kHeight = 6.0f, kBase = -2.0f;
    const float centre = 0.5f * kSize - 0.5f * kThickness;
    const float y = kBase + 0.5f * kHeight;
    Block("WallNorth", {0.0f, y, centre}, {kSize, kHeight, kThickness}, {}, material);
    Block("WallSouth", {0.0f, y, -centre}, {kSize, kHeight, kThickness}, {}, material);
    Block("WallEast", {centre, y, 0.0f}, {kThickness, kHeight, kSize}, {}, material);
    Block("WallWest", {-centre, y, 0.0f}, {kThickness, kHeight, kSize}, {}, material);
}

}  // namespace

void BuildSandbox(int vehicle) {
    Sun("Sun", {50.0f, -30.0f, 0.0f}, 1.1f);
    vehicle_physics::SetGroundWet(false);  // no weather here, whatever the last scene had

    GameObject* terrain = BuildTerrain();
    auto concrete = Lit({0.55f, 0.53f, 0.5f, 1.0f});
    // A kicker straight ahead of the start, and a 20 degree slope up to a
    // ledge off to the left.
    Block("Ramp", {0.0f, 0.6f, 38.0f}, {7.0f, 0.6f, 9.0f}, {-15.0f, 0.0f, 0.0f}, concrete);
    const float slopeLength = 24.0f, rise = slopeLength * std::sin(20.0f * Mathf::Deg2Rad);
    const float run = slopeLength * std::cos(20.0f * Mathf::Deg2Rad);
    Block("Slope", {-40.0f, 0.5f * rise - 0.2f, 5.0f + 0.5f * run}, {10.0f, 0.4f, slopeLength}, {-20.0f, 0.0f, 0.0f},
          concrete);
    Block("Ledge", {-40.0f, rise - 0.4f, 5.0f + run + 6.0f}, {10.0f, 0.4f, 12.0f}, {0.0f, 0.0f, 0.0f}, concrete);
    BuildPool();
    BuildBoundary(concrete);

    GameObject* car = vehicle_physics::BuildVehicle(vehicle_physics::PresetConfig(PresetOf(vehicle)), "car1", {0.0f, 0.0f, 0.0f});
    AddSuspensionRig(car);
    AddWheelTracks(*car, *terrain);
    car->AddComponent<game::ApplyShaderTerrain>()->DistanceStartFrom = car;

    DriveCamera(600.0f);

    // The on-screen controls of the chosen scheme, for a touch screen (the mouse is a finger).
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    vehicle_physics::BuildControls(vehicle_physics::VehicleSettings::Current().mobileInputType, canvas);
}

}  // namespace scenes
