/*
 * Checks that audio clips are built correctly from raw samples, WAV, Ogg Vorbis and samples made
 * on demand, and that bad input gives a null clip. WAV input is assembled byte by byte by the
 * helpers here, so the reader is measured against an independent writer and a test can damage a
 * known header field. The Ogg tests start from a file in the source tree. Damage is either aimed
 * at one rule or drawn from a generator with a fixed seed, so a failing round comes back on the
 * next run.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "audio_fixture.hpp"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- a WAV writer of our own

struct WavFormat {
    const char* what;
    std::uint16_t tag;  // 1 PCM, 3 float
    int bits;
    bool extensible;
    // Largest gap allowed between a sample written and the one read back. For 16 bits, 1/30000 is
    // a little more than one step of 1/32768.
    float tolerance;  // what that many bits can hold
};

// Appends the low `bytes` bytes of v, least significant first, as WAV stores its numbers: Put(b,
// 0x1234, 2) adds 0x34, then 0x12. Higher bytes are dropped, which the 24-bit samples rely on.
void Put(Bytes& b, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so t must have at least that many; this is why "fmt " keeps its
// trailing space.
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// Expects s within -1 to 1. Floats go out as their raw bits, integers scaled to the largest
// positive value of their width, so -1 never reaches the lowest one.
void PutSample(Bytes& b, const WavFormat& f, float s) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            std::uint32_t u;
            std::memcpy(&u, &s, 4);
            Put(b, u, 4);
        } else {
            double d = s;
            std::uint64_t u;
            std::memcpy(&u, &d, 8);
            Put(b, u, 8);
        }
        return;
    }
    switch (f.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: -1 becomes 1, 0 becomes 128 and 1
        // becomes 255.
        case 8: b.push_back(static_cast<std::uint8_t>(std::lround(s * 127.0f) + 128)); break;
        case 16:
            Put(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))), 2);
            break;
        case 24:
            // A negative value keeps its sign in the three bytes written: -0.5 gives -4194304, or
            // 0xFFC00000, stored as 00 00 C0.
            Put(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s * 8388607.0))), 3);
            break;
        default:
            // The factor must be a double. As a float it would round up to 2147483648, and a
            // sample of 1 would no longer fit in 32 signed bits.
            Put(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s * 2147483647.0))), 4);
            break;
    }
}

// A chunk the reader must step over, odd-sized so its pad byte matters.
void PutJunk(Bytes& b) {
    Tag(b, "LIST");
    // The size counts the four letters and the 'x' but not the pad. A reader that moves on by just
    // 5 bytes lands on the pad instead of the next chunk's name.
    Put(b, 5, 4);
    Tag(b, "INFO");
    b.push_back('x');
    b.push_back(0);  // pad
}

// Builds everything from "WAVE" onwards first, because the RIFF size in front counts exactly those
// bytes. Samples are interleaved, and their number should be a multiple of channels to fill whole
// frames. Without extension or junk the header takes 12 + 24 + 8 = 44 bytes, the layout the
// offsets in MalformedWavIsRejected depend on.
Bytes BuildWav(const WavFormat& f, int channels, int rate, const std::vector<float>& samples,
               bool junk = false) {
    Bytes body;
    Tag(body, "WAVE");
    if (junk) PutJunk(body);
    Tag(body, "fmt ");
    const int block = channels * f.bits / 8;
    Put(body, f.extensible ? 40 : 16, 4);
    Put(body, f.extensible ? 0xFFFE : f.tag, 2);
    Put(body, static_cast<std::uint32_t>(channels), 2);
    Put(body, static_cast<std::uint32_t>(rate), 4);
    Put(body, static_cast<std::uint32_t>(rate * block), 4);
    Put(body, static_cast<std::uint32_t>(block), 2);
    Put(body, static_cast<std::uint32_t>(f.bits), 2);
    if (f.extensible) {
        // Counts what follows in this chunk: 2 bytes of valid bits, 4 of speaker mask and 16 of
        // format GUID. With the 16 basic bytes and this field's own 2, that makes the 40 announced
        // above.
        Put(body, 22, 2);  // cbSize
        Put(body, static_cast<std::uint32_t>(f.bits), 2);
        Put(body, channels == 2 ? 3 : 4, 4);  // speaker mask
        // The real format tag forms the first two bytes of the GUID; the fixed tail below
        // completes it.
        Put(body, f.tag, 2);
        const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        for (std::uint8_t v : guid_tail) body.push_back(v);
    }
    if (junk) PutJunk(body);
    Tag(body, "data");
    // No pad byte is written after the samples. The ten values of kStereo take an even number of
    // bytes at each width used here, so none is due.
    Put(body, samples.size() * static_cast<std::size_t>(f.bits / 8), 4);
    for (float s : samples) PutSample(body, f, s);
    Bytes out;
    Tag(out, "RIFF");
    Put(out, body.size(), 4);
    for (std::uint8_t v : body) out.push_back(v);
    return out;
}

// Stereo frames whose channels differ, so a swap or a slip shows.
const std::vector<float> kStereo = {0.0f, -1.0f, 0.5f, -0.5f, 0.25f, 0.75f, -0.25f, 1.0f, 0.125f, -0.875f};

void ExpectSane(const AudioClipPtr& clip) {
    // A refusal is a fine answer to damaged input; only a clip that was handed out has to hold
    // together.
    if (!clip) return;
    EXPECT_GE(clip->channels(), 1);
    EXPECT_LE(clip->channels(), 2);
    EXPECT_GT(clip->samples(), 0);
    EXPECT_GE(clip->frequency(), AudioClip::kMinFrequency);
    // Written as two comparisons that must hold, so NaN fails as well.
    for (float s : clip->data()) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kOggPath = std::string(BT_SOURCE_DIR) + "/tests/audio/data/stereo_tones.ogg";

// ---------------------------------------------------------------- PCM

TEST(AudioClipTest, PcmClipsReportTheirShape) {
    std::vector<std::int16_t> pcm = {0, 16384, -32768, 32767, 8192, -8192};
    auto clip = AudioClip::FromPcm(std::span<const std::int16_t>(pcm), 2, 22050, "pair");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 3.0f / 22050.0f);
    EXPECT_EQ(clip->name(), "pair");
    // Sample takes the frame, then the channel: (0, 1) is the second value, 16384 / 32768 = 0.5,
    // and (1, 0) is the third, -32768, which maps to exactly -1.
    EXPECT_FLOAT_EQ(clip->Sample(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(clip->Sample(1, 0), -1.0f);

    // Floats out of range are clamped; NaN is silence.
    std::vector<float> wild = {2.0f, -7.0f, std::nanf(""), 0.5f};
    auto f = AudioClip::FromPcm(std::span<const float>(wild), 1, 8000);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::vector<float>(f->data().begin(), f->data().end()),
              (std::vector<float>{1.0f, -1.0f, 0.0f, 0.5f}));
    EXPECT_NE(f->id(), clip->id());
}

TEST(AudioClipTest, PcmThatIsNotAClipIsRefused) {
    struct Case {
        const char* what;
        std::size_t count;
        int channels;
        int frequency;
    };
    // The other values in a row are kept acceptable, so the named fault is what gets it refused:
    // six samples do make whole frames of three channels, for instance.
    const Case cases[] = {
        {"no channels", 4, 0, 8000},       {"three channels", 6, 3, 8000},
        {"no samples", 0, 1, 8000},        {"half a stereo frame", 3, 2, 8000},
        {"rate of zero", 4, 1, 0},         {"rate below any device", 4, 1, 10},
        {"absurd rate", 4, 1, 10'000'000}, {"negative channels", 4, -1, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> pcm(c.count, 0.1f);
        std::string why;
        EXPECT_EQ(AudioClip::FromPcm(std::span<const float>(pcm), c.channels, c.frequency, "", &why),
                  nullptr);
        EXPECT_FALSE(why.empty());
    }
}

// ---------------------------------------------------------------- WAV

TEST(AudioClipTest, WavRoundTripsInEveryFormat) {
    const WavFormat formats[] = {
        {"pcm 8", 1, 8, false, 1.0f / 100},           {"pcm 16", 1, 16, false, 1.0f / 30000},
        {"pcm 24", 1, 24, false, 1e-6f},              {"pcm 32", 1, 32, false, 1e-7f},
        {"float 32", 3, 32, false, 0.0f},             {"float 64", 3, 64, false, 0.0f},
        {"extensible pcm 16", 1, 16, true, 1.0f / 30000}, {"extensible float", 3, 32, true, 0.0f},
    };
    for (const WavFormat& f : formats) {
        for (int channels : {1, 2}) {
            for (bool junk : {false, true}) {
                SCOPED_TRACE(std::string(f.what) + " x" + std::to_string(channels) +
                             (junk ? " with junk" : ""));
                std::string why;
                auto clip = AudioClip::FromWav(BuildWav(f, channels, 44100, kStereo, junk), "w", &why);
                ASSERT_NE(clip, nullptr) << why;
                EXPECT_EQ(clip->channels(), channels);
                EXPECT_EQ(clip->frequency(), 44100);
                // The same ten samples serve as ten mono frames or five stereo ones, so the total
                // stays the same for both channel counts.
                EXPECT_EQ(clip->data().size(), kStereo.size());
                for (std::size_t i = 0; i < kStereo.size(); ++i)
                    EXPECT_NEAR(clip->data()[i], kStereo[i], f.tolerance + 1e-7f) << "sample " << i;
            }
        }
    }
}

TEST(AudioClipTest, EncodedClipsReadBackAsThemselves) {
    auto tone = ToneClip(0.1, 2, 16000);
    auto back = AudioClip::FromWav(EncodeWav16(*tone));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 16000);
    // Has to stop the test on a mismatch, since the loop below indexes both clips by the length of
    // one.
    ASSERT_EQ(back->samples(), tone->samples());
    for (std::size_t i = 0; i < tone->data().size(); ++i)
        EXPECT_NEAR(back->data()[i], tone->data()[i], 1.0f / 32000);
}

TEST(AudioClipTest, MalformedWavIsRejected) {
    const WavFormat pcm16{"pcm 16", 1, 16, false, 0};
    const Bytes good = BuildWav(pcm16, 2, 8000, kStereo);
    // Proves the undamaged file loads; without this, the refusals below could come from a fault in
    // BuildWav.
    ASSERT_NE(AudioClip::FromWav(good), nullptr);
    // Offsets in a plain 44-byte header.
    auto set16 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto set32 = [&](Bytes& b, std::size_t at, std::uint32_t v) {
        set16(b, at, v & 0xFFFF);
        set16(b, at + 2, v >> 16);
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The offsets are: fmt name 12 and size 16, tag 20, channels 22, rate 24, block size 32, bits
    // 34, data name 36 and size 40. The intact file has 20 data bytes in frames of 4, so a size of
    // 18 ends halfway through the fifth frame. The three-channel case also sets the block size to
    // 6, so that those two fields still agree.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than a RIFF header", [](Bytes& b) { b.resize(11); }},
        {"not RIFF", [](Bytes& b) { b[3] = 'X'; }},
        {"not WAVE", [](Bytes& b) { b[11] = 'X'; }},
        {"no fmt chunk", [](Bytes& b) { b[12] = 'x'; }},
        {"no data chunk", [](Bytes& b) { b[36] = 'x'; }},
        {"fmt chunk too short", [&](Bytes& b) { set32(b, 16, 12); }},
        {"data longer than the file", [&](Bytes& b) { set32(b, 40, 1000); }},
        {"data size of a stream writer", [&](Bytes& b) { set32(b, 40, 0xFFFFFFFF); }},
        {"cut off mid-data", [](Bytes& b) { b.resize(b.size() - 3); }},
        {"no channels", [&](Bytes& b) { set16(b, 22, 0); }},
        {"three channels", [&](Bytes& b) { set16(b, 22, 3); set16(b, 32, 6); }},
        {"rate of zero", [&](Bytes& b) { set32(b, 24, 0); }},
        {"absurd rate", [&](Bytes& b) { set32(b, 24, 50'000'000); }},
        {"12-bit samples", [&](Bytes& b) { set16(b, 34, 12); }},
        {"ADPCM", [&](Bytes& b) { set16(b, 20, 2); }},
        {"16-bit float", [&](Bytes& b) { set16(b, 20, 3); }},
        {"block size that does not match", [&](Bytes& b) { set16(b, 32, 3); }},
        {"part of a frame", [&](Bytes& b) { set32(b, 40, 18); }},
        {"no samples", [&](Bytes& b) { set32(b, 40, 0); }},
        {"extensible without its extension", [&](Bytes& b) { set16(b, 20, 0xFFFE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.damage(b);
        std::string why;
        EXPECT_EQ(AudioClip::FromWav(b, "", &why), nullptr);
        EXPECT_FALSE(why.empty());
    }

    // Every cut short of the whole file fails cleanly.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(AudioClip::FromWav(std::span<const std::uint8_t>(good.data(), n)), nullptr)
            << n << " bytes";
}

TEST(AudioClipTest, DamagedWavHeadersNeverYieldABrokenClip) {
    const WavFormat formats[] = {{"pcm 24", 1, 24, false, 0}, {"extensible float", 3, 32, true, 0}};
    std::mt19937 rng(12345);
    for (const WavFormat& f : formats) {
        const Bytes good = BuildWav(f, 2, 8000, kStereo, true);
        for (int round = 0; round < 3000; ++round) {
            Bytes b = good;
            int hits = 1 + static_cast<int>(rng() % 4);
            // Position 90 lies inside both files. The 24-bit file has a 72-byte header, so some
            // hits land in its samples; the extensible header is 96 bytes long, so all hits land
            // in the header.
            for (int h = 0; h < hits; ++h) b[rng() % 90] = static_cast<std::uint8_t>(rng());
            // Damage may leave a readable file, so neither a clip nor a null is demanded, only
            // that a clip is sane.
            ExpectSane(AudioClip::FromWav(b));
        }
    }
}

// ---------------------------------------------------------------- Ogg

TEST(AudioClipTest, OggVorbisDecodes) {
    Bytes ogg = ReadFile(kOggPath);
    ASSERT_FALSE(ogg.empty()) << kOggPath;
    std::string why;
    auto clip = AudioClip::FromOgg(ogg, "tones", &why);
    ASSERT_NE(clip, nullptr) << why;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 11025);
    EXPECT_EQ(clip->samples(), 3307);  // 0.3 s, as encoded
    EXPECT_NEAR(clip->length(), 0.3f, 1e-3f);

    // Left holds a 440 Hz tone, right 660 Hz: count rising zero crossings.
    for (int channel = 0; channel < 2; ++channel) {
        int rises = 0;
        for (int i = 1; i < clip->samples(); ++i)
            rises += clip->Sample(i - 1, channel) < 0.0f && clip->Sample(i, channel) >= 0.0f;
        // In 0.3 s a 440 Hz tone rises through zero about 132 times and a 660 Hz tone about 198.
        // The margin of 15 Hz allows four or so miscounts, far too few to hide swapped channels.
        EXPECT_NEAR(rises / clip->length(), channel == 0 ? 440.0 : 660.0, 15.0) << "channel " << channel;
    }

    // The same file by sniffing, and from disk.
    EXPECT_NE(AudioClip::FromBytes(ogg), nullptr);
    auto loaded = AudioClip::Load(kOggPath);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "stereo_tones");
}

TEST(AudioClipTest, DamagedOggIsRejected) {
    Bytes ogg = ReadFile(kOggPath);
    ASSERT_FALSE(ogg.empty());
    const auto intact = AudioClip::FromOgg(ogg);
    ASSERT_NE(intact, nullptr);
    std::string why;
    EXPECT_EQ(AudioClip::FromOgg(Bytes{'O', 'g', 'g', 'S', 1, 2, 3}, "", &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(AudioClip::FromOgg(Bytes{'R', 'I', 'F', 'F'}), nullptr);

    // Cut anywhere, even between pages: refused.
    for (std::size_t n = 0; n < ogg.size(); n += 7)
        EXPECT_EQ(AudioClip::FromOgg(std::span(ogg.data(), n)), nullptr) << n << " bytes";
    Bytes longer = ogg;
    // Bytes after the end count as damage too, even though the whole stream before them is intact.
    longer.push_back(0);
    EXPECT_EQ(AudioClip::FromOgg(longer), nullptr);

    // Any changed byte is caught; a "change" that wrote the same value back decodes as before.
    std::mt19937 rng(99);
    for (int round = 0; round < 2000; ++round) {
        Bytes b = ogg;
        for (int h = 0; h < 1 + round % 3; ++h) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // Ogg pages carry a checksum, so a change that only alters the sound can still be noticed.
        // WAV has none, which is why damaged WAV files are held only to ExpectSane.
        auto clip = AudioClip::FromOgg(b);
        if (b == ogg) {
            ASSERT_NE(clip, nullptr);
        } else {
            ASSERT_EQ(clip, nullptr) << "round " << round;
        }
    }
}

TEST(AudioClipTest, BytesOfNeitherKindAndMissingFilesAreRefused) {
    std::string why;
    EXPECT_EQ(AudioClip::FromBytes(Bytes{'I', 'D', '3', 4, 0, 0}, "", &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(AudioClip::FromBytes(Bytes{}), nullptr);
    const WavFormat pcm16{"pcm 16", 1, 16, false, 0};
    EXPECT_NE(AudioClip::FromBytes(BuildWav(pcm16, 1, 8000, kStereo)), nullptr);

    // Empties the log first, so that the last line checked below can only come from this Load,
    // which reports a missing file as a warning as well as returning null.
    Log::ClearSink();
    EXPECT_EQ(AudioClip::Load(std::string(BT_SOURCE_DIR) + "/tests/audio/data/no_such_sound.wav"), nullptr);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
}

}  // namespace

namespace {

// Samples made from code cost nothing until read, are made once however many
// clips share them and whoever reads first, and a maker that comes up short
// cannot leave a reader past the end of what it was promised.
TEST(ClipSamplesTest, AreMadeOnceOnTheFirstRead) {
    int made = 0;
    // Promises six samples but makes four. The shape comes from the promise, so samples() gives 6
    // / 2 = 3 frames without calling the maker.
    auto samples = std::make_shared<ClipSamples>(6, [&] {
        ++made;
        return std::vector<float>{0.5f, 2.0f, NAN, -0.25f};  // short, loud and broken
    });
    AudioClipPtr a = AudioClip::FromSamples(samples, 2, 22050, "a");
    AudioClipPtr b = AudioClip::FromSamples(samples, 2, 22050, "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->samples(), 3);
    EXPECT_EQ(made, 0);
    // Frame 2, channel 1 is index 5, past the four values made, so it reads as silence. This first
    // read, through b, runs the maker for both clips.
    EXPECT_FLOAT_EQ(b->Sample(2, 1), 0.0f);
    EXPECT_EQ(made, 1);
    // 2.0 is clamped to 1, NaN becomes 0 and the two values never made are filled with 0.
    std::vector<float> want{0.5f, 1.0f, 0.0f, -0.25f, 0.0f, 0.0f};
    EXPECT_TRUE(std::equal(a->data().begin(), a->data().end(), want.begin(), want.end()));
    // Equal addresses show that the clips share one buffer and do not hold copies.
    EXPECT_EQ(a->data().data(), b->data().data());
    EXPECT_EQ(made, 1);
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(AudioClip::FromSamples(samples, 4, 22050), nullptr);  // 6 is no whole number of 4-sample frames
    EXPECT_EQ(AudioClip::FromSamples(nullptr, 1, 22050), nullptr);
}

}  // namespace
