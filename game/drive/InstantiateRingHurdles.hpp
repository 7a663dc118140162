#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"

namespace game {

// A drop point: while active, drops a random obstacle near itself every few
// seconds of game time.
class InstantiateRingHurdles : public engine::Component {
public:
    // The obstacles that can be dropped; an empty list is a scene fault.
    std::vector<engine::ObjectTemplate> FallingHurdles;

    void Start() override;

    engine::Routine InstantiateHurdle();
};

}  // namespace game
