#include "scenes/levels/scenery.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/material.hpp"
#include "scenes/kit/mesh_kit.hpp"

namespace scenes {

using namespace engine;

namespace {

// A patch of ground per set: big enough that few sets are drawn, small
// enough that the ones behind the camera or past the fog are skipped.
constexpr float kPatch = 120.0f;

// The first layer free for the game's own names.
constexpr int kCrownLayer = 7;

// How far each kind is drawn (scaled by the quality level): small things go first.
float DrawDistance(SceneryKind kind) {
    switch (kind) {
        case SceneryKind::Conifer:
        case SceneryKind::Broadleaf: return 320.0f;
        case SceneryKind::Rock: return 200.0f;
        case SceneryKind::Fence: return 160.0f;
        case SceneryKind::Bush: break;
    }
    return 130.0f;
}

const char* KindName(SceneryKind kind) {
    switch (kind) {
        case SceneryKind::Conifer: return "Conifer";
        case SceneryKind::Broadleaf: return "Broadleaf";
        case SceneryKind::Rock: return "Rock";
        case SceneryKind::Fence: return "Fence";
        case SceneryKind::Bush: break;
    }
    return "Bush";
}

// Tree crowns are seen, not met: on a layer of their own that meets no other
// layer, so vehicles and falling hurdles go through them, while the follow
// camera, which keeps out of every solid collider, stays out of them too.
int CrownLayer() {
    int layer = LayerMask::NameToLayer("Foliage");
    if (layer < 0) {
        layer = kCrownLayer;
        LayerMask::SetLayerName(layer, "Foliage");
    }
    for (int other = 0; other < LayerMask::kCount; ++other) Physics::IgnoreLayerCollision(layer, other);
    return layer;
}

// The leafy part of a tree, roughly: a ball for a broadleaf's crown, an
// upright capsule round a conifer's skirts.
void AddCrown(GameObject* parent, const SceneryItem& it) {
    GameObject* go = GameObject::Create(std::string(KindName(it.kind)) + "Crown", parent);
    go->set_layer(CrownLayer());
    if (it.kind == SceneryKind::Broadleaf) {
        go->transform().set_localPosition(it.position + glm::vec3(0.0f, 4.5f * it.scale, 0.0f));
        go->AddComponent<SphereCollider>()->set_radius(2.4f * it.scale);
    } else {
        go->transform().set_localPosition(it.position + glm::vec3(0.0f, 3.6f * it.scale, 0.0f));
        auto* c = go->AddComponent<CapsuleCollider>();
        c->set_radius(1.5f * it.scale);
        c->set_height(4.6f * it.scale);
        c->set_direction(1);
    }
}

void AddCollider(GameObject* parent, const SceneryItem& it) {
    if (it.kind != SceneryKind::Conifer && it.kind != SceneryKind::Broadleaf && it.kind != SceneryKind::Rock) return;
    GameObject* go = GameObject::Create(std::string(KindName(it.kind)) + "Collider", parent);
    switch (it.kind) {
        case SceneryKind::Conifer:
        case SceneryKind::Broadleaf: {
            // The trunk only: a vehicle brushing the crown goes on.
            go->transform().set_localPosition(it.position + glm::vec3(0.0f, 1.5f * it.scale, 0.0f));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->set_radius(0.3f * it.scale);
            c->set_height(3.0f * it.scale);
            c->set_direction(1);
            AddCrown(parent, it);
            break;
        }
        case SceneryKind::Rock:
            go->transform().set_localPosition(it.position + glm::vec3(0.0f, 0.15f * it.scale, 0.0f));
            go->AddComponent<SphereCollider>()->set_radius(0.42f * it.scale);
            break;
        default: break;
    }
}

}  // namespace

std::shared_ptr<Material> SceneryMaterial() {
    static const auto m = Lit(glm::vec4(1.0f), 0.05f);
    return m;
}

void PlantScenery(GameObject* parent, std::span<const SceneryItem> items) {
    std::map<std::tuple<int, int, int, int>, InstancedMeshRenderer*> sets;
    for (const SceneryItem& it : items) {
        auto patch = [](float v) { return static_cast<int>(std::floor(v / kPatch)); };
        int variant = ((it.variant % kSceneryVariants) + kSceneryVariants) % kSceneryVariants;
        auto key = std::make_tuple(static_cast<int>(it.kind), variant, patch(it.position.x), patch(it.position.z));
        InstancedMeshRenderer*& set = sets[key];
        if (!set) {
            GameObject* go = GameObject::Create("Scenery", parent);
            set = go->AddComponent<InstancedMeshRenderer>(SceneryMesh(it.kind, variant), SceneryMaterial());
            set->drawDistance = DrawDistance(it.kind);
            // Where the sun casts no real shadows, trees and rocks still stand on the ground.
            set->castsBlobShadow = it.kind != SceneryKind::Fence;
        }
        glm::mat4 m = glm::translate(glm::mat4(1.0f), it.position);
        m = glm::rotate(m, glm::radians(it.heading), glm::vec3(0, 1, 0));
        if (it.kind == SceneryKind::Fence) {
            // Panels of 3 m along the heading's x.
            int panels = std::max(1, static_cast<int>(std::round(it.length / 3.0f)));
            float stretch = it.length / (3.0f * static_cast<float>(panels));
            for (int p = 0; p < panels; ++p)
                set->Add(glm::scale(glm::translate(m, glm::vec3(3.0f * stretch * static_cast<float>(p), 0, 0)),
                                    glm::vec3(stretch, it.scale, 1.0f)),
                         it.tint);
            continue;
        }
        set->Add(glm::scale(m, glm::vec3(it.scale)), it.tint);
        if (it.solid) AddCollider(parent, it);
    }
}

void AddFenceCollider(GameObject* parent, std::span<const glm::vec3> feet, float scale) {
    if (feet.size() < 2) return;
    const glm::vec3 from = feet.front(), run = feet.back() - from;
    const float length = glm::length(run), flat = glm::length(glm::vec2(run.x, run.z));
    if (length < 1e-3f) return;
    // Along the run's +x, as its panels are, then tipped up the slope.
    glm::quat turn = glm::angleAxis(std::atan2(-run.z, run.x), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(std::atan2(run.y, flat), glm::vec3(0, 0, 1));
    float low = 0.0f, high = 0.0f;
    for (glm::vec3 f : feet) {
        float up = (glm::inverse(turn) * (f - from)).y;
        low = std::min(low, up), high = std::max(high, up);
    }
    // Its bottom in the ground; thicker than the rails, so that a vehicle at
    // full speed cannot pass through it between two physics steps.
    const float bottom = low - 0.3f, top = high + 1.2f * scale;
    GameObject* go = GameObject::Create("FenceCollider", parent);
    go->transform().set_localPosition(from);
    go->transform().set_localRotation(turn);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_center({0.5f * length, 0.5f * (bottom + top), 0.0f});
    box->set_size({length + 0.14f, top - bottom, 0.8f});
}

}  // namespace scenes
