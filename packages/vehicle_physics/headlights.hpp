#pragma once
// The vehicle's headlights: the one kind every scene gives its vehicles.
#include <vector>

#include "packages/vehicle_physics/vehicle_config.hpp"

namespace engine {
class GameObject;
}

namespace vehicle_physics {

// How a headlight shines: a cone down the road ahead, bright enough to pick
// out the ground under rain and at night, gone smoothly at its range.
struct HeadlightBeam {
    float intensity = 3.2f;
    float range = 32.0f;
    float spotAngle = 62.0f;       // the whole cone, degrees
    float innerSpotAngle = 30.0f;  // full strength inside this
    float pitch = 9.0f;            // degrees below level, onto the road
};

// Adds "HeadLightLeft" and "HeadLightRight" under `root` (the vehicle's model
// root, where BuildVehicleModel built it), at the style's lamps, inactive as
// a scene is authored. Each carries its spot light ("Beam") and the bright
// lenses of its side's head and tail lamp, so switching the object on lights
// the road and makes the lamps glow. Returns the two, left first.
std::vector<engine::GameObject*> AddHeadlights(const VehicleConfig& config, engine::GameObject* root,
                                               const HeadlightBeam& beam = {});

}  // namespace vehicle_physics
