#pragma once
#include "engine/core/component.hpp"

namespace game {

// Turns the garage's stage about its upright axis so the chosen vehicle is
// seen from every side. Runs on unscaled time: the menu's look does not
// depend on the game clock. With the player's "Reduce motion" on it holds
// still where it stands.
class GarageTurntable : public engine::Component {
public:
    float degreesPerSecond = 12.0f;

    void Update() override;

private:
    // The setting as last read, and the settings' change count it was read at.
    bool still_ = false;
    unsigned seen_ = ~0u;
};

}  // namespace game
