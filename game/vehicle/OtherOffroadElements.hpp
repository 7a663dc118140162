#pragma once
#include "packages/vehicle_physics/vehicle_model.hpp"

namespace game {

// The rig's parts that belong to no single wheel, and their design positions,
// as the vehicle package builds them. The RearRear pieces are those of a
// second rear axle.
struct OtherOffroadElements : vehicle_physics::OtherOffroadParts {};

}  // namespace game
