#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Per level: on land the level keeps the terrain; at sea it removes it before
// anything of the drive has its first frame. The play screen copies the
// landscape in at run time, after the scene was built, so with no terrain set
// the one tagged "Terrain" is the level's land.
class LevelIsOnTerrainOrSea : public engine::Component {
public:
    engine::Ref<engine::GameObject> terrain;  // the terrain of the land variant
    bool IsOnTerrain = true;                  // true: the level is on land

    void Awake() override;
};

}  // namespace game
