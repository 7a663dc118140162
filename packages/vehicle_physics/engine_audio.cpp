/*
 * Gives a vehicle its engine and tyre sounds by running looping sources on child objects and
 * setting their pitch and volume each frame. Start finds the VehicleController and builds the
 * sources; Update then reads revs, throttle and wheel slip from the controller and drives them. In
 * shared mode a single source carries the whole engine sound and there is no tyre sound; otherwise
 * running, idle and screech each have their own. The clips are made once and shared, while the
 * sources belong to each vehicle.
 */
#include "packages/vehicle_physics/engine_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "packages/vehicle_physics/wheel_effects.hpp"

namespace vehicle_physics {

using engine::AudioSource;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

engine::AudioClipPtr EngineAudio::EngineClip() {
    // Stays process-wide: one immutable sound for every vehicle of every world.
    static engine::AudioClipPtr clip = engine::ProceduralSounds::EngineLoop();
    return clip;
}

engine::AudioClipPtr EngineAudio::ScreechClip() {
    // A tyre squeal: noise through a narrow resonance near 1 kHz that wavers
    // a little. Made longer than the loop and folded so its end runs into
    // its start without a click. Made when a device first reads it, like the
    // engine's own procedural sounds.
    constexpr int kRate = engine::ProceduralSounds::kFrequency;
    constexpr int kLength = kRate;  // one second
    // Stays process-wide: immutable samples, shared by every vehicle of every world.
    static auto samples = std::make_shared<const engine::ClipSamples>(kLength, [] {
        constexpr float kPi = std::numbers::pi_v<float>;
        // A tenth of a second beyond the loop's length is generated, to be blended into its start
        // below.
        constexpr int kFold = kRate / 10;
        std::vector<float> raw(static_cast<std::size_t>(kLength + kFold));
        std::uint32_t seed = 0x5eed1234u;
        float lp = 0.0f, bp = 0.0f;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Unsigned arithmetic wraps by definition, and the fixed seed gives the same noise on
            // every run. The top 24 bits are then scaled to the range -1 to just under 1.
            seed = seed * 1664525u + 1013904223u;
            float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            float t = static_cast<float>(i) / kRate;
            // The resonance swings between 830 and 1070 Hz three times a second. Three whole
            // swings fit the one-second loop, so the waver is at the same phase where the end
            // meets the start.
            float f = 2.0f * std::sin(kPi * (950.0f + 120.0f * std::sin(2.0f * kPi * 3.0f * t)) / kRate);
            // A state-variable filter with a high Q.
            float hp = noise - lp - 0.08f * bp;
            // The order matters: the band-pass state is updated first, and the low-pass state then
            // uses its new value.
            bp += f * hp;
            lp += f * bp;
            raw[i] = bp * 0.12f;
        }
        std::vector<float> pcm(raw.begin(), raw.begin() + kLength);
        // At i = 0 the weight is 0, so the loop opens with raw[kLength], the very sample that
        // follows its last one. The weight rises linearly until the original start has taken over.
        for (int i = 0; i < kFold; ++i) {
            float w = static_cast<float>(i) / kFold;
            pcm[static_cast<std::size_t>(i)] =
                pcm[static_cast<std::size_t>(i)] * w + raw[static_cast<std::size_t>(kLength + i)] * (1.0f - w);
        }
        return pcm;
    });
    static engine::AudioClipPtr clip = engine::AudioClip::FromSamples(samples, 1, kRate, "TyreScreech");
    return clip;
}

AudioSource* EngineAudio::runningSource() const { return running_.get(); }
AudioSource* EngineAudio::idleSource() const { return idle_.get(); }
AudioSource* EngineAudio::screechSource() const { return screech_.get(); }

// The source starts playing at volume 0, so it stays silent until Update sets a level. The blend
// and distances are copied here only; later changes to those fields reach the sources at the next
// Build.
AudioSource* EngineAudio::MakeSource(const char* name, const engine::AudioClipPtr& clip) {
    engine::GameObject* go = engine::GameObject::Create(name, &gameObject());
    go->set_layer(gameObject().layer());
    auto* s = go->AddComponent<AudioSource>();
    s->set_clip(clip);
    s->set_loop(true);
    s->set_volume(0.0f);
    s->set_spatialBlend(spatialBlend);
    s->set_minDistance(minDistance);
    s->set_maxDistance(minDistance * 40.0f);
    s->Play();
    return s;
}

// Can be called again at any time: old sources are destroyed with their child objects first, so
// none keeps looping beside its replacement. In shared mode idle_ and screech_ stay empty.
void EngineAudio::Build(bool shared) {
    for (engine::Ref<AudioSource>* r : {&running_, &idle_, &screech_}) {
        if (AudioSource* s = r->get()) engine::Destroy(&s->gameObject());
        r->reset();
    }
    shared_ = shared;
    built_ = true;
    running_ = MakeSource("EngineSound", EngineClip());
    if (shared) return;
    idle_ = MakeSource("EngineIdleSound", EngineClip());
    screech_ = MakeSource("TyreSound", ScreechClip());
}

void EngineAudio::Start() {
    controller_ = gameObject().GetComponent<VehicleController>();
    Build(VehicleSettings::Of(gameObject().world()).useSharedAudioSources);
}

void EngineAudio::OnDisable() {
    // The sources sit on their own objects and loop, so they must be stopped explicitly. The play
    // helper in Update starts them again once this component is enabled.
    for (engine::Ref<AudioSource>* r : {&running_, &idle_, &screech_})
        if (AudioSource* s = r->get()) s->Stop();
}

void EngineAudio::Update() {
    VehicleController* c = controller_.get();
    if (!c || !built_) return;
    bool shared = VehicleSettings::Of(gameObject().world()).useSharedAudioSources;
    // The setting can change while the game runs; the sources are then rebuilt before they are
    // used below.
    if (shared != shared_) Build(shared);

    const EngineConfig& e = c->config().engine;
    const EngineSoundSettings& s = settings;
    // With idle at 800 and maximum at 6800 rpm, 3800 rpm gives 0.5. The lower bound of 1 keeps the
    // divisor positive when both limits are equal.
    float rev = Clamp01((c->engineRpm() - e.idleRpm) / std::max(e.maxRpm - e.idleRpm, 1.0f));
    float pitch = Lerp(s.minPitch, s.maxPitch, rev);
    float running = Lerp(s.minVolume, s.maxVolume, c->appliedThrottle());
    float idle = s.idleVolume * (1.0f - rev);

    auto play = [](AudioSource* src, float p, float v) {
        if (!src) return;
        src->set_pitch(p);
        src->set_volume(v);
        // Restarts a stopped source but leaves a paused one paused.
        if (!src->isPlaying() && !src->isPaused() && src->isActiveAndEnabled()) src->Play();
    };
    if (shared_) {
        // One source takes the louder of the two levels, so the idle is still heard with the
        // throttle closed.
        play(running_.get(), pitch, std::max(running, idle));
        return;
    }
    play(running_.get(), pitch, running);
    play(idle_.get(), s.minPitch, idle);

    float slide = 0.0f;
    for (const VehicleWheel& w : c->wheels()) {
        engine::WheelHit hit;
        // The wheel that slides most sets the level; a wheel without a ground hit adds nothing.
        if (w.collider && w.collider->GetGroundHit(hit)) slide = std::max(slide, SlipIntensity(hit));
    }
    // A slide of 0.5 plays at pitch 1.0 and half of screechVolume.
    play(screech_.get(), 0.9f + 0.2f * slide, screechVolume * slide);
}

}  // namespace vehicle_physics
