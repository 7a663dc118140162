#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace game {

// Indicator pictures of the control schemes, stepped by a button. It shows
// only: the scheme itself is the play screen's (pLAYui::SetMobileController).
class ControlSelection : public engine::Component {
public:
    engine::Ref<engine::GameObject> Steering;
    engine::Ref<engine::GameObject> Arrow;

    void OnControlChange();

private:
    std::int32_t WhichControl = 0;  // presses so far
};

}  // namespace game
