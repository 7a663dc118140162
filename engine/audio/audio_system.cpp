#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

#ifdef BRAMBLETON_HAVE_OPENAL
#include "engine/audio/openal_audio_backend.hpp"
#endif

namespace engine {
namespace {

AudioSystem* g_current = nullptr;

std::unique_ptr<AudioBackend> ChooseBackend(const AudioSettings& settings) {
    if (settings.headless) return std::make_unique<NullAudioBackend>();
#ifdef BRAMBLETON_HAVE_OPENAL
    std::string why;
    if (auto al = OpenAlAudioBackend::Open(settings.device, settings.maxVoices, &why)) return al;
    Log::Warning("no audio output (" + why + "); the game runs silent");
#else
    Log::Warning("no audio output (built without OpenAL); the game runs silent");
#endif
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioSystem::AudioSystem(const AudioSettings& settings) : AudioSystem(ChooseBackend(settings)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    if (g_current) Log::Warning("a second audio system replaces the current one");
    g_current = this;
}

AudioSystem::~AudioSystem() {
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::SuspendDevice() {
    if (suspended_) return;
    suspended_ = true;
    backend_->Suspend();
}

void AudioSystem::ResumeDevice() {
    if (!suspended_) return;
    suspended_ = false;
    backend_->Resume();
}

void AudioSystem::BeginFrame() {
    World* world = World::Current();
    if (!world) return;
    const double dt = world->timeState().unscaledDeltaTime;
    const double start = world->timeState().unscaledTime;
    for (AudioSource* s : AudioSource::all()) s->Advance(dt, start);
}

void AudioSystem::EndFrame() {
    ListenerPose pose;
    if (AudioListener* l = AudioListener::active()) {
        pose.position = l->transform().position();
        pose.rotation = l->transform().rotation();
    }
    frame_.masterGain = AudioListener::volume();
    frame_.voices.clear();
    for (AudioSource* s : AudioSource::all()) s->AppendVoices(frame_.voices, pose);
    backend_->Submit(frame_);
}

}  // namespace engine
