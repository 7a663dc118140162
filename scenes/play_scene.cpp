/*
 * Creates the play scene's canvas with a single bare panel under it.
 */
#include "engine/core/world.hpp"
#include "scenes/build_list.hpp"

namespace scenes {

void BuildPlayScene() {
    auto* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject::Create("PlayPanel", canvas);
}

}  // namespace scenes
