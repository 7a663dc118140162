#pragma once
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/singleton.hpp"
#include "game/state/SharedFlags.hpp"

namespace game {

// The one long-lived player of the ambient loop (bird song or wind), which
// carries on through scene loads. Its object also carries the audio source.
class SoundManager : public engine::Component, public engine::Singleton<SoundManager> {
public:
    static constexpr const char* kObjectName = "SoundManager";
    // The live sound manager; empty until the first one is created.
    static SoundManager* SoundManagerInstance() { return Live(); }
    engine::AudioClipPtr Birds;
    engine::AudioClipPtr Wind;
    static bool& IsHome() { return SharedFlags::IsHome(); }

    void Awake() override;

    void WhichClip(const std::string& birdsOrwind);
    void Volume(float vol);
};

}  // namespace game
