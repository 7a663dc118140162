#pragma once
// The drawn vehicle: body, cabin, wheels with tyres and rims, and an
// undercarriage of separate parts (axles, drive shafts with their joints, tie
// rods, suspension arms, shock absorbers with springs, knuckles, the steering
// column and the cockpit steering wheel) that an animated rig can move later.
// Parts are named for the role they play; VehicleParts lists them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "packages/vehicle_physics/vehicle_config.hpp"

namespace engine {
class GameObject;
class WheelCollider;
}  // namespace engine

namespace vehicle_physics {

// Wheel positions in the order of a config's axles, left before right; the
// wheel objects and their undercarriage parts are named after them.
inline constexpr const char* kWheelNames[] = {"FrontLeft",  "FrontRight",   "RearLeft",
                                              "RearRight",  "RearRearLeft", "RearRearRight"};

// The parts that belong to one wheel. Empty handles are parts this wheel has not got.
struct OffroadWheelParts {
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::GameObject> SteeringJoint1, SteeringJoint2;  // spin with the wheel
    engine::Ref<engine::GameObject> Wheel;                          // the wheel model; its axle is its z
    engine::Ref<engine::GameObject> Arm1, Arm2;                     // body end and axle end of the arm
    engine::Ref<engine::GameObject> AbsorberUp, AbsorberDown;       // shock absorber halves
    engine::Ref<engine::GameObject> Spring;                         // coil along its z, under AbsorberUp
    engine::Ref<engine::GameObject> Knuckle;                        // steered wheels
    glm::vec3 AbsorberUpDefPos{0.0f};     // design local positions
    glm::vec3 WheelColliderDefPos{0.0f};
};

// The parts that belong to no single wheel. RearRear* exist on three-axle vehicles only.
struct OtherOffroadParts {
    engine::Ref<engine::GameObject> FrontCardan1, FrontCardan2, FrontCardan3, FrontCardan4;
    engine::Ref<engine::GameObject> RearCardan1, RearCardan2, RearCardan3, RearCardan4;
    engine::Ref<engine::GameObject> RearRearCardan1, RearRearCardan2, RearRearCardan3, RearRearCardan4;
    engine::Ref<engine::GameObject> SteeringWheel, SteeringRod, SteeringShaft1, SteeringShaft2;
    engine::Ref<engine::GameObject> TieRod1, TieRod2, TieRod3, TieRod4;
    engine::Ref<engine::GameObject> FrontLeftAxle, FrontMiddleAxle, FrontRightAxle;
    engine::Ref<engine::GameObject> CenterLeft, CenterRight, CenterMiddle;
    engine::Ref<engine::GameObject> RearLeftAxle, RearMiddleAxle, RearRightAxle;
    engine::Ref<engine::GameObject> RearRearLeftAxle, RearRearMiddleAxle, RearRearRightAxle;
    engine::Ref<engine::GameObject> Steering;
    glm::vec3 FrontLeftAxleDefPos{0.0f}, FrontMiddleAxleDefPos{0.0f}, RearLeftAxleDefPos{0.0f},
        RearMiddleAxleDefPos{0.0f}, RearRearLeftAxleDefPos{0.0f}, RearRearMiddleAxleDefPos{0.0f},
        SteeringDefPos{0.0f}, CenterDefPos{0.0f}, SteeringWheelDefPos{0.0f};
};

// On the vehicle's root: where its parts are. Wheels in the order front
// left, front right, rear left, rear right (then the third axle's left and right).
class VehicleParts final : public engine::Component {
public:
    engine::Ref<engine::GameObject> CarBody;
    std::vector<OffroadWheelParts> Wheels;
    OtherOffroadParts otherElements;
    // Ratio of the cockpit wheel's turn to the road wheels' steer angle.
    float SteeringAngleMultiplier = 8.0f;
};

// Builds the model of `config` under `root` (the vehicle's body object) and
// fills `parts`. `colliders` are the wheel colliders already made, in wheel
// order; the wheel models go with them.
void BuildVehicleModel(const VehicleConfig& config, engine::GameObject* root,
                       const std::vector<engine::WheelCollider*>& colliders, VehicleParts& parts);

}  // namespace vehicle_physics
