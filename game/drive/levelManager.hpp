#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace game {

class pLAYui;

// Inside every level object: the level's checkpoints in driving order, which
// one is current, and the direction arrow kept pointing at it.
class levelManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> LevelsCheckPoint;
    // Index of the current checkpoint; the list's length once all are collected.
    std::int32_t Counter = 0;
    engine::Ref<pLAYui> PU;

    void Awake() override;
    void Update() override;

    void CheckPointCounter();

    // The checkpoint to drive to now, or nullptr once all are collected.
    engine::GameObject* current() const;
};

}  // namespace game
