#pragma once
#include "engine/core/world.hpp"

namespace mobile_ads {

// The ads' part of the frame: at the start of each frame, before any game
// code runs, the network in use hands over what is due (load answers,
// initialisation, full-screen events, rewards) and the test ads on screen
// catch up (count-down, banners). Nothing reaches the game at any other time.
//
// Add it to the world after the input system; its widgets are ordinary UI,
// so the UI's event system gives them their taps wherever it sits.
class AdsSystem final : public engine::WorldSystem {
public:
    void BeginFrame() override;
};

}  // namespace mobile_ads
