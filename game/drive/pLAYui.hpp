#pragma once
#include <cstdint>

#include "engine/core/component.hpp"

namespace game {

// The play screen: count-down, drive timer, pause and result panels.
class pLAYui : public engine::Component {
public:
    // Weather of the drives until the menu opens again: 0 day, 1 rain.
    static inline std::int32_t WhichWeather = 0;
};

}  // namespace game
