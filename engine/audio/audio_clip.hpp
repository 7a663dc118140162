#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A clip's samples, possibly not made yet: sounds built from code are made
// the first time something reads them (a device uploading the clip), so a run
// that never plays one never pays for it. Reading is safe from any thread.
class ClipSamples {
public:
    explicit ClipSamples(std::vector<float> made);
    // `count` samples, made by `make` on the first read; it must return that many.
    ClipSamples(std::size_t count, std::function<std::vector<float>()> make);
    std::size_t size() const { return count_; }
    std::span<const float> get() const;

private:
    std::size_t count_;
    mutable std::once_flag once_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> data_;
};

class AudioClip;
// Clips are shared by every source that plays them and never change once made.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A decoded sound: interleaved float samples in [-1, 1], one or two channels.
// Every factory returns nullptr for anything it cannot use and, when asked,
// says why in `error`; bytes from disk may be damaged, so none of them trusts
// a size or a count it has not checked against what is really there.
class AudioClip {
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 384000;

    // `interleaved` holds frames of `channels` samples each; floats are clamped
    // to [-1, 1] and NaN becomes silence.
    static AudioClipPtr FromPcm(std::span<const float> interleaved, int channels, int frequency,
                                std::string name = {}, std::string* error = nullptr);
    static AudioClipPtr FromPcm(std::span<const std::int16_t> interleaved, int channels, int frequency,
                                std::string name = {}, std::string* error = nullptr);
    // Samples made elsewhere (possibly not yet), shared by every clip made from them.
    static AudioClipPtr FromSamples(std::shared_ptr<const ClipSamples> interleaved, int channels, int frequency,
                                    std::string name = {}, std::string* error = nullptr);
    // RIFF WAVE: PCM 8/16/24/32-bit, IEEE float 32/64-bit, plain or extensible header.
    static AudioClipPtr FromWav(std::span<const std::uint8_t> bytes, std::string name = {},
                                std::string* error = nullptr);
    // Ogg Vorbis, one or two channels.
    static AudioClipPtr FromOgg(std::span<const std::uint8_t> bytes, std::string name = {},
                                std::string* error = nullptr);
    // WAV or Ogg, told apart by their first bytes.
    static AudioClipPtr FromBytes(std::span<const std::uint8_t> bytes, std::string name = {},
                                  std::string* error = nullptr);
    // Reads and decodes a file; logs a warning and returns nullptr when it cannot.
    static AudioClipPtr Load(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames: one sample per channel each.
    int samples() const { return static_cast<int>(data_->size() / static_cast<std::size_t>(channels_)); }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    std::span<const float> data() const { return data_->get(); }
    float Sample(int frame, int channel) const {
        return data()[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
                      static_cast<std::size_t>(channel)];
    }
    // Unique for the run, unlike addresses, so device buffers can be cached by it.
    std::uint64_t id() const { return id_; }

private:
    // Only the factories, which check what they are given, make clips.
    struct Checked {
        explicit Checked() = default;
    };
    static AudioClipPtr Make(std::vector<float> checked, int channels, int frequency, std::string name);

public:
    AudioClip(Checked, std::shared_ptr<const ClipSamples> interleaved, int channels, int frequency,
              std::string name);

private:
    std::shared_ptr<const ClipSamples> data_;
    int channels_;
    int frequency_;
    std::string name_;
    std::uint64_t id_;
};

// 16-bit PCM WAV bytes of a clip, for dumping generated sounds to listen to.
std::vector<std::uint8_t> EncodeWav16(const AudioClip& clip);

}  // namespace engine
