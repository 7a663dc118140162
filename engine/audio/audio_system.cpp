/*
 * Picks an output backend at construction, then drives it frame by frame. BeginFrame advances the
 * sources by unscaled time; EndFrame collects their voices into one reused frame and submits it.
 * Both return early without a world. Suspending touches only the backend, so frames are still
 * advanced and submitted meanwhile.
 */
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

// A null argument becomes the null backend, so backend_ can be dereferenced everywhere without a
// check.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SuspendDevice() {
    // Repeated calls stop here, so the backend sees suspends and resumes strictly alternate.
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
    World* w = world();
    if (!w) return;
    const double dt = w->timeState().unscaledDeltaTime;
    const double start = w->timeState().unscaledTime;
    for (AudioSource* s : w->Instances<AudioSource>().all()) s->Advance(dt, start);
}

void AudioSystem::EndFrame() {
    World* w = world();
    if (!w) return;
    // With no active listener the default pose stands, and voices are still gathered and sent.
    ListenerPose pose;
    if (AudioListener* l = w->Instances<AudioListener>().FirstActive()) {
        pose.position = l->transform().position();
        pose.rotation = l->transform().rotation();
    }
    frame_.masterGain = mix_.volume;
    // Sources append, so last frame's voices must go first or they would be submitted again.
    frame_.voices.clear();
    for (AudioSource* s : w->Instances<AudioSource>().all()) s->AppendVoices(frame_.voices, pose);
    backend_->Submit(frame_);
}

}  // namespace engine
