#include "engine/core/world.hpp"
#include "game/state/Loading.hpp"
#include "scenes/build_list.hpp"

namespace scenes {

void BuildBoot() {
    auto* loading = engine::GameObject::Create("Loading");
    loading->AddComponent<game::Loading>();
}

}  // namespace scenes
