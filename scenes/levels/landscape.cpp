// The landscape the track and stunt levels share: meadows round a lake, a
// river with a ford, a fell with snow on its top, a snowy ridge with a pass,
// woodland, mud flats, a flat stunt ground, and mountains all round that keep
// a driver in. Its worn tracks follow the routes of the levels that
// sit on it, so the way reads as a track on the ground.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/platform/assets.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/terrain.hpp"
#include "engine/render/texture.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/levels/level_file.hpp"
#include "scenes/levels/levels.hpp"
#include "scenes/levels/scenery.hpp"

namespace scenes {

using namespace engine;

namespace {

using Mathf::SmoothStep;

// Cheap value noise, smooth and repeatable, for texture grain and bumps.
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}
float ValueNoise(float x, float y) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = SmoothStep(x - static_cast<float>(ix)), fy = SmoothStep(y - static_cast<float>(iy));
    float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    return Mathf::Lerp(Mathf::Lerp(a, b, fx), Mathf::Lerp(c, d, fx), fy);
}

float Gauss(float x, float z, glm::vec2 centre, float radius) {
    float d2 = (x - centre.x) * (x - centre.x) + (z - centre.y) * (z - centre.y);
    return std::exp(-d2 / (2.0f * radius * radius));
}

// Distance from p to the segment a-b, and how far along it (0..1) the nearest point lies.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along = nullptr) {
    glm::vec2 ab = b - a;
    float t = Mathf::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    if (along) *along = t;
    return glm::distance(p, a + t * ab);
}

// The ridge: a long back about the pass's height, a peak near each end.
float Ridge(float x, float z) {
    float t = 0.0f;
    float d = SegmentDistance({x, z}, kRidgeFrom, kRidgeTo, &t);
    float crest = kPassHeight + 30.0f * (std::exp(-(t - 0.15f) * (t - 0.15f) / 0.012f) + std::exp(-(t - 0.85f) * (t - 0.85f) / 0.012f));
    return crest * std::exp(-d * d / (2.0f * 50.0f * 50.0f));
}

// The river's channel, and the gentle banks down to the ford.
float River(float x, float z, float h) {
    glm::vec2 p{x, z};
    // The banks come down to just above the water round the ford.
    float nearFord = 1.0f - SmoothStep((glm::distance(p, kFord) - 14.0f) / 30.0f);
    h = Mathf::Lerp(h, kLakeLevel + 0.3f, nearFord);
    float d = SegmentDistance(p, kRiverFrom, kRiverTo);
    if (glm::distance(p, kRiverTo) > 1.0f && glm::dot(p - kRiverTo, kRiverTo - kRiverFrom) > 0.0f) return h;
    // Deep everywhere but the ford, where the bed lies just under the surface.
    float ford = 1.0f - SmoothStep((glm::distance(p, kFord) - 7.0f) / 5.0f);
    float bed = kLakeLevel - Mathf::Lerp(kRiverDepth, 0.35f, ford);
    float channel = 1.0f - SmoothStep((d - 0.5f * kRiverWidth + 3.0f) / 5.0f);
    return Mathf::Lerp(h, std::min(h, bed), channel);
}

// The ground's shape before the grid samples it.
float Shape(float x, float z) {
    float h = 2.2f * std::sin(x * 0.011f + 0.4f) * std::cos(z * 0.013f) + 1.1f * std::sin(x * 0.031f + 1.0f) * std::sin(z * 0.027f);
    h += 0.6f * (ValueNoise(x * 0.05f, z * 0.05f) - 0.5f);
    // The fell, and a lower hill beside it.
    h += kFellHeight * Gauss(x, z, kFell, 70.0f);
    h += 9.0f * Gauss(x, z, {-40.0f, 200.0f}, 45.0f);
    h += Ridge(x, z);
    // Ruts and hummocks across the mud flats.
    float flats = 1.0f - SmoothStep((glm::distance(glm::vec2(x, z), kMudFlats) - kMudFlatsRadius + 15.0f) / 15.0f);
    h += flats * (0.7f * std::sin(x * 0.45f) * std::sin(z * 0.38f) - 0.8f);
    // Flat stunt ground.
    float arena = SmoothStep((std::max(std::abs(x - kStuntGround.x) - 90.0f, std::abs(z - kStuntGround.y) - 70.0f)) / 25.0f);
    h = Mathf::Lerp(0.3f, h, arena);
    // The lake's bowl.
    float lake = glm::distance(glm::vec2(x, z), kLake);
    h = Mathf::Lerp(h, -kLakeDepth, 1.0f - SmoothStep((lake - kLakeRadius + 12.0f) / 18.0f));
    h = River(x, z, h);
    // Mountains round the edge.
    float edge = std::max(std::abs(x), std::abs(z));
    float wall = SmoothStep((edge - 330.0f) / 110.0f);
    h += wall * (70.0f + 25.0f * ValueNoise(x * 0.02f, z * 0.02f));
    return h;
}

