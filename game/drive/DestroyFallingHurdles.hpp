#pragma once
#include "engine/core/component.hpp"

namespace game {

// On every dropped obstacle: once it lands on terrain or water it is cleared
// away 3 s of game time later; anywhere else (the road, a plank) it stays.
class DestroyFallingHurdles : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Our water is a trigger volume, so an obstacle meets it as a trigger.
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine After();

private:
    void Landed(const engine::GameObject& on);
};

}  // namespace game
