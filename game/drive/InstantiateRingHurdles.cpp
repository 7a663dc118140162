#include "game/drive/InstantiateRingHurdles.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"

namespace game {

void InstantiateRingHurdles::Start() {
    if (FallingHurdles.empty()) {
        // Nothing to drop: say so once and stay idle rather than draw from nothing.
        engine::Log::Error("InstantiateRingHurdles on \"" + gameObject().FullPath() + "\" has no FallingHurdles");
        return;
    }
    StartCoroutine(InstantiateHurdle());
}

engine::Routine InstantiateRingHurdles::InstantiateHurdle() {
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (;;) {
        // Drawn one by one, in this order, so a seeded run drops the same things.
        const float delay = engine::Random::Range(3.0f, 10.0f);
        co_await engine::WaitForSeconds{delay};
        const int index = engine::Random::Range(0, static_cast<int>(FallingHurdles.size()));
        const int dx = engine::Random::Range(-5, 5);
        const int dz = engine::Random::Range(-5, 5);
        const glm::vec3 at = transform().position() + glm::vec3(static_cast<float>(dx), 0.0f, static_cast<float>(dz));
        engine::Instantiate(FallingHurdles[static_cast<std::size_t>(index)], at, identity);
    }
}

}  // namespace game
