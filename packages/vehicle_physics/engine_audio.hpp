#pragma once
// The sound of a vehicle: a looping engine hum whose pitch follows the engine
// speed and whose volume follows the throttle, and tyre screech while the
// tyres slide.
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
}

namespace vehicle_physics {

class VehicleController;

struct EngineSoundSettings {
    float maxPitch = 1.75f;     // at the engine's top speed
    float minPitch = 0.75f;     // at idle
    float idleVolume = 0.425f;  // the idling rumble, fading out as the engine revs up
    float maxVolume = 0.18f;    // the engine under full throttle
    float minVolume = 0.015f;   // the engine with the throttle shut
};

// Put it on the vehicle next to its VehicleController. The engine plays as
// two layers of the same loop: the idle rumble held at the idle pitch, and
// the running engine pitched by rpm. With shared audio sources
// (VehicleSettings) one source carries the engine alone: the louder of the
// two layers, at the running pitch, and there is no screech.
class EngineAudio final : public engine::Component {
public:
    EngineSoundSettings settings;
    float screechVolume = 0.35f;  // at full slide
    // 1: heard from where the vehicle is; 0: the same everywhere.
    float spatialBlend = 1.0f;
    float minDistance = 6.0f;  // metres within which it is at full volume

    // What each layer plays at now, as last set (for tools and tests).
    engine::AudioSource* runningSource() const;  // the engine pitched by rpm
    engine::AudioSource* idleSource() const;     // null with shared sources
    engine::AudioSource* screechSource() const;  // null with shared sources

    // The engine loop every vehicle uses, and the tyre screech loop.
    static engine::AudioClipPtr EngineClip();
    static engine::AudioClipPtr ScreechClip();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Build(bool shared);
    engine::AudioSource* MakeSource(const char* name, const engine::AudioClipPtr& clip);

    engine::Ref<VehicleController> controller_;
    engine::Ref<engine::AudioSource> running_, idle_, screech_;
    bool shared_ = false;
    bool built_ = false;
};

}  // namespace vehicle_physics
