#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// One sound as the output should be playing it this frame. Everything that
// game code can observe (positions, ends, wraps, pauses) is worked out before
// this point, the same whatever backend listens; a backend only makes it heard.
struct VoiceFrame {
    std::uint64_t id = 0;      // stable for the life of one playback
    AudioClipPtr clip;
    double time = 0.0;         // seconds into the clip
    std::uint32_t seek = 0;    // changes when the position jumped (set by game code)
    bool loop = false;
    bool paused = false;       // by its source or by the listener's pause
    float gain = 1.0f;         // volume, mute and distance, not the master volume
    float pitch = 1.0f;
    // Where the sound comes from in the listener's frame (x right, y up, z
    // forward), already leaning to the front as far as the source is 2D.
    // Zero for a plain 2D sound.
    glm::vec3 direction{0.0f};
};

struct OutputFrame {
    float masterGain = 1.0f;
    std::vector<VoiceFrame> voices;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    virtual bool hasDevice() const = 0;

    // Brings the output in line with this frame: voices new to the list start
    // at their time, listed ones follow their settings, and any voice missing
    // from the list stops and gives its device voice back.
    virtual void Submit(const OutputFrame& frame) = 0;
    // Drops one voice at once (its source is gone).
    virtual void Release(std::uint64_t voice) = 0;

    // Silences the device and wakes it again (window minimised, app in the
    // background); nothing the game sees changes.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;

    // Voices the backend holds a playback slot for, at most the voice limit.
    virtual std::size_t voiceCount() const = 0;
};

}  // namespace engine
