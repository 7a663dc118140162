#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool g_paused = false;
float g_volume = 1.0f;

std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> all;
    return all;
}

}  // namespace

AudioListener::AudioListener() { Listeners().push_back(this); }

AudioListener::~AudioListener() { std::erase(Listeners(), this); }

bool AudioListener::pause() { return g_paused; }
void AudioListener::set_pause(bool paused) { g_paused = paused; }
float AudioListener::volume() { return g_volume; }
void AudioListener::set_volume(float volume) {
    g_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() {
    for (AudioListener* l : Listeners())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace engine