std::vector<float> Heights() {
    std::vector<float> h(static_cast<std::size_t>(kLandscapeGrid * kLandscapeGrid));
    for (int z = 0; z < kLandscapeGrid; ++z)
        for (int x = 0; x < kLandscapeGrid; ++x) {
            glm::vec2 w = GridPoint(x, z);
            h[static_cast<std::size_t>(z * kLandscapeGrid + x)] = Shape(w.x, w.y);
        }
    return h;
}

const std::vector<float>& CachedHeights() {
    static const std::vector<float> heights = Heights();
    return heights;
}

// The routes of the levels that sit on the landscape, as worn tracks.
std::vector<std::vector<glm::vec2>> Tracks() {
    std::vector<std::vector<glm::vec2>> out;
    for (int mode = 1; mode <= 2; ++mode)
        for (int n = 1; n <= 10; ++n) {
            auto path = LevelFilePath(mode, n);
            if (!engine::FileExists(path)) continue;
            LevelLoad load = LoadLevelFile(path);
            // A level at sea has no landscape under it.
            if (!load.level || !load.level->onTerrain) continue;
            std::vector<glm::vec2> track;
            for (glm::vec3 p : load.level->route) track.push_back({p.x, p.z});
            out.push_back(std::move(track));
        }
    return out;
}

float DistanceToTracks(glm::vec2 p, const std::vector<std::vector<glm::vec2>>& tracks) {
    float best = 1e9f;
    for (const auto& t : tracks) best = std::min(best, DistanceToRoute(t, p));
    return best;
}

// Tiling grain for one ground layer: a base colour with speckles.
std::shared_ptr<Texture> Layer(glm::vec3 base, glm::vec3 speck, float scale, int seed) {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Wraps at the edge so the tiles meet without seams.
            float fx = static_cast<float>(x) / kSize, fy = static_cast<float>(y) / kSize;
            float n = 0.0f;
            for (int o = 0; o < 3; ++o) {
                float f = scale * static_cast<float>(1 << o);
                int period = static_cast<int>(f);
                float gx = fx * f, gy = fy * f;
                int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
                float tx = SmoothStep(gx - ix), ty = SmoothStep(gy - iy);
                auto H = [&](int a, int b) { return Hash((a % period) + seed * 97, (b % period) + seed * 31); };
                n += (Mathf::Lerp(Mathf::Lerp(H(ix, iy), H(ix + 1, iy), tx), Mathf::Lerp(H(ix, iy + 1), H(ix + 1, iy + 1), tx), ty)) /
                     static_cast<float>(1 << o);
            }
            n /= 1.75f;
            glm::vec3 c = glm::mix(base, speck, SmoothStep((n - 0.35f) * 2.0f));
            std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
            for (int k = 0; k < 3; ++k) px[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(Mathf::Clamp01(c[k]) * 255.0f);
            px[i + 3] = 255;
        }
    auto t = Texture::FromPixels(kSize, kSize, px);
    t->wrap = WrapMode::Repeat;
    return t;
}

