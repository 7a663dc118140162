/*
 * Copies the vehicle package's record of shared rig parts into the game's own type, one field at a
 * time. Nothing is looked up, checked or moved on the way.
 */
#include "game/vehicle/OtherOffroadElements.hpp"

#include "engine/core/game_object.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"

namespace game {

OtherOffroadElements OtherOffroadElements::FromParts(const vehicle_physics::OtherOffroadParts& p) {
    // Each field starts at its default, so a field added to both records but not copied here still
    // compiles and silently stays at that default.
    OtherOffroadElements o;
    o.FrontCardan1 = p.FrontCardan1;
    o.FrontCardan2 = p.FrontCardan2;
    o.FrontCardan3 = p.FrontCardan3;
    o.FrontCardan4 = p.FrontCardan4;
    o.RearCardan1 = p.RearCardan1;
    o.RearCardan2 = p.RearCardan2;
    o.RearCardan3 = p.RearCardan3;
    o.RearCardan4 = p.RearCardan4;
    // The second rear axle's parts are copied without a test, so code that uses them has to allow
    // for vehicles that lack them.
    o.RearRearCardan1 = p.RearRearCardan1;
    o.RearRearCardan2 = p.RearRearCardan2;
    o.RearRearCardan3 = p.RearRearCardan3;
    o.RearRearCardan4 = p.RearRearCardan4;
    o.SteeringWheel = p.SteeringWheel;
    o.SteeringRod = p.SteeringRod;
    o.SteeringShaft1 = p.SteeringShaft1;
    o.SteeringShaft2 = p.SteeringShaft2;
    o.TieRod1 = p.TieRod1;
    o.TieRod2 = p.TieRod2;
    o.TieRod3 = p.TieRod3;
    o.TieRod4 = p.TieRod4;
    o.FrontLeftAxle = p.FrontLeftAxle;
    o.FrontMiddleAxle = p.FrontMiddleAxle;
    o.FrontRightAxle = p.FrontRightAxle;
    o.CenterLeft = p.CenterLeft;
    o.CenterRight = p.CenterRight;
    o.CenterMiddle = p.CenterMiddle;
    o.RearLeftAxle = p.RearLeftAxle;
    o.RearMiddleAxle = p.RearMiddleAxle;
    o.RearRightAxle = p.RearRightAxle;
    o.RearRearLeftAxle = p.RearRearLeftAxle;
    o.RearRearMiddleAxle = p.RearRearMiddleAxle;
    o.RearRearRightAxle = p.RearRearRightAxle;
    o.Steering = p.Steering;
    // Design positions come from the record and are not measured from the objects' present places.
    // The left and middle axles have one each, but the right axles have none.
    o.FrontLeftAxleDefPos = p.FrontLeftAxleDefPos;
    o.FrontMiddleAxleDefPos = p.FrontMiddleAxleDefPos;
    o.RearLeftAxleDefPos = p.RearLeftAxleDefPos;
    o.RearMiddleAxleDefPos = p.RearMiddleAxleDefPos;
    o.RearRearLeftAxleDefPos = p.RearRearLeftAxleDefPos;
    o.RearRearMiddleAxleDefPos = p.RearRearMiddleAxleDefPos;
    o.SteeringDefPos = p.SteeringDefPos;
    o.CenterDefPos = p.CenterDefPos;
    o.SteeringWheelDefPos = p.SteeringWheelDefPos;
    return o;
}

}  // namespace game
