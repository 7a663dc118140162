#pragma once
namespace engine {
class World;
}

namespace scenes {

// Registers the game's scenes in build order: 0 boot, 1 "MainScene", 2 "PlayScene".
void RegisterAll(engine::World& world);

void BuildBoot();
void BuildMainScene();
void BuildPlayScene();

}  // namespace scenes