// Which ground shows where: r grass, g mud, b rock, a snow; by height, slope,
// the lake shore and the worn tracks.
std::shared_ptr<Texture> Blend(const std::vector<float>& h) {
    const int n = kLandscapeGrid;
    auto tracks = Tracks();
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    const float cell = kLandscapeSize / static_cast<float>(n - 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            auto at = [&](int a, int b) {
                a = std::clamp(a, 0, n - 1), b = std::clamp(b, 0, n - 1);
                return h[static_cast<std::size_t>(b * n + a)];
            };
            float dx = (at(x + 1, z) - at(x - 1, z)) / (2.0f * cell), dz = (at(x, z + 1) - at(x, z - 1)) / (2.0f * cell);
            float slope = std::atan(std::sqrt(dx * dx + dz * dz)) * Mathf::Rad2Deg;
            float height = at(x, z);
            glm::vec2 w = GridPoint(x, z);
            float grain = ValueNoise(w.x * 0.08f, w.y * 0.08f);
            // Snow lies lower on the ridge than on the fell: the pass is under it.
            float onRidge = 1.0f - SmoothStep((SegmentDistance(w, kRidgeFrom, kRidgeTo) - 60.0f) / 30.0f);
            float snowLine = Mathf::Lerp(30.0f, 17.0f, onRidge);
            float snow = SmoothStep((height - snowLine + 6.0f * grain) / 5.0f);
            float rock = SmoothStep((slope - 24.0f + 8.0f * grain) / 8.0f);
            float shore = 1.0f - SmoothStep((glm::distance(w, kLake) - kLakeRadius - 4.0f) / 10.0f);
            shore = std::max(shore, 1.0f - SmoothStep((SegmentDistance(w, kRiverFrom, kRiverTo) - 0.5f * kRiverWidth - 3.0f) / 6.0f));
            shore = std::max(shore, 1.0f - SmoothStep((glm::distance(w, kMudFlats) - kMudFlatsRadius) / 12.0f));
            float track = 1.0f - SmoothStep((DistanceToTracks(w, tracks) - 2.5f) / 3.0f);
            // On the flat stunt ground the tracks are worn grass, not churned mud.
            float arena = SmoothStep((std::max(std::abs(w.x - kStuntGround.x) - 90.0f, std::abs(w.y - kStuntGround.y) - 70.0f)) / 25.0f);
            float mud = std::max({shore, track * Mathf::Lerp(0.48f, 0.9f, arena), SmoothStep((grain - 0.8f) * 8.0f) * 0.35f});
            glm::vec4 wgt;
            wgt.w = snow * (1.0f - rock * 0.7f);
            wgt.z = rock * (1.0f - wgt.w);
            wgt.y = mud * (1.0f - wgt.w - wgt.z);
            wgt.x = std::max(0.0f, 1.0f - wgt.w - wgt.z - wgt.y);
            std::size_t i = static_cast<std::size_t>((z * n + x) * 4);
            for (int k = 0; k < 4; ++k) px[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(Mathf::Clamp01(wgt[k]) * 255.0f);
        }
    return Texture::FromPixels(n, n, px);
}

constexpr float kSolidTrees = 30.0f;  // m from a track within which a trunk has a collider

// Trees in clumps on the meadows, clear of the water, the stunt ground and
// the tracks, and the woodland, whose tracks run close between the trunks;
// bushes at the clumps' edges and rocks strewn on the slopes. A tree or rock
// near a track is solid; one far from every track is scenery only, and costs
// the physics nothing.
void Scenery(GameObject* terrain) {
    auto tracks = Tracks();
    auto clear = [](glm::vec2 p) {
        if (glm::distance(p, kLake) < kLakeRadius + 10.0f) return false;
        if (SegmentDistance(p, kRiverFrom, kRiverTo) < 0.5f * kRiverWidth + 6.0f) return false;
        if (std::abs(p.x - kStuntGround.x) < 120.0f && std::abs(p.y - kStuntGround.y) < 100.0f) return false;
        return LandscapeHeight(p.x, p.y) <= 24.0f;
    };
    std::vector<SceneryItem> items;
    // Items stand in the terrain's own space (its origin is the grid's corner).
    auto plant = [&](SceneryKind kind, glm::vec2 p, float scale, int seed, bool solid) {
        SceneryItem it;
        it.kind = kind;
        it.variant = static_cast<int>(Hash(seed, 5) * 97.0f);
        it.position = glm::vec3(p.x - kLandscapeOrigin.x, LandscapeHeight(p.x, p.y), p.y - kLandscapeOrigin.y);
        it.heading = 360.0f * Hash(seed, 17);
        it.scale = scale;
        float shade = 0.88f + 0.24f * Hash(seed, 19);
        it.tint = glm::vec4(shade, shade, shade * (0.95f + 0.1f * Hash(seed, 23)), 1.0f);
        it.solid = solid;
        items.push_back(it);
    };
    // Slope in degrees across a few metres round p.
    auto slope = [](glm::vec2 p) {
        float dx = LandscapeHeight(p.x + 2.0f, p.y) - LandscapeHeight(p.x - 2.0f, p.y);
        float dz = LandscapeHeight(p.x, p.y + 2.0f) - LandscapeHeight(p.x, p.y - 2.0f);
        return std::atan(std::sqrt(dx * dx + dz * dz) / 4.0f) * Mathf::Rad2Deg;
    };
    int planted = 0;
    for (int i = 0; i < 2000 && planted < 90; ++i) {
        float x = -300.0f + 600.0f * Hash(i, 7), z = -300.0f + 600.0f * Hash(i, 11);
        glm::vec2 p{x, z};
        // Clumps: keep a spot only where slow noise is high.
        if (ValueNoise(x * 0.015f, z * 0.015f) < 0.55f) continue;
        if (glm::distance(p, kForest) < kForestRadius || !clear(p)) continue;
        float track = DistanceToTracks(p, tracks);
        if (track < 16.0f) continue;
        // Conifers up the fell's slopes, broadleaves down on the meadows.
        bool high = LandscapeHeight(x, z) > 9.0f + 6.0f * Hash(i, 29);
        plant(high ? SceneryKind::Conifer : SceneryKind::Broadleaf, p, 0.8f + 0.6f * Hash(i, 13), i, track < kSolidTrees);
        ++planted;
        // A bush or two at the tree's feet.
        for (int b = 0; b < 2; ++b) {
            float a = 6.283f * Hash(i, 31 + b), d = 3.5f + 3.0f * Hash(i, 37 + b);
            glm::vec2 q = p + d * glm::vec2(std::cos(a), std::sin(a));
            if (clear(q) && DistanceToTracks(q, tracks) > 8.0f)
                plant(SceneryKind::Bush, q, 0.8f + 0.8f * Hash(i, 41 + b), i * 7 + b, false);
        }
    }
    const float spacing = 8.0f;
    for (float gz = kForest.y - kForestRadius; gz <= kForest.y + kForestRadius; gz += spacing)
        for (float gx = kForest.x - kForestRadius; gx <= kForest.x + kForestRadius; gx += spacing) {
            int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
            glm::vec2 p{gx + 5.0f * (Hash(ix, iz) - 0.5f), gz + 5.0f * (Hash(iz, ix) - 0.5f)};
            // A ragged edge rather than a circle.
            if (glm::distance(p, kForest) > kForestRadius * (0.8f + 0.3f * ValueNoise(p.x * 0.05f, p.y * 0.05f))) continue;
            if (!clear(p)) continue;
            float track = DistanceToTracks(p, tracks);
            if (track < 6.5f) continue;
            int seed = ix * 131 + iz;
            SceneryKind kind = Hash(ix + 7, iz) < 0.55f ? SceneryKind::Conifer : SceneryKind::Broadleaf;
            plant(kind, p, 0.9f + 0.6f * Hash(ix + 3, iz), seed, track < kSolidTrees);
            if (Hash(iz + 5, ix) < 0.35f && track > 9.0f) {
                glm::vec2 q = p + glm::vec2(2.5f, 1.5f);
                if (clear(q)) plant(SceneryKind::Bush, q, 0.9f + 0.5f * Hash(ix, iz + 9), seed + 1, false);
            }
        }
    // Rocks where the ground is steep or high, a few in the grass; boulders
    // near a track are solid, so a driver learns to steer round them.
    int rocks = 0;
    for (int i = 0; i < 3000 && rocks < 160; ++i) {
        glm::vec2 p{-320.0f + 640.0f * Hash(i, 43), -320.0f + 640.0f * Hash(i, 47)};
        if (!clear(p) && LandscapeHeight(p.x, p.y) <= 24.0f) continue;
        if (glm::distance(p, kLake) < kLakeRadius + 4.0f) continue;
        if (std::abs(p.x - kStuntGround.x) < 110.0f && std::abs(p.y - kStuntGround.y) < 90.0f) continue;
        float steep = slope(p);
        if (steep < 8.0f && Hash(i, 53) > 0.2f) continue;
        if (steep > 40.0f) continue;
        float track = DistanceToTracks(p, tracks);
        if (track < 12.0f) continue;
        plant(SceneryKind::Rock, p, 0.8f + 2.2f * Hash(i, 59) * Hash(i, 61), 5000 + i, track < kSolidTrees);
        ++rocks;
    }
    PlantScenery(terrain, items);
}
}  // namespace

