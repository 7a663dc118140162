/*
 * Turns WAV bytes, Ogg Vorbis bytes or raw PCM into immutable-shaped clips of interleaved float
 * samples, and writes a clip back out as 16-bit WAV. Load reads a file and hands it to FromBytes,
 * which picks the decoder by the leading four bytes. The decoders and the PCM factories check
 * channel count, rate and length before a clip is built, and report failure as a null pointer with
 * an optional reason. Samples sit in a ClipSamples, either ready made or produced by a function on
 * the first get(). Clip ids come from one process-wide counter.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// Stays process-wide: ids unique in the process, whichever world plays the clip.
std::atomic<std::uint64_t> g_next_clip_id{1};

// Lets a factory set the reason and return null in one statement; callers that pass no error
// string just get the null.
AudioClipPtr Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}

// The tests run in this order, and the first that fails supplies the message. Callers rely on
// channels being tested first: they pass zero frames when the channel count is below 1.
bool CheckShape(int channels, int frequency, std::size_t frames, std::string* error) {
    if (channels < 1 || channels > AudioClip::kMaxChannels) {
        if (error) *error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency) {
        if (error) *error = "unsupported sample rate " + std::to_string(frequency);
        return false;
    }
    if (frames == 0) {
        if (error) *error = "no samples";
        return false;
    }
    // Sample positions are ints elsewhere; a clip this long is damage, not sound.
    if (frames > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = "too many samples";
        return false;
    }
    return true;
}

// NaN needs its own test because clamp compares, and comparisons with NaN are false, so it would
// pass through. Infinities become 1 or -1.
float Sanitize(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

// ---------------------------------------------------------------- WAV

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; p[3] << 24 done as an int could run into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

// Expects a format and size FromWav has already accepted, with bits / 8 readable bytes at p. A
// float that is not 32-bit is therefore taken as 64-bit, and an integer that is not 8, 16 or 24 as
// 32-bit.
float DecodeWavSample(const std::uint8_t* p, std::uint16_t format, int bits) {
    if (format == kWaveFloat) {
        if (bits == 32) {
            float f;
            std::uint32_t u = U32(p);
            // Copying the bits, after U32 has put the bytes in order, reads the float without
            // alignment or aliasing trouble.
            std::memcpy(&f, &u, sizeof f);
            return Sanitize(f);
        }
        std::uint64_t u = static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return Sanitize(static_cast<float>(d));
    }
    switch (bits) {
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
        // The divisor is the size of the negative range: -32768 gives exactly -1, and 32767 gives
        // just under 1.
        case 16: return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit lands on bit 31,
            // and the shift back down by 8 spreads it. FF FF FF becomes 0xFFFFFF00, then -1.
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // Divided as a double because a float cannot hold every 32-bit integer; rounding
            // happens once, at the end.
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
    }
}

// ---------------------------------------------------------------- Ogg

// Every Ogg page carries a CRC. Checking them all before the decoder sees a
// byte turns damage anywhere in the file into a clean refusal, instead of
// leaving it to a decoder that was never meant for hostile input.
std::uint32_t OggCrc(const std::uint8_t* p, std::size_t n) {
    // Built on the first call and kept. The CRC works from the top bit down, starts at zero and
    // has no final inversion, unlike the one in zip files, so a common CRC-32 routine would not
    // match. Entry 1 shifts seven times, then meets the top bit and comes out as 0x04C11DB7.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The CRC field itself (bytes 22..25) counts as zero.
        std::uint8_t b = (i >= 22 && i < 26) ? 0 : p[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

// Walks the pages end to end and returns null if all is well, or a fixed text saying what is
// wrong. Empty input fails too, since no last page was seen.
const char* CheckOggPages(std::span<const std::uint8_t> bytes) {
    std::size_t pos = 0;
    bool first = true;
    bool ended = false;
    while (pos < bytes.size()) {
        // Only one stream is accepted: another one chained after the first lands here.
        if (ended) return "data after the end of the stream";
        const std::uint8_t* p = bytes.data() + pos;
        std::size_t left = bytes.size() - pos;
        // The 27 fixed header bytes must be present before p[26] is read, and byte 4, the format
        // version, must be zero.
        if (left < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return "broken Ogg page";
        // Byte 26 counts the entries of the size table that follows, and the page body is as long
        // as their sum. Two entries of 255 and 10 give a 29-byte header and a 265-byte body, so
        // the next page starts 294 bytes on.
        std::size_t header = 27 + p[26];
        if (left < header) return "Ogg page cut short";
        std::size_t body = 0;
        for (std::size_t i = 27; i < header; ++i) body += p[i];
        if (left < header + body) return "Ogg page cut short";
        if (OggCrc(p, header + body) != U32(p + 22)) return "Ogg page fails its checksum";
        // Bit 0x02 marks the first page of a stream and 0x04, read below, the last.
        if (first && !(p[5] & 0x02)) return "Ogg stream does not begin";
        ended = (p[5] & 0x04) != 0;
        first = false;
        pos += header + body;
    }
    if (!ended) return "Ogg stream cut short";
    return nullptr;
}

// All of the decoder's memory comes from one block of ours, so a damaged
// size can only make it fail, never make it ask the system for gigabytes.
constexpr std::size_t kVorbisWorkspace = 2u << 20;
// Longer than any sound a phone game keeps decoded in memory.
constexpr std::size_t kMaxDecodedFrames = 30u * 60u * 48000u;

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

// Takes the samples as they are: with no maker set, get() returns them without clamping. Members
// initialise in the order the class declares them, so count_ must stay declared before data_, or
// it would measure a vector already moved from.
ClipSamples::ClipSamples(std::vector<float> made) : count_(made.size()), data_(std::move(made)) {}

// Holds only the promised count and the function; the samples are made when get() is first called.
ClipSamples::ClipSamples(std::size_t count, std::function<std::vector<float>()> make)
    : count_(count), make_(std::move(make)) {}

// Runs the maker on first use, then hands out the stored samples. If the maker throws, the once
// flag stays unset and the next call tries again. The span points into this object and must not
// outlive it.
std::span<const float> ClipSamples::get() const {
    if (make_) {
        std::call_once(once_, [this] {
            data_ = make_();
            make_ = nullptr;
            // Readers were promised count_ samples in range: hold the maker to it.
            data_.resize(count_, 0.0f);
            // A maker's values have been through none of the factories' conversions, so they are
            // brought into range here: 1.5 becomes 1, NaN becomes 0.
            std::transform(data_.begin(), data_.end(), data_.begin(), Sanitize);
        });
    }
    return data_;
}

// Tests nothing itself: the factories below run CheckShape before they reach it, directly or
// through Make. Ids count up from 1.
AudioClip::AudioClip(Checked, std::shared_ptr<const ClipSamples> interleaved, int channels, int frequency,
                     std::string name)
    : data_(std::move(interleaved)),
      channels_(channels),
      frequency_(frequency),
      name_(std::move(name)),
      id_(g_next_clip_id.fetch_add(1)) {}

// Wraps finished samples without checking them; callers must have passed CheckShape and brought
// the values into -1..1.
AudioClipPtr AudioClip::Make(std::vector<float> data, int channels, int frequency, std::string name) {
    return std::make_shared<AudioClip>(Checked{}, std::make_shared<const ClipSamples>(std::move(data)), channels,
                                       frequency, std::move(name));
}

// Shares the given samples instead of copying them, and judges them by size() alone; it does not
// call get(), so it does not itself set off a maker.
AudioClipPtr AudioClip::FromSamples(std::shared_ptr<const ClipSamples> interleaved, int channels, int frequency,
                                    std::string name, std::string* error) {
    if (!interleaved) return Fail(error, "no samples");
    // Seven samples in stereo are refused here. The guard on channels avoids a division by zero
    // and leaves a bad count for CheckShape to name.
    if (channels >= 1 && interleaved->size() % static_cast<std::size_t>(channels) != 0)
        return Fail(error, "sample count is not a whole number of frames");
    std::size_t frames = channels >= 1 ? interleaved->size() / static_cast<std::size_t>(channels) : 0;
    if (!CheckShape(channels, frequency, frames, error)) return nullptr;
    return std::make_shared<AudioClip>(Checked{}, std::move(interleaved), channels, frequency, std::move(name));
}

// Copies the input, clamping as it goes, so the caller's buffer can go away afterwards.
AudioClipPtr AudioClip::FromPcm(std::span<const float> interleaved, int channels, int frequency,
                                std::string name, std::string* error) {
    if (channels >= 1 && interleaved.size() % static_cast<std::size_t>(channels) != 0)
        return Fail(error, "sample count is not a whole number of frames");
    std::size_t frames = channels >= 1 ? interleaved.size() / static_cast<std::size_t>(channels) : 0;
    if (!CheckShape(channels, frequency, frames, error)) return nullptr;
    std::vector<float> data(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), data.begin(), Sanitize);
    return Make(std::move(data), channels, frequency, std::move(name));
}

AudioClipPtr AudioClip::FromPcm(std::span<const std::int16_t> interleaved, int channels, int frequency,
                                std::string name, std::string* error) {
    if (channels >= 1 && interleaved.size() % static_cast<std::size_t>(channels) != 0)
        return Fail(error, "sample count is not a whole number of frames");
    std::size_t frames = channels >= 1 ? interleaved.size() / static_cast<std::size_t>(channels) : 0;
    if (!CheckShape(channels, frequency, frames, error)) return nullptr;
    std::vector<float> data(interleaved.size());
    // Needs no clamping: dividing by 32768 maps the whole 16-bit range into -1 to just under 1.
    std::transform(interleaved.begin(), interleaved.end(), data.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return Make(std::move(data), channels, frequency, std::move(name));
}

// Walks the chunks to find the format and the data, checks that the two agree, then converts
// sample by sample. Nothing is allocated for samples until the checks have passed.
AudioClipPtr AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    const std::uint8_t* b = bytes.data();
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    // Writers that stream leave the RIFF size wrong; trust it only when it
    // shortens the walk (trailing bytes that are not part of the file).
    std::size_t end = bytes.size();
    // Added in 64 bits because a size of 0xFFFFFFFF plus 8 would wrap in 32. A size of 0 gives 8,
    // less than the 12-byte header, and is ignored.
    std::uint64_t riff_end = static_cast<std::uint64_t>(U32(b + 4)) + 8;
    if (riff_end >= 12 && riff_end < end) end = static_cast<std::size_t>(riff_end);

    const std::uint8_t* fmt = nullptr;
    std::size_t fmt_size = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t payload_size = 0;
    for (std::size_t pos = 12; pos + 8 <= end;) {
        std::uint32_t size = U32(b + pos + 4);
        std::size_t body = pos + 8;
        // The loop condition guarantees body <= end, so this subtraction cannot wrap, while adding
        // size to body might on a 32-bit build.
        if (size > end - body) return Fail(error, "chunk runs past the end of the file");
        // The first chunk of each kind wins, and they may come in either order; other kinds are
        // stepped over.
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && !fmt) {
            fmt = b + body;
            fmt_size = size;
        } else if (std::memcmp(b + pos, "data", 4) == 0 && !payload) {
            payload = b + body;
            payload_size = size;
        }
        // A 5-byte chunk moves on by 8 + 5 + 1 = 14. If the pad byte is missing at the very end,
        // the loop simply stops.
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!fmt) return Fail(error, "no fmt chunk");
    if (!payload) return Fail(error, "no data chunk");
    if (fmt_size < 16) return Fail(error, "fmt chunk too short");

    std::uint16_t format = U16(fmt);
    int channels = U16(fmt + 2);
    std::uint32_t rate = U32(fmt + 4);
    int block_align = U16(fmt + 12);
    int bits = U16(fmt + 14);
    if (channels < 1 || channels > kMaxChannels)
        return Fail(error, "unsupported channel count " + std::to_string(channels));
    if (format == kWaveExtensible) {
        // cbSize, valid bits, channel mask, then a GUID whose first two bytes are the real format.
        if (fmt_size < 40 || U16(fmt + 16) < 22) return Fail(error, "extensible fmt chunk too short");
        // Only checked for sense; decoding uses the full container size, so 24 valid bits in a
        // 32-bit container are read as 32-bit samples.
        int valid_bits = U16(fmt + 18);
        if (valid_bits == 0 || valid_bits > bits) return Fail(error, "bad valid bits per sample");
        format = U16(fmt + 24);
    }
    if (format == kWavePcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return Fail(error, "unsupported PCM sample size " + std::to_string(bits));
    } else if (format == kWaveFloat) {
        if (bits != 32 && bits != 64)
            return Fail(error, "unsupported float sample size " + std::to_string(bits));
    } else {
        return Fail(error, "unsupported WAV encoding " + std::to_string(format));
    }
    // Compared while still unsigned, since a huge rate would turn negative in the cast to int.
    // Rates that are too low are left to CheckShape.
    if (rate > static_cast<std::uint32_t>(kMaxFrequency)) return Fail(error, "unsupported sample rate");
    // 16-bit stereo gives 4. The checks above keep this from being zero, which the remainder and
    // division below depend on.
    int frame_bytes = channels * (bits / 8);
    if (block_align != frame_bytes) return Fail(error, "block size does not match the format");
    if (payload_size % static_cast<std::size_t>(frame_bytes) != 0)
        return Fail(error, "data is not a whole number of sample frames");
    std::size_t frames = payload_size / static_cast<std::size_t>(frame_bytes);
    if (!CheckShape(channels, static_cast<int>(rate), frames, error)) return nullptr;

    std::vector<float> data(frames * static_cast<std::size_t>(channels));
    const int step = bits / 8;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = DecodeWavSample(payload + i * step, format, bits);
    return Make(std::move(data), channels, static_cast<int>(rate),
                                       std::move(name));
}

// Checks the container first, then decodes in chunks into one growing vector. The pages must pass
// before the decoder is opened.
AudioClipPtr AudioClip::FromOgg(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Fail(error, "not an Ogg file");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "file too large");
    if (const char* why = CheckOggPages(bytes)) return Fail(error, why);

    std::vector<char> workspace(kVorbisWorkspace);
    stb_vorbis_alloc alloc{workspace.data(), static_cast<int>(workspace.size())};
    int code = 0;
    // Declared after the workspace so that the decoder is closed before the memory it lives in is
    // freed.
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc));
    if (!vorbis) return Fail(error, "not a readable Ogg Vorbis stream (" + std::to_string(code) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, static_cast<unsigned>(INT_MAX)));
    // The length is not known yet, so 1 stands in for it; channels and rate must be settled now
    // because the chunk size and the divisions below use them.
    if (!CheckShape(channels, rate, 1, error)) return nullptr;

    std::vector<float> data;
    std::vector<short> chunk(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        // Takes the buffer size in shorts but returns frames per channel, hence the multiplication
        // below: 4096 stereo frames are 8192 values.
        int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), channels, chunk.data(),
                                                           static_cast<int>(chunk.size()));
        if (got <= 0) break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) * static_cast<std::size_t>(channels); ++i)
            data.push_back(static_cast<float>(chunk[i]) / 32768.0f);
        // Tested after each chunk, so memory overshoots the limit of 86,400,000 frames by one
        // chunk at most.
        if (data.size() / static_cast<std::size_t>(channels) > kMaxDecodedFrames)
            return Fail(error, "Ogg stream too long");
    }
    // The loop ends the same way at the end of the stream and on an error; only the error code
    // tells them apart. Running out of input is not counted as damage.
    if (int e = stb_vorbis_get_error(vorbis.get()); e != VORBIS__no_error && e != VORBIS_need_more_data)
        return Fail(error, "damaged Ogg Vorbis stream (" + std::to_string(e) + ")");
    // Now with the real length, which refuses a stream that decoded to nothing.
    if (!CheckShape(channels, rate, data.size() / static_cast<std::size_t>(channels), error)) return nullptr;
    return Make(std::move(data), channels, rate, std::move(name));
}

// Goes by content, not by file extension, so a misnamed sound still loads.
AudioClipPtr AudioClip::FromBytes(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return FromOgg(bytes, std::move(name), error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return FromWav(bytes, std::move(name), error);
    return Fail(error, "neither WAV nor Ogg");
}

// Failures are logged and come back as null. The clip is named after the file without its
// extension: horn.ogg becomes "horn".
AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("sound could not be read: " + path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    AudioClipPtr clip = FromBytes(bytes, path.stem().string(), &why);
    if (!clip) Log::Warning("sound could not be decoded: " + path.string() + ": " + why);
    return clip;
}

// Writes a plain 44-byte header followed by the samples, low byte first whatever the host. The put
// helpers share one write position, so the order of the calls is the file layout.
std::vector<std::uint8_t> EncodeWav16(const AudioClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const auto data_bytes = static_cast<std::uint32_t>(clip.data().size() * 2);
    std::vector<std::uint8_t> out(44 + data_bytes);
    std::size_t at = 0;
    auto put16 = [&](std::uint32_t v) {
        out[at++] = static_cast<std::uint8_t>(v & 0xFF);
        out[at++] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 plus the data. For 100 stereo
    // frames that is 400 data bytes and a size of 436.
    put32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(kWavePcm);
    put16(channels);
    put32(static_cast<std::uint32_t>(clip.frequency()));
    // Bytes per second: 44100 Hz in stereo gives 176400. The next field is the bytes per frame,
    // the same value FromWav checks as block size.
    put32(static_cast<std::uint32_t>(clip.frequency()) * channels * 2);
    put16(channels * 2);
    put16(16);
    tag("data");
    put32(data_bytes);
    for (float s : clip.data()) {
        // Scaled by 32767 because 1.0 times 32768 would not fit in 16 bits. Reading divides by
        // 32768, so a round trip is close but not exact: 1.0 comes back as about 0.99997.
        long v = std::lround(static_cast<double>(s) * 32767.0);
        put16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

}  // namespace engine
