#pragma once
#include "engine/audio/audio_backend.hpp"

namespace engine {

// No device: headless runs, and the fallback when no output can be opened.
// It keeps the last frame it was given so tests can see what would be heard.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool hasDevice() const override { return false; }
    void Submit(const OutputFrame& frame) override { frame_ = frame; }
    void Release(std::uint64_t voice) override;
    void Suspend() override { suspended_ = true; }
    void Resume() override { suspended_ = false; }
    std::size_t voiceCount() const override { return frame_.voices.size(); }

    const OutputFrame& lastFrame() const { return frame_; }
    // The voice of that id in the last frame, or nullptr.
    const VoiceFrame* Find(std::uint64_t voice) const;
    bool suspended() const { return suspended_; }

private:
    OutputFrame frame_;
    bool suspended_ = false;
};

}  // namespace engine
