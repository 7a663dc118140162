#include "game/menus/GarageTurntable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/settings/PlayerSettings.hpp"

namespace game {

void GarageTurntable::Update() {
    // Read again only when a setting changed: not the store every frame.
    const unsigned changes = PlayerSettings::changes(gameObject().world());
    if (seen_ != changes) {
        seen_ = changes;
        still_ = PlayerSettings::Get(PlayerSettings::Id::ReduceMotion) != 0;
    }
    if (still_) return;
    transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degreesPerSecond * engine::Time::unscaledDeltaTime());
}

}  // namespace game
