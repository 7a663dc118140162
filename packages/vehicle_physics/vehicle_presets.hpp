#pragma once
// The game's five vehicles as configs, read from their files under
// assets/vehicles/, and the builder that makes a drivable
// vehicle (body, wheels, controller, sound, tyre effects, model) from a config.
#include <filesystem>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "packages/vehicle_physics/vehicle_config.hpp"

namespace engine {
class GameObject;
}

namespace vehicle_physics {

enum class VehiclePreset { LightCar, MonsterTruck, Jeep, Pickup, LongJeep };
inline constexpr int kPresetCount = 5;

// By preset, or by index 0 .. kPresetCount - 1 (out of range: the light car).
// Each is read from its file on first use (VehicleOrDefaults: a file with a
// mistake is named in the log and gives the default vehicle).
const VehicleConfig& PresetConfig(VehiclePreset preset);
const VehicleConfig& PresetConfig(int index);
// The file a preset is read from: assets/vehicles/light-car.toml ...
std::filesystem::path PresetFilePath(int index);

struct BuildOptions {
    bool model = true;    // the drawn body, wheels and undercarriage
    bool audio = true;    // engine and tyre sounds
    bool effects = true;  // skid marks and dust
};

// A vehicle named `name` standing at rest with its wheels on flat ground at
// `groundPoint`, turned by `rotation`, on the "Vehicle" layer. Returns its
// root, which carries the Rigidbody, the VehicleController and VehicleParts.
engine::GameObject* BuildVehicle(const VehicleConfig& config, const std::string& name, glm::vec3 groundPoint,
                                 glm::quat rotation = glm::quat(1, 0, 0, 0), const BuildOptions& options = {},
                                 engine::GameObject* parent = nullptr);

}  // namespace vehicle_physics
