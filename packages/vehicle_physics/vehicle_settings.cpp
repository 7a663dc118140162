/*
 * Each accessor finds the settings in a world's own state, so changing one world's leaves
 * another's alone.
 */
#include "packages/vehicle_physics/vehicle_settings.hpp"

#include "engine/core/world.hpp"

namespace vehicle_physics {

VehicleSettings& VehicleSettings::Current() { return engine::CurrentState<VehicleSettings>(); }

VehicleSettings& VehicleSettings::Of(engine::World& world) { return world.State<VehicleSettings>(); }

}  // namespace vehicle_physics
