#pragma once
#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace vehicle_physics {
struct OtherOffroadParts;
}

namespace game {

// The rig's parts that belong to no single wheel, and their design positions.
// The RearRear pieces are those of a second rear axle.
struct OtherOffroadElements {
    using Part = engine::Ref<engine::GameObject>;
    Part FrontCardan1, FrontCardan2, FrontCardan3, FrontCardan4;
    Part RearCardan1, RearCardan2, RearCardan3, RearCardan4;
    Part RearRearCardan1, RearRearCardan2, RearRearCardan3, RearRearCardan4;  // optional
    Part SteeringWheel;
    Part SteeringRod;
    Part SteeringShaft1, SteeringShaft2;
    Part TieRod1, TieRod2, TieRod3, TieRod4;
    Part FrontLeftAxle, FrontMiddleAxle, FrontRightAxle;
    Part CenterLeft, CenterRight, CenterMiddle;
    Part RearLeftAxle, RearMiddleAxle, RearRightAxle;
    Part RearRearLeftAxle, RearRearMiddleAxle, RearRearRightAxle;  // six-wheel vehicles
    Part Steering;
    glm::vec3 FrontLeftAxleDefPos{0.0f}, FrontMiddleAxleDefPos{0.0f}, RearLeftAxleDefPos{0.0f},
        RearMiddleAxleDefPos{0.0f}, RearRearLeftAxleDefPos{0.0f}, RearRearMiddleAxleDefPos{0.0f},
        SteeringDefPos{0.0f}, CenterDefPos{0.0f}, SteeringWheelDefPos{0.0f};

    // The record the scene would hold for a vehicle the vehicle package built.
    static OtherOffroadElements FromParts(const vehicle_physics::OtherOffroadParts& parts);
};

}  // namespace game
