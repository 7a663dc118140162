#include "scenes/menu/menu_stage.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/levels/scenery.hpp"
#include "scenes/kit/stage_kit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "game/menus/GarageTurntable.hpp"
#include "game/state/SavedKeys.hpp"
#include "packages/vehicle_physics/headlights.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"

namespace scenes {

using namespace engine;

namespace {

// The body, wheels and trim of preset `index` under `model`, its lowest point
// stood on the turntable's top at `topY`. The lamps may be there already: they
// sit on the body, well above the wheels, so they never set the lowest point.
void BuildCarBody(GameObject* model, int index, float topY) {
    auto* parts = model->AddComponent<vehicle_physics::VehicleParts>();
    vehicle_physics::BuildVehicleModel(vehicle_physics::PresetConfig(index), model, {}, *parts);
    float lowest = std::numeric_limits<float>::max();
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
        lowest = std::min(lowest, r->bounds().min().y);
    if (lowest == std::numeric_limits<float>::max()) lowest = 0.0f;
    model->transform().set_localPosition({0.0f, topY - lowest, 0.0f});
}

// Builds a hidden vehicle's body the first time the garage shows it: the menu
// opens on one vehicle, and each body costs about a megabyte of meshes.
class CarBodyOnFirstShow final : public Component {
public:
    GameObject* model = nullptr;
    int index = 0;
    float topY = 0.0f;
    void Awake() override { BuildCarBody(model, index, topY); }
};

// Vehicle `index` on the turntable whose top is at `topY`, with its
// headlights (authored off), shown or hidden as the garage opens.
GameObject* CarModel(GameObject* turntable, int index, float topY, bool shown, MenuStage& stage) {
    const vehicle_physics::VehicleConfig& config = vehicle_physics::PresetConfig(index);
    GameObject* car = GameObject::Create("car" + std::to_string(index + 1), turntable);
    GameObject* model = GameObject::Create("Model", car);
    if (shown) {
        BuildCarBody(model, index, topY);
    } else {
        car->SetActive(false);
        auto* later = car->AddComponent<CarBodyOnFirstShow>();
        later->model = model;
        later->index = index;
        later->topY = topY;
    }
    // Made with every vehicle, shown or not: the weather turns all of them on or off.
    for (GameObject* light : vehicle_physics::AddHeadlights(config, model)) stage.headlights.push_back(light);
    return car;
}

}  // namespace

MenuStage BuildMenuStage() {
    MenuStage stage;

    // Low and a little to the side, so the vehicle stands clear of the
    // panels on the left.
    MainCamera({.position = {-3.6f, 2.7f, -13.0f}, .lookAt = glm::vec3{-1.5f, 0.7f, 0.0f}, .fieldOfView = 34.0f,
                .farClipPlane = 400.0f});

    stage.sun = Sun("DirectionalLight", {42.0f, -35.0f, 0.0f}, 1.0f, kWarmSun);
    stage.skies = MakeWeatherSkies(0.4f);
    // The meadow fades into the sky's horizon well before its edge, so no
    // hard green line runs behind the trees.
    SetFog(0.011f);

    // Meadow, a gravel yard round the turntable, trees along the back.
    GameObject* ground = MeshObject("Ground", nullptr, Mesh::Plane({300.0f, 300.0f}, 8), Lit({0.34f, 0.45f, 0.22f, 1.0f}),
                               {0.0f, 0.0f, 0.0f});
    MeshObject("Yard", ground, Mesh::Cylinder(7.5f, 0.04f, 48), Lit({0.52f, 0.48f, 0.42f, 1.0f}), {0.0f, 0.02f, 0.0f});
    // Trees along the back, broadleaves with a conifer here and there, and a few rocks.
    std::vector<SceneryItem> scenery;
    for (int i = 0; i < 14; ++i) {
        float x = -34.0f + 5.2f * static_cast<float>(i) + 1.7f * std::sin(static_cast<float>(i) * 2.3f);
        float z = 16.0f + 5.0f * std::abs(std::sin(static_cast<float>(i) * 1.7f));
        SceneryItem tree;
        tree.kind = i % 4 == 1 ? SceneryKind::Conifer : SceneryKind::Broadleaf;
        tree.variant = i;
        tree.position = {x, 0.0f, z};
        tree.heading = 47.0f * static_cast<float>(i);
        tree.scale = 0.75f + 0.25f * std::abs(std::cos(static_cast<float>(i) * 1.3f));
        scenery.push_back(tree);
        if (i % 3 == 0) {
            SceneryItem bush = tree;
            bush.kind = SceneryKind::Bush;
            bush.position += glm::vec3(1.8f, 0.0f, -2.2f);
            bush.scale = 1.1f;
            scenery.push_back(bush);
        }
    }
    for (glm::vec4 r : {glm::vec4(6.5f, 0.0f, 5.0f, 2.0f), glm::vec4(7.6f, 0.0f, 3.8f, 1.2f), glm::vec4(-8.0f, 0.0f, 6.0f, 1.6f)}) {
        SceneryItem rock;
        rock.kind = SceneryKind::Rock;
        rock.variant = static_cast<int>(r.x);
        rock.position = glm::vec3(r);
        rock.heading = 60.0f * r.x;
        rock.scale = r.w;
        scenery.push_back(rock);
    }
    PlantScenery(ground, scenery);

    // The turntable: a low steel disc that turns with the vehicle on it.
    constexpr float kTop = 0.22f;
    GameObject* turntable = GameObject::Create("Turntable");
    // Three-quarter front view as the loading panel clears (about 2 s in).
    turntable->transform().set_eulerAngles({0.0f, 190.0f, 0.0f});
    turntable->AddComponent<game::GarageTurntable>();
    MeshObject("Disc", turntable, Mesh::Cylinder(3.4f, 2.0f * kTop, 48), Lit({0.28f, 0.3f, 0.32f, 1.0f}, 0.5f),
          {0.0f, 0.0f, 0.0f});
    MeshObject("Rim", turntable, Mesh::Cylinder(3.55f, kTop, 48), Lit({0.86f, 0.55f, 0.14f, 1.0f}, 0.3f),
          {0.0f, 0.0f, 0.0f});
    const int shown = game::SavedKeys::Vehicle();
    for (int i = 0; i < vehicle_physics::kPresetCount; ++i)
        stage.cars.push_back(CarModel(turntable, i, kTop, shown == i + 1, stage));

    // Rain falls round the stage; authored off, the weather turns it on.
    stage.rain = GameObject::Create("RAIN");
    stage.rain->transform().set_position({-1.0f, 0.0f, 0.0f});
    ApplyParticlePreset(*stage.rain->AddComponent<ParticleSystem>(), "rain");
    stage.rain->SetActive(false);
    return stage;
}

}  // namespace scenes
