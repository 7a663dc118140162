/*
 * Loads the preset configs and turns a config into a complete vehicle object. The presets are read
 * together on the first request and then served from one table. BuildVehicle works from the root
 * outwards: body colliders, rigidbody, wheel colliders, then the optional model, and at last the
 * controller with its audio and effects. The wheel list ties these steps together, as it gathers
 * each collider, its axle's settings and its drawn wheel before it is handed to the controller.
 */
#include "packages/vehicle_physics/vehicle_presets.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/platform/assets.hpp"
#include "packages/vehicle_physics/engine_audio.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_file.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "packages/vehicle_physics/wheel_effects.hpp"

namespace vehicle_physics {

namespace {

// The presets in the order of VehiclePreset, each with its file under assets/.
struct PresetFile {
    const char* name;
    const char* file;
};
// A missing entry would still compile, with null pointers for name and file, so this list must
// grow together with kPresetCount.
constexpr PresetFile kPresetFiles[kPresetCount] = {{"LightCar", "vehicles/light-car.toml"},
                                                   {"MonsterTruck", "vehicles/monster-truck.toml"},
                                                   {"Jeep", "vehicles/jeep.toml"},
                                                   {"Pickup", "vehicles/pickup.toml"},
                                                   {"LongJeep", "vehicles/long-jeep.toml"}};

// Read on first use, so no other start-up code can see them half built.
const std::array<VehicleConfig, kPresetCount>& Presets() {
    // The lambda runs once, even if several threads ask at the same time. Files changed after that
    // are not read again.
    static const std::array<VehicleConfig, kPresetCount> presets = [] {
        std::array<VehicleConfig, kPresetCount> all;
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = VehicleOrDefaults(PresetFilePath(static_cast<int>(i)));
            // Must follow the load, which replaces the whole config and leaves its name empty.
            all[i].name = kPresetFiles[i].name;
        }
        return all;
    }();
    return presets;
}

}  // namespace

const VehicleConfig& PresetConfig(VehiclePreset preset) { return PresetConfig(static_cast<int>(preset)); }

// An index out of range, such as -1, gives the first preset. The reference stays valid until the
// program ends.
const VehicleConfig& PresetConfig(int index) {
    return Presets()[static_cast<std::size_t>(index >= 0 && index < kPresetCount ? index : 0)];
}

// Falls back to the first entry just as PresetConfig does, so config and path agree for the same
// index.
std::filesystem::path PresetFilePath(int index) {
    return engine::AssetPath(kPresetFiles[static_cast<std::size_t>(index >= 0 && index < kPresetCount ? index : 0)].file);
}

engine::GameObject* BuildVehicle(const VehicleConfig& config, const std::string& name, glm::vec3 groundPoint,
                                 glm::quat rotation, const BuildOptions& options, engine::GameObject* parent) {
    using engine::GameObject;
    const int layer = engine::LayerMask::NameToLayer("Vehicle");
    GameObject* root = GameObject::Create(name, parent);
    // Set before the model is built, because model parts copy the layer of their parent.
    root->set_layer(layer);
    // The ground point is where the tyres touch, so the root is lifted by the rest height along
    // the vehicle's own up axis, which also holds on a slope.
    root->transform().set_position(groundPoint + rotation * glm::vec3(0.0f, config.RestHeight(), 0.0f));
    root->transform().set_rotation(rotation);

    // The body's shape: the chassis and the cabin above it.
    GameObject* chassis = GameObject::Create("ChassisCollider", root);
    chassis->set_layer(layer);
    chassis->AddComponent<engine::BoxCollider>()->set_size(config.chassisSize);
    GameObject* cabin = GameObject::Create("CabinCollider", root);
    cabin->set_layer(layer);
    // Rests the cabin box on top of the chassis box: heights of 0.6 and 0.5 put its centre at
    // 0.55, so it spans 0.3 to 0.8.
    cabin->transform().set_localPosition({0.0f, 0.5f * (config.chassisSize.y + config.cabinSize.y), config.cabinZ});
    cabin->AddComponent<engine::BoxCollider>()->set_size(config.cabinSize);

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->set_mass(config.mass);
    body->set_centerOfMass(config.centerOfMass);

    // Wheel centres at rest and the contact points below them, for where
    // the tyre forces act.
    const float hubY = config.mountY - (config.RestHeight() - config.wheelRadius + config.mountY);
    const float comAboveGround = config.centerOfMass.y - (hubY - config.wheelRadius);
    engine::JointSpring spring{config.SpringRate(), config.DamperRate(), config.suspensionTarget};

    std::vector<VehicleWheel> wheels;
    std::vector<engine::WheelCollider*> colliders;
    // kWheelNames has names for three axles, so further ones are left out instead of reading past
    // its end.
    const int axles = std::min(static_cast<int>(config.axles.size()), 3);
    for (int a = 0; a < axles; ++a) {
        const AxleConfig& ax = config.axles[static_cast<std::size_t>(a)];
        for (int side : {-1, 1}) {
            // Left is even and right is odd: the right wheel of axle 1 gets index 3, RearRight.
            const int index = a * 2 + (side > 0 ? 1 : 0);
            GameObject* go = GameObject::Create(std::string(kWheelNames[index]) + "Wheel", root);
            go->set_layer(layer);
            // The collider sits at the suspension mount, not at the resting hub; the spring's
            // travel makes up the difference.
            go->transform().set_localPosition({0.5f * config.track * static_cast<float>(side), config.mountY, ax.z});
            auto* w = go->AddComponent<engine::WheelCollider>();
            w->set_radius(config.wheelRadius);
            w->set_mass(config.wheelMass);
            w->set_suspensionDistance(config.suspensionDistance);
            w->set_suspensionSpring(spring);
            // A share of 0 applies tyre forces at the base of the wheel and 1 level with the
            // centre of mass, where they tilt the body less.
            w->set_forceAppPointDistance(std::max(comAboveGround * config.forceAppShare, 0.0f));
            w->set_forwardFriction(config.forwardFriction);
            w->set_sidewaysFriction(config.sidewaysFriction);
            // Pushed in step with `wheels`, so one index means the same wheel in both lists and in
            // the model's parts.
            colliders.push_back(w);
            VehicleWheel vw;
            vw.collider = w;
            vw.axle = a;
            vw.side = side;
            vw.steers = ax.steers;
            vw.drives = ax.drives;
            vw.handbrake = ax.handbrake;
            // The axle's share is split evenly: 0.6 gives each wheel 0.3.
            vw.brakeShare = 0.5f * ax.brakeShare;
            wheels.push_back(vw);
        }
    }

    // The drawn wheels must be entered before Configure, as the list is moved away there. Without
    // a model, the wheels keep their default model handle.
    if (options.model) {
        auto* parts = root->AddComponent<VehicleParts>();
        BuildVehicleModel(config, root, colliders, *parts);
        for (std::size_t i = 0; i < wheels.size() && i < parts->Wheels.size(); ++i)
            wheels[i].model = parts->Wheels[i].Wheel;
    }
    auto* controller = root->AddComponent<VehicleController>();
    controller->Configure(config, std::move(wheels));
    if (options.audio) root->AddComponent<EngineAudio>();
    if (options.effects) root->AddComponent<WheelEffects>();
    return root;
}

}  // namespace vehicle_physics
