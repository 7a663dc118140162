/*
 * Builds a small scene for painting tracks by hand: a light, a camera and one flat square of snow
 * that carries the mouse painter. The painter is handed the same camera the scene is viewed
 * through, so the camera is made first.
 */
#include "scenes/tools/tracks_tool.hpp"

#include <cstdint>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "game/tools/DrawWithMouse.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;

namespace {
constexpr float kField = 24.0f;  // metres a side
}

void BuildTracksTool() {
    Sun("Sun", {55.0f, -30.0f, 0.0f});
    Camera* camera = MainCamera({.position = {0.0f, 16.0f, -9.0f}, .euler = {60.0f, 0.0f, 0.0f}});

    // Flat snow; the terrain collider gives ray hits the ground's texture coordinate.
    GameObject* field = GameObject::Create("Snow");
    // The mesh and collider start at the object's corner, so half a side back centres the field:
    // -12 to 12 metres.
    field->transform().set_position({-0.5f * kField, 0.0f, -0.5f * kField});
    // Two samples a side, all at height 0, are enough for a flat square.
    std::vector<float> flat(4, 0.0f);
    field->AddComponent<TerrainCollider>()->SetHeights(2, 2, flat, {kField, kField});
    field->AddComponent<MeshFilter>(Mesh::Terrain(flat, 2, 2, {kField, 1.0f, kField}));
    // One texel covers the whole field; only alpha, the snow channel, is set.
    const std::uint8_t snow[4] = {0, 0, 0, 255};
    field->AddComponent<MeshRenderer>(GroundMaterial(Texture::FromPixels(1, 1, snow), kField / 3.0f));
    auto* painter = field->AddComponent<game::DrawWithMouse>();
    painter->_camera = camera;
    painter->_drawShader = Shader::Find("splat_paint");
}

}  // namespace scenes
