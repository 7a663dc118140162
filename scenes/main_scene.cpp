#include "engine/core/world.hpp"
#include "scenes/build_list.hpp"

namespace scenes {

void BuildMainScene() {
    auto* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject::Create("MainPanel", canvas);
}

}  // namespace scenes
