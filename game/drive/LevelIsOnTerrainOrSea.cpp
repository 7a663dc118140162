#include "game/drive/LevelIsOnTerrainOrSea.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace game {

void LevelIsOnTerrainOrSea::Awake() {
    if (!IsOnTerrain && terrain) engine::Destroy(terrain.get());
}

}  // namespace game
