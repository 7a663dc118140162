/*
 * Registers listeners in their world's instance list and forwards the static switches to the Mix
 * kept by the current world's AudioSystem. Getters read through a fallback Mix of defaults, while
 * setters do nothing when there is no system, so a value set then is not remembered.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// NaN has to be caught first, since std::clamp hands it straight back and it would then spread
// into the gains.
float Volume01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The current world's switches; a world without audio hears nothing to switch.
const AudioSystem::Mix& Read() {
    static const AudioSystem::Mix none;
    const AudioSystem* s = System<AudioSystem>();
    return s ? s->mix() : none;
}

}  // namespace

void AudioListener::Attached() { gameObject().world().Instances<AudioListener>().Add(this); }

bool AudioListener::pause() { return Read().pause; }
void AudioListener::set_pause(bool paused) {
    if (AudioSystem* s = System<AudioSystem>()) s->mix().pause = paused;
}
float AudioListener::volume() { return Read().volume; }
void AudioListener::set_volume(float volume) {
    if (AudioSystem* s = System<AudioSystem>()) s->mix().volume = Volume01(volume);
}
float AudioListener::categoryVolume(AudioCategory c) { return Read().category[static_cast<int>(c)]; }
void AudioListener::set_categoryVolume(AudioCategory c, float volume) {
    if (AudioSystem* s = System<AudioSystem>()) s->mix().category[static_cast<int>(c)] = Volume01(volume);
}

AudioListener* AudioListener::active() { return Instances<AudioListener>().FirstActive(); }

}  // namespace engine
