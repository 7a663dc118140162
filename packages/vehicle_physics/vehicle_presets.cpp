/*
 * Holds five ready-made vehicle configs and turns a config into a live object tree. Each config is
 * written as its differences from the defaults, then passed through a step that derives its brake
 * torques from mass, grip and wheel radius. The builder lays out box colliders, a rigidbody and
 * two wheel colliders per axle. The wheel list made along the way is matched to the drawn model by
 * index and then handed to the controller, so the collider, model and controller steps depend on
 * their order.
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
#include "packages/vehicle_physics/engine_audio.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "packages/vehicle_physics/wheel_effects.hpp"

namespace vehicle_physics {

namespace {

constexpr float kGravity = 9.81f;

// Two axles; the front one steers. The brakes lean to the front, where the
// weight goes when braking.
std::vector<AxleConfig> TwoAxles(float frontZ, float rearZ, DriveLayout drive) {
    // DriveLayout::All passes both tests, so both axles drive; Front or Rear switches off the
    // opposite one. The last values are brake shares of the whole vehicle and should add up to 1,
    // here 0.6 + 0.4.
    return {AxleConfig{frontZ, true, drive != DriveLayout::Rear, false, 0.6f},
            AxleConfig{rearZ, false, drive != DriveLayout::Front, true, 0.4f}};
}

// Three axles: the front one steers, both rear ones drive and hold the handbrake.
std::vector<AxleConfig> ThreeAxles(float frontZ, float rearZ, float rearRearZ) {
    // The front axle drives as well, so all six wheels are powered. The brake shares still add up
    // to 1: 0.5 + 0.25 + 0.25.
    return {AxleConfig{frontZ, true, true, false, 0.5f}, AxleConfig{rearZ, false, true, true, 0.25f},
            AxleConfig{rearRearZ, false, true, true, 0.25f}};
}

// Brakes strong enough to reach the grip of the tyres and no more, so they
// stop the vehicle about as short as it can; the handbrake locks its wheels.
VehicleConfig WithBrakes(VehicleConfig s, float handbrakeShare = 0.6f) {
    // Mass, wheel radius and friction have to be final before this runs, which is why each preset
    // is wrapped whole. Changing one of them on a finished config leaves the old torques in place.
    float grip = s.forwardFriction.extremumValue * s.forwardFriction.stiffness;
    // Weight times grip is the largest braking force the tyres can pass on, and times the radius
    // it becomes a torque. The whole weight is used, so this is the total that the axles' brake
    // shares divide.
    s.brakeTorque = s.mass * kGravity * grip * s.wheelRadius;
    // Grip is left out here, so the handbrake follows weight and radius only. For the light car it
    // is 1100 * 9.81 * 0.33 * 0.6, about 2137.
    s.handbrakeTorque = s.mass * kGravity * s.wheelRadius * handbrakeShare;
    return s;
}

// What differs from VehicleConfig's defaults, vehicle by vehicle, in the
// order of PresetConfig's indices. Made on first use, so no other start-up
// code can see it half built.
const std::array<VehicleConfig, kPresetCount>& Presets() {
    // The order must follow the VehiclePreset enumerators, because the enum value is used as the
    // index. Too few entries would still compile and leave plain default configs at the end, so
    // kPresetCount has to change along with the list.
    static const std::array<VehicleConfig, kPresetCount> presets = {
        WithBrakes({
            .name = "LightCar",
            .style = BodyStyle::Hatchback,
            .mass = 1100.0f,
            .chassisSize = {1.7f, 0.5f, 3.9f},
            .cabinSize = {1.5f, 0.55f, 2.0f},
            .cabinZ = -0.3f,
            .centerOfMass = {0.0f, -0.25f, 0.1f},
            .axles = TwoAxles(1.25f, -1.2f, DriveLayout::All),
            .track = 1.5f,
            .wheelRadius = 0.33f,
            .wheelWidth = 0.22f,
            .wheelMass = 18.0f,
            .mountY = -0.157f,
            .suspensionDistance = 0.3f,
            .springFrequency = 1.6f,
            .dampingRatio = 0.38f,
            .antiRoll = 15000.0f,
            .gearbox = {.forwardRatios = {3.4f, 2.05f, 1.42f, 1.08f, 0.86f}, .finalDrive = 4.0f},
            .topSpeedKmh = 150.0f,
            .dragArea = 0.65f,
            .maxSteerAngle = 35.0f,
            .paint = {0.85f, 0.78f, 0.15f, 1.0f},
        }),
        WithBrakes({
            .name = "MonsterTruck",
            .style = BodyStyle::MonsterTruck,
            .mass = 2600.0f,
            .chassisSize = {1.95f, 0.6f, 4.4f},
            .cabinSize = {1.75f, 0.75f, 1.7f},
            .cabinZ = 0.35f,
            .centerOfMass = {0.0f, -0.45f, 0.05f},
            .axles = TwoAxles(1.5f, -1.5f, DriveLayout::All),
            .track = 2.3f,
            .wheelRadius = 0.62f,
            .wheelWidth = 0.5f,
            .wheelMass = 60.0f,
            .mountY = -0.35f,
            .suspensionDistance = 0.5f,
            .springFrequency = 1.3f,
            .dampingRatio = 0.4f,
            .antiRoll = 40000.0f,
            .forceAppShare = 0.7f,
            // Low first gear and a big converter: it has a lot of weight to lift.
            .gearbox = {.forwardRatios = {4.6f, 2.6f, 1.7f, 1.2f, 0.9f},
                        .finalDrive = 6.3f,
                        .stallRpm = 3000.0f,
                        .stallTorqueRatio = 2.2f},
            .topSpeedKmh = 110.0f,
            .dragArea = 1.6f,
            .maxSteerAngle = 32.0f,
            .paint = {0.95f, 0.42f, 0.06f, 1.0f},
        }),
        WithBrakes({
            .name = "Jeep",
            .style = BodyStyle::Jeep,
            .mass = 1600.0f,
            .chassisSize = {1.6f, 0.6f, 3.8f},
            .cabinSize = {1.45f, 0.85f, 1.9f},
            .cabinZ = -0.3f,
            .centerOfMass = {0.0f, -0.35f, 0.05f},
            .axles = TwoAxles(1.25f, -1.2f, DriveLayout::All),
            .track = 1.75f,
            .wheelRadius = 0.42f,
            .wheelWidth = 0.3f,
            .wheelMass = 25.0f,
            .mountY = -0.227f,
            .suspensionDistance = 0.4f,
            .springFrequency = 1.4f,
            .dampingRatio = 0.38f,
            .antiRoll = 20000.0f,
            .gearbox = {.forwardRatios = {3.8f, 2.2f, 1.5f, 1.1f, 0.86f}, .finalDrive = 4.3f},
            .topSpeedKmh = 140.0f,
            .dragArea = 1.0f,
            .maxSteerAngle = 36.0f,
            .paint = {0.30f, 0.42f, 0.22f, 1.0f},
        }),
        WithBrakes({
            .name = "Pickup",
            .style = BodyStyle::Pickup,
            .mass = 1900.0f,
            .chassisSize = {1.85f, 0.65f, 5.2f},
            .cabinSize = {1.7f, 0.75f, 1.8f},
            .cabinZ = 0.45f,
            .centerOfMass = {0.0f, -0.35f, 0.2f},
            .axles = TwoAxles(1.65f, -1.6f, DriveLayout::All),
            .track = 1.65f,
            .wheelRadius = 0.42f,
            .wheelWidth = 0.3f,
            .wheelMass = 26.0f,
            .mountY = -0.23f,
            .suspensionDistance = 0.4f,
            .springFrequency = 1.5f,
            .dampingRatio = 0.38f,
            .antiRoll = 22000.0f,
            .gearbox = {.forwardRatios = {3.9f, 2.3f, 1.5f, 1.1f, 0.86f}, .finalDrive = 4.5f},
            .topSpeedKmh = 135.0f,
            .dragArea = 1.1f,
            .maxSteerAngle = 34.0f,
            .paint = {0.75f, 0.12f, 0.10f, 1.0f},
        }),
        WithBrakes({
            .name = "LongJeep",
            .style = BodyStyle::LongJeep,
            .mass = 1750.0f,
            .chassisSize = {1.7f, 0.62f, 4.5f},
            .cabinSize = {1.6f, 0.85f, 2.8f},
            .cabinZ = -0.35f,
            .centerOfMass = {0.0f, -0.34f, 0.0f},
            // Six wheels: a second rear axle under the long tail.
            .axles = ThreeAxles(1.45f, -0.75f, -1.95f),
            .track = 1.8f,
            .wheelRadius = 0.44f,
            .wheelWidth = 0.32f,
            .wheelMass = 27.0f,
            .mountY = -0.223f,
            .suspensionDistance = 0.42f,
            .springFrequency = 1.4f,
            .dampingRatio = 0.38f,
            .antiRoll = 22000.0f,
            .gearbox = {.forwardRatios = {3.8f, 2.2f, 1.5f, 1.1f, 0.86f}, .finalDrive = 4.5f},
            .topSpeedKmh = 145.0f,
            .dragArea = 1.05f,
            .maxSteerAngle = 35.0f,
            .paint = {0.13f, 0.33f, 0.70f, 1.0f},
            .trim = {0.1f, 0.1f, 0.1f, 1.0f},
        }),
    };
    // The array is a function static, so references into it stay valid until the program shuts
    // down.
    return presets;
}

}  // namespace

const VehicleConfig& PresetConfig(VehiclePreset preset) { return PresetConfig(static_cast<int>(preset)); }

const VehicleConfig& PresetConfig(int index) {
    // The range is checked before the cast, since a negative int would turn into a huge unsigned
    // index. Both -1 and 5 give entry 0.
    return Presets()[static_cast<std::size_t>(index >= 0 && index < kPresetCount ? index : 0)];
}

engine::GameObject* BuildVehicle(const VehicleConfig& config, const std::string& name, glm::vec3 groundPoint,
                                 glm::quat rotation, const BuildOptions& options, engine::GameObject* parent) {
    using engine::GameObject;
    const int layer = engine::LayerMask::NameToLayer("Vehicle");
    GameObject* root = GameObject::Create(name, parent);
    root->set_layer(layer);
    // The lift is turned by the rotation too, so on a slope the root rises along the vehicle's own
    // up axis and not straight up.
    root->transform().set_position(groundPoint + rotation * glm::vec3(0.0f, config.RestHeight(), 0.0f));
    root->transform().set_rotation(rotation);

    // The body's shape: the chassis and the cabin above it.
    GameObject* chassis = GameObject::Create("ChassisCollider", root);
    chassis->set_layer(layer);
    chassis->AddComponent<engine::BoxCollider>()->set_size(config.chassisSize);
    GameObject* cabin = GameObject::Create("CabinCollider", root);
    cabin->set_layer(layer);
    // Half of both heights puts the cabin's floor exactly on the chassis roof. For the light car
    // the centre is at 0.5 * (0.5 + 0.55) = 0.525, and its lower face at 0.525 - 0.275 = 0.25, the
    // chassis top.
    cabin->transform().set_localPosition({0.0f, 0.5f * (config.chassisSize.y + config.cabinSize.y), config.cabinZ});
    cabin->AddComponent<engine::BoxCollider>()->set_size(config.cabinSize);

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->set_mass(config.mass);
    body->set_centerOfMass(config.centerOfMass);

    // Wheel centres at rest and the contact points below them, for where
    // the tyre forces act.
    const float hubY = config.mountY - (config.RestHeight() - config.wheelRadius + config.mountY);
    // Subtracting the radius from the hub height gives the ground in body axes, so this is the
    // height of the centre of mass above the road.
    const float comAboveGround = config.centerOfMass.y - (hubY - config.wheelRadius);
    engine::JointSpring spring{config.SpringRate(), config.DamperRate(), config.suspensionTarget};

    std::vector<VehicleWheel> wheels;
    std::vector<engine::WheelCollider*> colliders;
    // More than three axles are cut off here. The undercarriage model applies the same limit,
    // which keeps the two wheel lists the same length.
    const int axles = std::min(static_cast<int>(config.axles.size()), 3);
    for (int a = 0; a < axles; ++a) {
        const AxleConfig& ax = config.axles[static_cast<std::size_t>(a)];
        for (int side : {-1, 1}) {
            // Left wheels get even numbers and right ones odd, front to back: the right wheel of
            // the second axle is 3. The names and the model's wheel list use this numbering, so it
            // can't change here alone.
            const int index = a * 2 + (side > 0 ? 1 : 0);
            GameObject* go = GameObject::Create(std::string(kWheelNames[index]) + "Wheel", root);
            go->set_layer(layer);
            // Half the track to either side: a track of 1.5 puts the wheels at x = -0.75 and 0.75.
            // The height is the suspension mount, not the resting hub.
            go->transform().set_localPosition({0.5f * config.track * static_cast<float>(side), config.mountY, ax.z});
            auto* w = go->AddComponent<engine::WheelCollider>();
            w->set_radius(config.wheelRadius);
            w->set_mass(config.wheelMass);
            w->set_suspensionDistance(config.suspensionDistance);
            w->set_suspensionSpring(spring);
            // A share of 0 gives a distance of 0, and 1 gives the full height of the centre of
            // mass. The clamp keeps the distance from going negative when that centre lies below
            // the ground line.
            w->set_forceAppPointDistance(std::max(comAboveGround * config.forceAppShare, 0.0f));
            w->set_forwardFriction(config.forwardFriction);
            w->set_sidewaysFriction(config.sidewaysFriction);
            colliders.push_back(w);
            VehicleWheel vw;
            vw.collider = w;
            vw.axle = a;
            vw.side = side;
            vw.steers = ax.steers;
            vw.drives = ax.drives;
            vw.handbrake = ax.handbrake;
            // The axle's share is split evenly between its two wheels, so a front share of 0.6
            // becomes 0.3 each.
            vw.brakeShare = 0.5f * ax.brakeShare;
            wheels.push_back(vw);
        }
    }

    // The model needs the finished colliders, so it comes after the wheel loop. Without it the
    // root has no VehicleParts and the wheels keep their default model value.
    if (options.model) {
        auto* parts = root->AddComponent<VehicleParts>();
        BuildVehicleModel(config, root, colliders, *parts);
        // Pairs entries by index and stops at the shorter list. It has to happen before Configure,
        // because the wheel list is moved away there and must not be read afterwards.
        for (std::size_t i = 0; i < wheels.size() && i < parts->Wheels.size(); ++i)
            wheels[i].model = parts->Wheels[i].Wheel;
    }
    auto* controller = root->AddComponent<VehicleController>();
    controller->Configure(config, std::move(wheels));
    // Sound and tyre effects are added last, when the controller on the same root is already
    // configured.
    if (options.audio) root->AddComponent<EngineAudio>();
    if (options.effects) root->AddComponent<WheelEffects>();
    return root;
}

}  // namespace vehicle_physics
