/*
 * Start launches a coroutine that waits two seconds and then loads scene 1.
 */
#include "game/state/Loading.hpp"

#include "engine/core/world.hpp"

namespace game {

void Loading::Start() { StartCoroutine(LoadingNextScene()); }

engine::Routine Loading::LoadingNextScene() {
    co_await engine::WaitForSeconds{2.0};
    engine::SceneManager::LoadScene(1);
}

}  // namespace game
