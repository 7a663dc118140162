/*
 * Settles the drop point once at start: switched on when the level drops obstacles, otherwise
 * destroyed for good.
 */
#include "game/drive/RingLevelConditions.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace game {

void RingLevelConditions::Start() {
    engine::GameObject* point = FallingPoint.get();
    if (!point) return;
    if (IsFalling)
        point->SetActive(true);
    else
        engine::Destroy(point);
}

}  // namespace game
