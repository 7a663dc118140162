#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

bool g_paused = false;
float g_volume = 1.0f;

}  // namespace

void AudioListener::Attached() { gameObject().world().Instances<AudioListener>().Add(this); }

bool AudioListener::pause() { return g_paused; }
void AudioListener::set_pause(bool paused) { g_paused = paused; }
float AudioListener::volume() { return g_volume; }
void AudioListener::set_volume(float volume) {
    g_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() { return Instances<AudioListener>().FirstActive(); }

}  // namespace engine
