// The wheels: a tyre with a rounded carcass and two staggered rows of lugs,
// a rim with a dished face, spokes, hub cap and nuts on both faces, so a
// wheel reads the same from either side and its turning shows.
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/mesh.hpp"
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

namespace vehicle_physics::model {

using engine::Mesh;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

glm::mat4 AroundAxle(float angle) { return glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 0, 1)); }

// The carcass in section: sidewalls bulging from the bead to a rounded
// shoulder; the tread face under the lugs.
MeshPtr Carcass(float r, float half) {
    return Lathe({{0.60f * r, half * 0.92f},
                  {0.78f * r, half * 1.02f},
                  {0.86f * r, half},
                  {0.90f * r, half * 0.86f},
                  {0.91f * r, 0.0f},
                  {0.90f * r, -half * 0.86f},
                  {0.86f * r, -half},
                  {0.78f * r, -half * 1.02f},
                  {0.60f * r, -half * 0.92f}},
                 28);
}

// Two rows of lugs, the second a half pitch on, each angled a little so the
// pair makes a chevron; the groove down the middle stays open.
MeshPtr Lugs(float r, float width) {
    const float half = 0.5f * width;
    const int count = 16;
    const float pitch = 2.0f * kPi / static_cast<float>(count);
    const float depth = 0.1f * r;
    const float blockLen = 2.0f * kPi * r / static_cast<float>(count) * 0.55f;
    std::vector<MeshPtr> lugs;
    for (int i = 0; i < count; ++i)
        for (int row : {-1, 1}) {
            float a = pitch * (static_cast<float>(i) + (row > 0 ? 0.5f : 0.0f));
            float w = half * 0.86f;
            glm::mat4 xf = AroundAxle(a) * glm::translate(glm::mat4(1.0f), {0.0f, 0.905f * r + 0.5f * depth, 0.5f * row * (w + 0.04f * width)}) *
                           glm::rotate(glm::mat4(1.0f), 0.3f * static_cast<float>(row), glm::vec3(0, 1, 0));
            lugs.push_back(Moved(Mesh::BevelBox({blockLen, depth, w}, 0.2f * depth, {0.85f, 0.9f}), xf));
        }
    // Shoulder blocks down the sidewall edge, between the lugs.
    for (int i = 0; i < count; ++i)
        for (int side : {-1, 1}) {
            float a = pitch * (static_cast<float>(i) + (side > 0 ? 0.0f : 0.5f));
            glm::mat4 xf = AroundAxle(a) * glm::translate(glm::mat4(1.0f), {0.0f, 0.84f * r, side * half * 0.98f});
            lugs.push_back(Moved(Mesh::Box({blockLen * 0.8f, 0.1f * r, 0.06f * width}), xf));
        }
    return Merge(lugs);
}

MeshPtr Rim(float r, float half) {
    const float lip = half + 0.01f;
    // The barrel and the lips the tyre sits on, with the face dished in.
    std::vector<MeshPtr> parts = {Lathe({{0.63f * r, lip},
                                         {0.63f * r, -lip},
                                         {0.56f * r, -lip},
                                         {0.56f * r, -half * 0.7f},
                                         {0.56f * r, half * 0.7f},
                                         {0.56f * r, lip}},
                                        24)};
    for (float face : {-1.0f, 1.0f}) {
        float z = face * half * 0.7f;
        // The dark brake disc behind the spokes.
        parts.push_back(DiscZ(0.5f * r, 0.02f, {0, 0, face * half * 0.35f}, 18));
        // Hub cap, a flat boss, and the wheel nuts round it.
        parts.push_back(DiscZ(0.2f * r, 0.08f, {0, 0, z + face * 0.03f}, 14));
        parts.push_back(DiscZ(0.11f * r, 0.06f, {0, 0, z + face * 0.08f}, 10));
        for (int i = 0; i < 5; ++i) {
            glm::mat4 xf = AroundAxle(2.0f * kPi * static_cast<float>(i) / 5.0f);
            parts.push_back(Moved(DiscZ(0.025f * r, 0.05f, {0.0f, 0.15f * r, z + face * 0.06f}, 6), xf));
        }
        // Six spokes from the boss to the barrel.
        for (int i = 0; i < 6; ++i) {
            glm::mat4 xf = AroundAxle(2.0f * kPi * (static_cast<float>(i) + 0.5f) / 6.0f) *
                           glm::translate(glm::mat4(1.0f), {0.0f, 0.38f * r, z});
            parts.push_back(Moved(Mesh::BevelBox({0.14f * r, 0.38f * r, 0.05f}, 0.012f, {0.6f, 1.0f}), xf));
        }
    }
    return Merge(parts);
}

// Every wheel of one width shows the same tyre and rim meshes, and so the
// same GPU copies: the menu alone builds five vehicles of four or six wheels
// and a spare. Held weakly, so a width's meshes go with its last wheel (and
// never outlive the renderer at exit).
std::pair<MeshPtr, MeshPtr> TyreAndRim(float width) {
    // Stays process-wide: a cache of immutable meshes, as above.
    static std::map<float, std::pair<std::weak_ptr<Mesh>, std::weak_ptr<Mesh>>> cache;
    const float r = kModelWheelRadius;
    const float half = 0.5f * width;
    auto& [tyreRef, rimRef] = cache[width];
    MeshPtr tyre = tyreRef.lock(), rim = rimRef.lock();
    if (!tyre) tyreRef = tyre = Merge({Carcass(r, half), Lugs(r, width)});
    if (!rim) rimRef = rim = Rim(r, half);
    return {std::move(tyre), std::move(rim)};
}

}  // namespace

void WheelModel(engine::GameObject* wheel, float width, const Palette& pal) {
    auto [tyre, rim] = TyreAndRim(width);
    Solid(Part(wheel, "Tyre", {0, 0, 0}), std::move(tyre), pal.rubber);
    Solid(Part(wheel, "Rim", {0, 0, 0}), std::move(rim), pal.rim);
}

}  // namespace vehicle_physics::model
