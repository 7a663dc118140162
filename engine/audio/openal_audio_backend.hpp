#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// Real output through OpenAL Soft: one AL source per heard voice, taken from
// a pool no bigger than the voice limit (a new sound clearly louder than the
// quietest one heard takes its voice), and one AL buffer per clip, freed once
// the clip is gone and nothing plays it. Distance and panning strength
// come worked out in each voice, so AL's own distance model is off and every
// source sits relative to a listener fixed at the origin.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // nullptr, with the reason in `error`, when the device or its context
    // cannot be had. An empty name opens the default device.
    static std::unique_ptr<OpenAlAudioBackend> Open(const std::string& device, int maxVoices,
                                                    std::string* error = nullptr);
    ~OpenAlAudioBackend() override;

    const char* name() const override { return "openal"; }
    bool hasDevice() const override { return true; }
    void Submit(const OutputFrame& frame) override;
    void Release(std::uint64_t voice) override;
    void Suspend() override;
    void Resume() override;
    std::size_t voiceCount() const override;

    // For tests and tools: what the device is doing with a voice.
    enum class VoiceState { None, Initial, Playing, Paused, Stopped };
    VoiceState StateOf(std::uint64_t voice) const;
    double OffsetOf(std::uint64_t voice) const;  // seconds; -1 without a device voice
    std::size_t bufferCount() const;
    std::string deviceName() const;

private:
    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
