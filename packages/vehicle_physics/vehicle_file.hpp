#pragma once
// A vehicle's tuning as its file under assets/vehicles/ says it: what differs
// from VehicleConfig's defaults (README, "Vehicle and effect files").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "packages/vehicle_physics/vehicle_config.hpp"

namespace vehicle_physics {

struct VehicleLoad {
    std::optional<VehicleConfig> config;
    std::string error;  // "FILE:LINE: what is wrong" when config is empty
};

// Reads a vehicle from TOML text; `source` names it in errors. The config's
// name is left empty: a preset's name is its own, not its file's.
VehicleLoad ParseVehicle(std::string_view text, const std::string& source);
VehicleLoad LoadVehicleFile(const std::filesystem::path& path);
// The vehicle its file describes. A file that cannot be read or has a mistake
// is named in the log with what is wrong, and the vehicle is the one an empty
// file gives, the defaults: the game still runs, with a plain vehicle.
VehicleConfig VehicleOrDefaults(const std::filesystem::path& path);

// Brakes strong enough to reach the grip of the tyres and no more, so they
// stop the vehicle about as short as it can; the handbrake locks its wheels
// with `handbrakeShare` of the weight on a wheel's radius. A file that gives
// no brake_torque or handbrake_torque brakes so.
float GripBrakeTorque(const VehicleConfig& c);
float GripHandbrakeTorque(const VehicleConfig& c, float handbrakeShare = 0.6f);

}  // namespace vehicle_physics
