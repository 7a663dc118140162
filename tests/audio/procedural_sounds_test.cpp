#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/procedural_sounds.hpp"

using namespace engine;
namespace PS = engine::ProceduralSounds;

namespace {

struct Sound {
    const char* name;
    std::function<AudioClipPtr()> make;
    double seconds;
    bool loops;
    bool steady;     // a loop whose level holds across the join (not the ticking)
    double minRms;   // a floor well below what the sound has, well above silence
};

const std::vector<Sound>& Sounds() {
    static const std::vector<Sound> all = {
        {"click", [] { return PS::Click(); }, 0.04, false, false, 0.03},
        {"chime", [] { return PS::Chime(); }, 1.4, false, false, 0.03},
        {"go horn", [] { return PS::GoHorn(); }, 0.8, false, false, 0.1},
        {"ticking", [] { return PS::Ticking(); }, 1.0, true, false, 0.005},
        {"ticking, fast", [] { return PS::Ticking(0.5f); }, 0.5, true, false, 0.005},
        {"wind", [] { return PS::Wind(); }, 8.0, true, true, 0.05},
        {"short wind", [] { return PS::Wind(3.0f, 9); }, 3.0, true, true, 0.05},
        {"bird song", [] { return PS::BirdSong(); }, 12.0, true, true, 0.01},
        {"crowd murmur", [] { return PS::CrowdMurmur(); }, 8.0, true, true, 0.05},
        {"rain", [] { return PS::Rain(); }, 6.0, true, true, 0.05},
        {"engine loop", [] { return PS::EngineLoop(); }, 2.0, true, true, 0.1},
        {"odd engine loop", [] { return PS::EngineLoop(1.37f, 4); }, 1.37, true, true, 0.1},
    };
    return all;
}

double Rms(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(ProceduralSoundsTest, EverySoundHasItsLengthAndIsHeard) {
    for (const Sound& s : Sounds()) {
        SCOPED_TRACE(s.name);
        AudioClipPtr clip = s.make();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), PS::kFrequency);
        EXPECT_EQ(clip->samples(), static_cast<int>(std::lround(s.seconds * PS::kFrequency)));
        EXPECT_GT(Rms(clip->data()), s.minRms);
        float peak = 0.0f;
        for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.95f);  // headroom: several play at once
    }
}

TEST(ProceduralSoundsTest, OneShotsStartAndEndAtSilence) {
    for (const Sound& s : Sounds()) {
        if (s.loops) continue;
        SCOPED_TRACE(s.name);
        AudioClipPtr clip = s.make();
        auto d = clip->data();
        EXPECT_LT(std::fabs(d.front()), 1e-3f);
        EXPECT_LT(std::fabs(d.back()), 1e-3f);
    }
}

// The join from the last sample back to the first is no bigger a step than
// the sound takes anyway right around it, and the level does not change
// across it, so the loop point cannot be heard.
TEST(ProceduralSoundsTest, LoopsJoinWithoutAClick) {
    for (const Sound& s : Sounds()) {
        if (!s.loops) continue;
        SCOPED_TRACE(s.name);
        AudioClipPtr clip = s.make();
        auto d = clip->data();
        const std::size_t n = d.size();
        const float join = std::fabs(d.front() - d.back());
        float around = 0.0f;
        for (std::size_t i = 1; i < 48; ++i) {
            around = std::max(around, std::fabs(d[i] - d[i - 1]));
            around = std::max(around, std::fabs(d[n - i] - d[n - i - 1]));
        }
        EXPECT_LE(join, 1.5f * around + 1e-4f) << "join " << join << ", steps nearby up to " << around;

        if (!s.steady) continue;
        const std::size_t w = PS::kFrequency / 5;  // 200 ms either side
        double tail = Rms(d.subspan(n - w)), head = Rms(d.first(w));
        EXPECT_LT(std::max(tail, head) / std::min(tail, head), 2.0) << "tail " << tail << ", head " << head;
    }
}

TEST(ProceduralSoundsTest, ACutLoopWouldBeCaught) {
    // The join check above must notice a real seam: the same engine hum, cut
    // a little short, is found out.
    AudioClipPtr clip = PS::EngineLoop();
    auto d = clip->data().first(clip->data().size() - 217);
    const float join = std::fabs(d.front() - d.back());
    float around = 0.0f;
    for (std::size_t i = 1; i < 48; ++i)
        around = std::max(around, std::fabs(d[d.size() - i] - d[d.size() - i - 1]));
    EXPECT_GT(join, 1.5f * around);
}

TEST(ProceduralSoundsTest, TheSameArgumentsMakeTheSameSound) {
    for (const Sound& s : Sounds()) {
        SCOPED_TRACE(s.name);
        auto a = s.make(), b = s.make();
        EXPECT_TRUE(std::equal(a->data().begin(), a->data().end(), b->data().begin(), b->data().end()));
        EXPECT_NE(a->id(), b->id());
        EXPECT_EQ(a->data().data(), b->data().data()) << "made twice";
    }
    auto a = PS::Rain(2.0f, 1), b = PS::Rain(2.0f, 2);
    EXPECT_FALSE(std::equal(a->data().begin(), a->data().end(), b->data().begin(), b->data().end()));
}

TEST(ProceduralSoundsTest, TheEngineHumRepeatsAtItsFiringFrequency) {
    // The vehicle sets pitch = wanted firing frequency / kEngineLoopHz, which
    // holds only if the hum's period is that.
    AudioClipPtr clip = PS::EngineLoop();
    auto d = clip->data();
    const int period = static_cast<int>(std::lround(PS::kFrequency / PS::kEngineLoopHz));
    auto correlation = [&](int lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < d.size(); ++i) {
            xy += d[i] * d[i + lag];
            xx += d[i] * d[i];
            yy += d[i + lag] * d[i + lag];
        }
        return xy / std::sqrt(xx * yy);
    };
    EXPECT_GT(correlation(period), 0.7);
    EXPECT_LT(correlation(period / 3), correlation(period) - 0.3);
}

}  // namespace
