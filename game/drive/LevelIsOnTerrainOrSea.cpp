/*
 * Removes a sea level's land in Awake, trying the set terrain first and the tag only without one.
 */
#include "game/drive/LevelIsOnTerrainOrSea.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace game {

void LevelIsOnTerrainOrSea::Awake() {
    if (IsOnTerrain) return;
    engine::GameObject* land = terrain ? terrain.get() : gameObject().world().FindWithTag("Terrain");
    if (land) engine::Destroy(land);
}

}  // namespace game
