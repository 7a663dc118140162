#pragma once
#include "engine/core/component.hpp"

namespace game {

// The animated, tunable undercarriage of an off-road vehicle.
class SuspensionOffroadCar : public engine::Component {
public:
    // The player is holding the wheel width, wheel radius or suspension width slider.
    static inline bool ISWheelWidth = false;
    static inline bool ISWheelRadius = false;
    static inline bool IsSuspensionWidth = false;
};

}  // namespace game
