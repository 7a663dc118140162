/*
 * Steps through the level's checkpoints and turns the play screen's arrow towards the current one.
 * Counter is both the number passed and the index of the next.
 */
#include "game/drive/levelManager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/drive/pLAYui.hpp"

namespace game {

void levelManager::Awake() { PU = engine::FindObjectOfType<pLAYui>(); }

engine::GameObject* levelManager::current() const {
    if (Counter < 0 || Counter >= static_cast<std::int32_t>(LevelsCheckPoint.size())) return nullptr;
    return LevelsCheckPoint[static_cast<std::size_t>(Counter)].get();
}

void levelManager::CheckPointCounter() {
    // Once all are passed, further calls change nothing.
    if (Counter == static_cast<std::int32_t>(LevelsCheckPoint.size())) return;
    if (engine::GameObject* gate = current()) {
        gate->SetActive(false);
        engine::Destroy(gate);
    }
    ++Counter;
    // After the last of 4, Counter is 4, current() is null and no gate is switched on.
    if (engine::GameObject* next = current()) next->SetActive(true);
    engine::Log::Info("rrrrrrrrrrrrrrrrr");
}

void levelManager::Update() {
    engine::GameObject* gate = current();
    if (!gate || !PU || !PU->ArrowC) return;
    PU->ArrowC->transform().LookAt(gate->transform().position());
}

}  // namespace game
