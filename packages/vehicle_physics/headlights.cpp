/*
 * Builds one lamp object per side under the vehicle's model root, each holding a head lens, a tail
 * lens and a spot light. Positions and sizes come from the lamp layout of the vehicle's config,
 * and the light's shape from the beam settings. Everything hangs under the lamp object, so its
 * active flag alone switches that side.
 */
#include "packages/vehicle_physics/headlights.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

namespace vehicle_physics {

namespace {

// Lenses that are on: unlit, so they stay bright whatever light falls on them.
std::shared_ptr<engine::Material> Glow(glm::vec4 colour) {
    auto m = engine::Material::Create("unlit");
    m->name = "LampGlow";
    m->set_color(colour);
    return m;
}

}  // namespace

std::vector<engine::GameObject*> AddHeadlights(const VehicleConfig& config, engine::GameObject* root,
                                               const HeadlightBeam& beam) {
    using namespace model;
    // Static, so all vehicles share these two materials: recolouring one would change every lamp
    // that uses it.
    static const std::shared_ptr<engine::Material> head = Glow({1.0f, 0.98f, 0.9f, 1.0f});
    static const std::shared_ptr<engine::Material> tail = Glow({1.0f, 0.12f, 0.08f, 1.0f});
    const LampLayout l = Lamps(config);
    std::vector<engine::GameObject*> out;
    for (int side : {-1, 1}) {
        // Side -1 is the left lamp and lands on +x.
        const glm::vec3 at{static_cast<float>(-side) * l.head.x, l.head.y, l.head.z + 0.05f};
        engine::GameObject* lamp = Part(root, side < 0 ? "HeadLightLeft" : "HeadLightRight", at);
        // The lens lit up, just proud of the body's own.
        MeshPtr lens = l.roundHead ? DiscZ(0.5f * l.headSize.x, 0.01f, {0, 0, 0.0f}, 16)
                                   : PanelAt({l.headSize.x, l.headSize.y, 0.01f}, {0, 0, 0}, 0.005f);
        Piece(lamp, "Lens", {0, 0, 0}, lens, head);
        const glm::vec3 tailAt{static_cast<float>(-side) * l.tail.x, l.tail.y, l.tail.z - 0.04f};
        // The tail lens is a child of the lamp at the front, so its place is taken relative to
        // that. With the head lamp at z 2.0 and the tail lamp at z -2.0 this is -2.04 - 2.05 =
        // -4.09.
        Piece(lamp, "TailLens", tailAt - at, PanelAt({l.tailSize.x, l.tailSize.y, 0.01f}, {0, 0, 0}, 0.005f), tail);

        engine::GameObject* beamGo = Part(lamp, "Beam", {0, 0, 0.02f});
        // Only the beam's own object is pitched, so the lenses stay square to the body.
        beamGo->transform().set_localEulerAngles({beam.pitch, 0.0f, 0.0f});
        auto* light = beamGo->AddComponent<engine::Light>();
        light->type = engine::LightType::Spot;
        light->color = {1.0f, 0.95f, 0.82f, 1.0f};
        light->intensity = beam.intensity;
        light->range = beam.range;
        light->spotAngle = beam.spotAngle;
        light->innerSpotAngle = beam.innerSpotAngle;
        lamp->SetActive(false);
        out.push_back(lamp);
    }
    return out;
}

}  // namespace vehicle_physics
