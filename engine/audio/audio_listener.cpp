/*
 * Keeps the game-wide pause, master volume and category volumes as plain globals, so they hold
 * whether or not a listener exists. Sources read them when they advance and build their voices.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

bool g_paused = false;
float g_volume = 1.0f;
// Indexed by the AudioCategory value, which must therefore be 0 or 1.
float g_category[2] = {1.0f, 1.0f};

// NaN becomes silence, since clamp would let it through.
float Volume01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void AudioListener::Attached() { gameObject().world().Instances<AudioListener>().Add(this); }

bool AudioListener::pause() { return g_paused; }
void AudioListener::set_pause(bool paused) { g_paused = paused; }
float AudioListener::volume() { return g_volume; }
void AudioListener::set_volume(float volume) { g_volume = Volume01(volume); }
float AudioListener::categoryVolume(AudioCategory c) { return g_category[static_cast<int>(c)]; }
void AudioListener::set_categoryVolume(AudioCategory c, float volume) {
    g_category[static_cast<int>(c)] = Volume01(volume);
}

AudioListener* AudioListener::active() { return Instances<AudioListener>().FirstActive(); }

}  // namespace engine
