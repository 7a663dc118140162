#pragma once
#include "engine/core/component.hpp"

namespace game {

// Base of the game's cameras: the desktop mouse cursor. Escape frees it;
// with hideCursor it is hidden and locked again every frame.
class VirtualCamera : public engine::Component {
public:
    bool hideCursor = false;

    void Start() override {}
    void Update() override;
};

}  // namespace game
