/*
 * Turns a level's road points into one solid strip of road that is both drawn and driven on.
 * SampleRoad runs a smooth curve through the points and gives a centre, side and up direction,
 * half width and distance travelled at each step. BuildRoad sets a ring of eight vertices at each
 * sample, joins neighbouring rings with triangles except across gaps, and gives the same arrays to
 * the mesh and the collider, so a gap is a hole in both.
 */
#include "scenes/levels/road.hpp"

#include <cmath>
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace scenes {

using namespace engine;

namespace {

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there,
// so consecutive segments meet without a kink.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Asphalt with white edge lines and a dashed centre line; u across, v along.
std::shared_ptr<Texture> RoadTexture() {
    constexpr int kW = 64, kH = 64;
    std::vector<std::uint8_t> px(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float grain = static_cast<float>((x * 73 + y * 151) % 17) / 17.0f;
            glm::vec3 c = glm::vec3(0.22f, 0.22f, 0.24f) + 0.03f * grain;
            bool edge = x >= 3 && x <= 5;
            edge = edge || (x >= kW - 6 && x <= kW - 4);
            // Only the first half of the rows is painted, so with BuildRoad's 8 units per repeat
            // the line shows as 4 units of dash, then 4 of bare asphalt.
            bool centre = (x == kW / 2 - 1 || x == kW / 2) && y < kH / 2;
            if (edge || centre) c = glm::vec3(0.92f, 0.92f, 0.88f);
            std::size_t i = static_cast<std::size_t>((y * kW + x) * 4);
            for (int k = 0; k < 3; ++k) px[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c[k] * 255.0f);
            px[i + 3] = 255;
        }
    auto t = Texture::FromPixels(kW, kH, px);
    // Repeat is required: v grows with the distance along the road, and the kerbs use u just
    // outside 0..1.
    t->wrap = WrapMode::Repeat;
    return t;
}

}  // namespace

// Fewer than two points give an empty result. Spacing is measured on the straight line between
// points, so samples on a bend can lie further apart than it.
std::vector<RoadSample> SampleRoad(const LevelRoad& road, float spacing) {
    std::vector<RoadSample> out;
    const auto& p = road.points;
    if (p.size() < 2) return out;
    auto at = [&](long i) {
        i = std::max(0L, std::min(i, static_cast<long>(p.size()) - 1));
        return p[static_cast<std::size_t>(i)];
    };
    for (long i = 0; i + 1 < static_cast<long>(p.size()); ++i) {
        glm::vec3 a = at(i - 1).position, b = at(i).position, c = at(i + 1).position, d = at(i + 2).position;
        // The ends run on straight: a phantom point continues the first and last segment.
        if (i == 0) a = b - (c - b);
        if (i + 2 >= static_cast<long>(p.size())) d = c + (c - b);
        // Points 25 apart at spacing 4 give 7 steps; the minimum of 1 keeps points closer than the
        // spacing from being skipped.
        int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(b, c) / spacing)));
        // Each segment leaves its end point to the next one, which avoids duplicate samples at the
        // joints; only the last segment also runs s == steps to include the road's end.
        for (int s = 0; s < steps || (i + 2 == static_cast<long>(p.size()) && s == steps); ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            RoadSample r;
            r.centre = CatmullRom(a, b, c, d, t);
            // Direction from a small difference around t, one-sided at the segment's ends because
            // t is clamped. Its length doesn't matter, as it is normalized before use.
            glm::vec3 ahead = CatmullRom(a, b, c, d, std::min(1.0f, t + 0.01f)) - CatmullRom(a, b, c, d, std::max(0.0f, t - 0.01f));
            glm::vec3 flatAhead = glm::normalize(glm::vec3(ahead.x, 0.0f, ahead.z));
            // Taken from the flattened direction, so a slope alone never tilts the deck sideways.
            // Heading +z, this is +x.
            glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), flatAhead));
            float bank = Mathf::Lerp(at(i).bank, at(i + 1).bank, Mathf::SmoothStep(t));
            // Positive bank lifts the left edge: turn the deck about the way ahead.
            glm::quat roll = glm::angleAxis(glm::radians(-bank), glm::normalize(ahead));
            r.side = glm::normalize(roll * right);
            // The order of the cross product matters: heading +z with side +x gives +y, and
            // swapping them would turn the deck upside down.
            r.up = glm::normalize(glm::cross(glm::normalize(ahead), r.side));
            float w0 = at(i).width > 0.0f ? at(i).width : road.width, w1 = at(i + 1).width > 0.0f ? at(i + 1).width : road.width;
            r.halfWidth = 0.5f * Mathf::Lerp(w0, w1, Mathf::SmoothStep(t));
            // Sums straight distances between samples, so it must be worked out before push_back,
            // while out.back() is still the previous sample. Road gaps are measured on this scale.
            r.along = out.empty() ? 0.0f : out.back().along + glm::distance(out.back().centre, r.centre);
            out.push_back(r);
        }
    }
    return out;
}