std::shared_ptr<Material> GroundMaterial(std::shared_ptr<Texture> blend, float tiling) {
    auto m = Material::Create("terrain");
    m->SetTexture("_Blend", std::move(blend));
    m->SetTexture("_Layer0", Layer({0.30f, 0.45f, 0.18f}, {0.42f, 0.55f, 0.22f}, 4.0f, 1));  // grass
    m->SetTexture("_Layer1", Layer({0.36f, 0.27f, 0.17f}, {0.28f, 0.21f, 0.13f}, 4.0f, 2));  // mud
    m->SetTexture("_Layer2", Layer({0.45f, 0.43f, 0.40f}, {0.33f, 0.32f, 0.31f}, 2.0f, 3));  // rock
    m->SetTexture("_Layer3", Layer({0.93f, 0.94f, 0.97f}, {0.82f, 0.85f, 0.92f}, 2.0f, 4));  // snow
    m->SetVector("_LayerTiling", glm::vec4(tiling));
    m->SetFloat("_Glossiness", 0.05f);
    m->SetTexture("_Detail", Texture::DetailNoise());
    m->SetFloat("_DetailStrength", 1.0f);
    return m;
}

void AddGroundSurface(GameObject& ground) {
    auto* surface = ground.AddComponent<vehicle_physics::GroundSurface>();
    if (auto* r = ground.GetComponent<MeshRenderer>(); r && r->sharedMaterial()) surface->UseMaterial(*r->sharedMaterial());
}

