/*
 * Each frame turns its object about Y; the default speed makes a full turn in 30 seconds.
 */
#include "game/menus/GarageTurntable.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace game {

void GarageTurntable::Update() {
    transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degreesPerSecond * engine::Time::unscaledDeltaTime());
}

}  // namespace game
