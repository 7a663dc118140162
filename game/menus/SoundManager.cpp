#include "game/menus/SoundManager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"

namespace game {

void SoundManager::Awake() {
    // Even a duplicate keeps the screen awake: that much is harmless either way.
    engine::platform::SetSleepTimeout(engine::platform::SleepTimeout::NeverSleep);
    ClaimInstance(this);
}

void SoundManager::WhichClip(const std::string& birdsOrwind) {
    auto* source = gameObject().GetComponent<engine::AudioSource>();
    if (!source) return;
    source->set_clip(birdsOrwind == "Birds" ? Birds : Wind);
    source->set_time(0.0f);
    source->Play();
}

void SoundManager::Volume(float vol) {
    if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->set_volume(vol);
}

}  // namespace game