glm::vec2 GridPoint(int x, int z) {
    const float step = kLandscapeSize / static_cast<float>(kLandscapeGrid - 1);
    return {kLandscapeOrigin.x + step * static_cast<float>(x), kLandscapeOrigin.y + step * static_cast<float>(z)};
}

float LandscapeHeight(float x, float z) {
    // The collider's own triangles, so what stands on [x, z] stands on the ground.
    const auto& h = CachedHeights();
    const int n = kLandscapeGrid;
    const float step = kLandscapeSize / static_cast<float>(n - 1);
    float gx = std::clamp((x - kLandscapeOrigin.x) / step, 0.0f, static_cast<float>(n - 1));
    float gz = std::clamp((z - kLandscapeOrigin.y) / step, 0.0f, static_cast<float>(n - 1));
    int ix = std::min(static_cast<int>(gx), n - 2), iz = std::min(static_cast<int>(gz), n - 2);
    float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    auto at = [&](int a, int b) { return h[static_cast<std::size_t>(b * n + a)]; };
    // Cells split along the diagonal from (x, z + 1) to (x + 1, z).
    if (fx + fz <= 1.0f)
        return at(ix, iz) + fx * (at(ix + 1, iz) - at(ix, iz)) + fz * (at(ix, iz + 1) - at(ix, iz));
    return at(ix + 1, iz + 1) + (1.0f - fx) * (at(ix, iz + 1) - at(ix + 1, iz + 1)) +
           (1.0f - fz) * (at(ix + 1, iz) - at(ix + 1, iz + 1));
}

