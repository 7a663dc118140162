/*
 * Reads the surface table from TOML and works out which surface lies at a point of the ground. The
 * text goes through Read into a whole table, and Loaded hands back either that table or the error.
 * SurfacesOf does this on first use and keeps the outcome in the world's GroundConditions. A point
 * query climbs from the collider to a GroundSurface, whose At weighs four layers by blend map,
 * slope and height and picks the heaviest.
 */
#include "packages/vehicle_physics/surfaces.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/data/data_file.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace vehicle_physics {

namespace {

using namespace engine::data;

// In the order of the Surface enum: names, table rows and enum values are matched by index alone,
// so a new surface needs its place in both.
constexpr std::string_view kNames[kSurfaceCount] = {"road", "grass", "mud", "snow", "sand", "wood", "rock"};
constexpr std::size_t kMostSurfaceFileBytes = std::size_t{1} << 20;

SurfaceTable Read(const toml::table& root) {
    OnlyKeys(root, std::span<const std::string_view>(kNames), "");
    SurfaceTable table;
    for (std::size_t i = 0; i < kSurfaceCount; ++i) {
        const toml::node* n = root.get(kNames[i]);
        if (!n) continue;
        const std::string where = std::string(kNames[i]) + ": ";
        const toml::table& t = Table(*n, std::string(kNames[i]));
        OnlyKeys(t, {"grip", "drag", "wet_grip"}, where);
        SurfaceGrip& row = table.rows[i];
        Optional(t, "grip", where, row.grip, 0.05, 2.0);
        Optional(t, "drag", where, row.drag, 0.0, 1.0);
        // Grip has to be read first, as it is the fallback here: grip 0.8 with no wet_grip gives
        // 0.8 in the rain too.
        row.wetGrip = OptionalIn(t, "wet_grip", where, row.grip, 0.05, 2.0);
        // The key is sure to exist here, since without it wetGrip equals grip and the test is
        // false.
        if (row.wetGrip > row.grip) Fail(*t.get("wet_grip"), where + "wet_grip must not be more than grip");
    }
    return table;
}

SurfaceLoad Loaded(std::optional<std::string> error, SurfaceTable table) {
    SurfaceLoad out;
    if (error)
        out.error = std::move(*error);
    else
        out.table = std::move(table);
    return out;
}

// The blend map's weights at uv, as the GPU's bilinear sample finds them.
glm::vec4 Sample(const engine::Texture& t, glm::vec2 uv) {
    const int w = t.width(), h = t.height();
    if (w <= 0 || h <= 0) return glm::vec4(0.0f);
    // Texel centres lie at halves: with w = 4, u = 0.5 gives x = 1.5, an even mix of texels 1 and
    // 2. At u = 0 x0 is -1, which `at` clamps to the edge texel.
    float x = std::clamp(uv.x, 0.0f, 1.0f) * static_cast<float>(w) - 0.5f;
    float y = std::clamp(uv.y, 0.0f, 1.0f) * static_cast<float>(h) - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int px, int py) { return t.GetPixel(std::clamp(px, 0, w - 1), std::clamp(py, 0, h - 1)); };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

// GLSL's smoothstep(from, to, x).
float Band(float from, float to, float x) { return engine::Mathf::SmoothStep((x - from) / (to - from)); }

}  // namespace

std::string_view SurfaceName(Surface s) { return kNames[static_cast<std::size_t>(s)]; }

std::optional<Surface> SurfaceNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSurfaceCount; ++i)
        if (kNames[i] == name) return static_cast<Surface>(i);
    return std::nullopt;
}

SurfaceLoad ParseSurfaces(std::string_view text, const std::string& source) {
    SurfaceTable table;
    auto error = Parse(text, source, [&](const toml::table& root) { table = Read(root); });
    return Loaded(std::move(error), table);
}

SurfaceLoad LoadSurfaceFile(const std::filesystem::path& path) {
    SurfaceTable table;
    auto error = ParseFile(path, kMostSurfaceFileBytes, [&](const toml::table& root) { table = Read(root); });
    return Loaded(std::move(error), table);
}

std::filesystem::path SurfaceFilePath() { return engine::AssetPath("surfaces.toml"); }

GroundConditions& GroundOf(engine::World& world) { return world.State<GroundConditions>(); }

const SurfaceTable& SurfacesOf(engine::World& world) {
    GroundConditions& g = GroundOf(world);
    // A failed load stores the default rows as well, so the file is not tried again, nor the error
    // logged, at every query.
    if (!g.table) {
        SurfaceLoad load = LoadSurfaceFile(SurfaceFilePath());
        if (!load.table) engine::Log::Error(load.error + "; every surface grips as a road");
        g.table = load.table ? *load.table : SurfaceTable{};
    }
    return *g.table;
}

void SetGroundWet(bool wet) { engine::CurrentState<GroundConditions>().wet = wet; }

// ---------------------------------------------------------------- ground

void GroundSurface::UseMaterial(const engine::Material& material) {
    map = material.GetTexture("_Blend");
    // The shader's default where the material says nothing.
    slopeHeight = material.HasProperty("_SlopeHeight") ? material.GetVector("_SlopeHeight")
                                                        : glm::vec4(0.35f, 0.0f, 40.0f, 0.0f);
}

// terrain.frag's mix, less its fine grain: the map, then rock where the
// ground is steep, then snow above the height, but not on a cliff.
Surface GroundSurface::At(glm::vec2 uv, float height, glm::vec3 normal) const {
    if (!map) return surface;
    glm::vec4 w = Sample(*map, uv);
    float sum = w.x + w.y + w.z + w.w;
    // Scaled to a sum of one, so the rock and snow mixes below act in proportion. A blank texel
    // counts wholly as the first layer.
    w = sum > 1e-4f ? w / sum : glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    // 0 on level ground, 0.5 at a 60 degree slope, 1 on a wall. Rock goes to the third weight and
    // snow to the fourth, whatever `layers` holds there.
    const float steep = 1.0f - glm::normalize(normal).y;
    if (slopeHeight.y > 0.0f)
        w = glm::mix(w, glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), Band(slopeHeight.x, slopeHeight.x + slopeHeight.y, steep));
    // A width of zero turns the rule off and keeps Band from dividing by zero. With z = 40 and w =
    // 20, height 50 gives 0.5; a steepness of 0.575 halves that, so snow is 0.25.
    if (slopeHeight.w > 0.0f) {
        float snow = Band(slopeHeight.z, slopeHeight.z + slopeHeight.w, height) * (1.0f - Band(0.45f, 0.7f, steep));
        w = glm::mix(w, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), snow);
    }
    // On a tie the earlier layer wins, as only a greater weight replaces it.
    int most = 0;
    for (int i = 1; i < 4; ++i)
        if (w[i] > w[most]) most = i;
    return layers[static_cast<std::size_t>(most)];
}

Surface SurfaceAt(const engine::Collider* collider, glm::vec2 uv, glm::vec3 point, glm::vec3 normal) {
    if (!collider) return Surface::Road;
    for (const engine::Transform* t = &collider->transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().GetComponent<GroundSurface>()) return g->At(uv, point.y, normal);
    return Surface::Road;
}

Surface SurfaceUnder(const engine::WheelHit& hit) { return SurfaceAt(hit.collider, hit.textureCoord, hit.point, hit.normal); }

}  // namespace vehicle_physics
