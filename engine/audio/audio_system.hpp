#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/world.hpp"

namespace engine {

struct AudioSettings {
    // Headless runs never touch an audio device.
    bool headless = true;
    // Device voices at most. Past the limit the quietest sounds go on
    // unheard, keeping time, and are heard again when a voice comes free.
    int maxVoices = 32;
    // Output device by name; empty for the system's default.
    std::string device;
};

// Steps every audio source and feeds the output. In BeginFrame, playback
// moves on by the frame's real time (so a sound started during a frame counts
// from the next one); in EndFrame, after the frame has moved things and
// destroyed what it destroys, the listener and every playing voice go to the
// backend. It serves the world it is added to; sources reach it through
// their world (World::System).
class AudioSystem final : public WorldSystem {
public:
    // Headless: the null backend. Otherwise OpenAL on the named or default
    // device, or, when none opens, one warning and the null backend.
    explicit AudioSystem(const AudioSettings& settings = {});
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& backend() { return *backend_; }
    bool hasDevice() const { return backend_->hasDevice(); }

    // For the window or the app lifecycle: silences the device while the game
    // is minimised or in the background. The game's own pause
    // (AudioListener::pause) is left alone and playback keeps time; on resume
    // every voice picks up where the game says it is.
    void SuspendDevice();
    void ResumeDevice();
    bool deviceSuspended() const { return suspended_; }

    void BeginFrame() override;
    void EndFrame() override;

    // What was sent to the backend at the last EndFrame.
    const OutputFrame& lastFrame() const { return frame_; }

    // The game's audio switches for this world (AudioListener's pause and
    // volumes read and set them); a new system starts with them all off and full.
    struct Mix {
        bool pause = false;
        float volume = 1.0f;
        float category[2] = {1.0f, 1.0f};  // by AudioCategory
    };
    Mix& mix() { return mix_; }
    const Mix& mix() const { return mix_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    bool suspended_ = false;
    OutputFrame frame_;
    Mix mix_;
};

}  // namespace engine