namespace {

// How far the ground lies under a water surface across its plane, 0..1 of
// `range` metres: the water shader deepens its colour and foams at the shore by it.
std::shared_ptr<Texture> WaterDepth(glm::vec3 surface, glm::vec2 extent, float range) {
    constexpr int kSize = 32;
    std::vector<std::uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / kSize - 0.5f, v = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
            float depth = surface.y - LandscapeHeight(surface.x + u * extent.x, surface.z + v * extent.y);
            px[static_cast<std::size_t>((y * kSize + x) * 4)] = static_cast<std::uint8_t>(Mathf::Clamp01(depth / range) * 255.0f);
        }
    return Texture::FromPixels(kSize, kSize, px);
}

}  // namespace

GameObject* BuildWaterBody(const std::string& name, glm::vec3 surfaceCentre, glm::vec2 extent, GameObject* parent) {
    GameObject* water = GameObject::Create(name, parent);
    water->set_tag("Water");
    water->set_layer(LayerMask::NameToLayer("Water"));
    water->transform().set_position(surfaceCentre);
    auto surface = Material::Create("water");
    surface->SetTexture("_Detail", Texture::DetailNoise());
    surface->blend = BlendMode::AlphaBlend;
    surface->zWrite = false;
    water->AddComponent<MeshFilter>(Mesh::Plane(extent, 8));
    water->AddComponent<MeshRenderer>(surface);
    // The volume starts a little under the surface: a wheel in the shallows is
    // not a vehicle in the water.
    auto* volume = water->AddComponent<BoxCollider>();
    volume->set_isTrigger(true);
    volume->set_size({extent.x, 8.0f, extent.y});
    volume->set_center({0.0f, -4.6f, 0.0f});
    return water;
}

const ObjectTemplate& TerrainTemplate() {
    static const ObjectTemplate t(
        "Terrain",
        [] {
            const auto& heights = CachedHeights();
            GameObject* terrain = GameObject::Create("Terrain");
            terrain->set_tag("Terrain");
            terrain->set_layer(LayerMask::NameToLayer("Ground"));
            terrain->AddComponent<TerrainCollider>()->SetHeights(kLandscapeGrid, kLandscapeGrid, heights,
                                                                 {kLandscapeSize, kLandscapeSize});
            auto mesh = Mesh::Terrain(heights, kLandscapeGrid, kLandscapeGrid, {kLandscapeSize, 1.0f, kLandscapeSize});
            terrain->AddComponent<MeshFilter>(std::move(mesh));
            auto ground = GroundMaterial(Blend(heights), kLandscapeSize / 6.0f);
            ground->SetVector("_SlopeHeight", {0.32f, 0.12f, 30.0f, 5.0f});  // rock on the steeps, snow on the tops
            terrain->AddComponent<MeshRenderer>(std::move(ground));
            AddGroundSurface(*terrain);
            terrain->AddComponent<Terrain>();
            // The lake, in the terrain's own space (its origin is the grid's corner).
            glm::vec3 lake{kLake.x - kLandscapeOrigin.x, kLakeLevel, kLake.y - kLandscapeOrigin.y};
            glm::vec2 lakeSize(2.0f * kLakeRadius + 20.0f);
            GameObject* water = BuildWaterBody("Lake", lake, lakeSize, terrain);
            Material& surface = *water->GetComponent<MeshRenderer>()->sharedMaterial();
            surface.SetTexture("_Depth", WaterDepth({kLake.x, kLakeLevel, kLake.y}, lakeSize, 4.0f));
            surface.SetFloat("_DepthRange", 4.0f);
            glm::vec2 mid = 0.5f * (kRiverFrom + kRiverTo), along = kRiverTo - kRiverFrom;
            GameObject* river = BuildWaterBody("River", {mid.x - kLandscapeOrigin.x, kLakeLevel, mid.y - kLandscapeOrigin.y},
                                               {kRiverWidth + 2.0f, glm::length(along)}, terrain);
            river->transform().set_localRotation(glm::angleAxis(std::atan2(along.x, along.y), glm::vec3(0, 1, 0)));
            Scenery(terrain);
            return terrain;
        },
        glm::vec3(kLandscapeOrigin.x, 0.0f, kLandscapeOrigin.y));
    return t;
}

}  // namespace scenes
