#pragma once
#include "engine/core/component.hpp"

namespace game {

// The garage: vehicle choice, unlocking, and the way on to the mode selection.
class carSelectionHandler : public engine::Component {
public:
    // Raised by the play screen's "Next": show the main panel when the menu opens.
    static inline bool IsClick = false;
};

}  // namespace game
