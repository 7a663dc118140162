#pragma once
#include "engine/core/component.hpp"

namespace game {

// Marks the button that backs out of its panel (a back or close button, the
// drive's pause): Escape and the gamepad's B press it when it can be tapped.
class MenuBack : public engine::Component {};

}  // namespace game