GameObject* BuildRoad(const LevelRoad& road, GameObject* parent) {
    auto samples = SampleRoad(road);
    constexpr float kKerbWidth = 0.6f, kKerbHeight = 0.35f, kDepth = 0.8f;
    std::vector<glm::vec3> pos;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> col;
    std::vector<std::uint32_t> tri;
    // Across the road at each sample: kerb outer top, kerb inner top, deck
    // edge, deck edge, kerb inner top, kerb outer top; then the underside.
    const float lift[] = {kKerbHeight, kKerbHeight, 0.0f, 0.0f, kKerbHeight, kKerbHeight};
    const int ring = 8;
    float along = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const RoadSample& s = samples[i];
        const float half = s.halfWidth;
        const float across[] = {-half - kKerbWidth, -half, -half, half, half, half + kKerbWidth};
        if (i > 0) along += glm::distance(s.centre, samples[i - 1].centre);
        for (int k = 0; k < 6; ++k) {
            pos.push_back(s.centre + s.side * across[k] + s.up * lift[k]);
            // The kerbs' u wraps into the white edge lines: -0.05 becomes 0.95, column 60 of 64,
            // and 1.05 becomes 0.05, column 3.
            float u = k == 2 ? 0.0f : k == 3 ? 1.0f : (k < 2 ? -0.05f : 1.05f);
            uv.push_back({u, along / 8.0f});
            bool kerb = k != 2 && k != 3;
            // Kerbs striped red and white every few metres.
            bool red = static_cast<int>(along / 3.0f) % 2 == 0;
            col.push_back(kerb ? (red ? glm::vec4(3.2f, 0.5f, 0.45f, 1.0f) : glm::vec4(4.0f, 4.0f, 4.0f, 1.0f)) : glm::vec4(1.0f));
        }
        // Right underside corner first, then left, so the ring carries on round from the right
        // kerb and closes at vertex 0.
        pos.push_back(s.centre + s.side * (half + kKerbWidth) - s.up * kDepth);
        pos.push_back(s.centre - s.side * (half + kKerbWidth) - s.up * kDepth);
        uv.insert(uv.end(), 2, glm::vec2(0.5f, along / 8.0f));
        col.insert(col.end(), 2, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
        // Vertices are added before either continue, so ring i starts at index i * 8 even beside a
        // gap.
        if (i == 0) continue;
        bool overGap = false;
        // A stretch that overlaps a gap at all is dropped whole. With samples at 20, 24, 28 and
        // 32, a gap from 25 to 30 opens the road from 24 to 32.
        for (glm::vec2 g : road.gaps) overGap = overGap || (samples[i - 1].along < g.y && s.along > g.x);
        if (overGap) continue;
        auto base = static_cast<std::uint32_t>(i * ring), prev = base - ring;
        // Top strips 0-1, 1-2, 2-3, 3-4, 4-5; sides 5-6 and 7-0; bottom 6-7.
        const int strip[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}};
        for (auto [a, b] : strip) {
            std::uint32_t a0 = prev + static_cast<std::uint32_t>(a), b0 = prev + static_cast<std::uint32_t>(b);
            std::uint32_t a1 = base + static_cast<std::uint32_t>(a), b1 = base + static_cast<std::uint32_t>(b);
            // As the strips go round the ring in one direction, this winding faces outward on all
            // of them: up on the deck, down on the underside.
            tri.insert(tri.end(), {a0, a1, b0, b0, a1, b1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Road";
    mesh->set_vertices(pos);
    mesh->set_uv(uv);
    mesh->set_colors(col);
    mesh->set_triangles(tri);
    mesh->RecalculateNormals();

    GameObject* go = GameObject::Create("Road", parent);
    go->set_layer(LayerMask::NameToLayer("Ground"));
    auto material = Material::Create("lit");
    material->set_mainTexture(RoadTexture());
    material->SetFloat("_Glossiness", 0.2f);
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(material);
    go->AddComponent<MeshCollider>()->SetMesh(pos, tri, uv);
    go->AddComponent<vehicle_physics::GroundSurface>()->surface = vehicle_physics::Surface::Road;
    return go;
}

}  // namespace scenes
