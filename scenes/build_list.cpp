/*
 * Ties each scene name to its builder; the call order sets the build index.
 */
#include "scenes/build_list.hpp"

#include "engine/core/world.hpp"

namespace scenes {

void RegisterAll(engine::World& world) {
    world.AddScene("Boot", BuildBoot);
    world.AddScene("MainScene", BuildMainScene);
    world.AddScene("PlayScene", BuildPlayScene);
}

}  // namespace scenes
