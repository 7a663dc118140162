#pragma once
#include "engine/core/component.hpp"

namespace game {

// Turns the garage's stage about its upright axis so the chosen vehicle is
// seen from every side. Runs on unscaled time: the menu's look does not
// depend on the game clock.
class GarageTurntable : public engine::Component {
public:
    float degreesPerSecond = 12.0f;

    void Update() override;
};

}  // namespace game
