/*
 * Adds up frame time and shows it as a share of Seconds, stopping at full.
 */
#include "game/state/SplashProgress.hpp"

#include <algorithm>

#include "engine/core/time.hpp"

namespace game {

void SplashProgress::Update() {
    elapsed_ += engine::Time::deltaTime();
    // The 0.01 floor keeps a zero Seconds from dividing by zero.
    if (Fill) Fill->set_fillAmount(std::clamp(elapsed_ / std::max(Seconds, 0.01f), 0.0f, 1.0f));
}

}  // namespace game
