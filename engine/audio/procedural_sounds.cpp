#include "engine/audio/procedural_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace engine::ProceduralSounds {
namespace {

constexpr double kRate = kFrequency;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

// Our own generator, not the engine's: the sounds must not change with the
// game's seed or with how much randomness the game used before.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint32_t seed)
        : state(0x853c49e6748fea9bULL ^ (static_cast<std::uint64_t>(seed) << 17)) {
        Next();
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    double Unit() { return Next() / 4294967296.0; }                   // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    float Noise() { return static_cast<float>(Unit() * 2.0 - 1.0); }  // white, [-1, 1)
};

int Frames(double seconds) { return std::max(1, static_cast<int>(std::lround(seconds * kRate))); }

struct OnePole {
    double a = 1.0, y = 0.0;
    explicit OnePole(double cutoff) { SetCutoff(cutoff); }
    void SetCutoff(double cutoff) { a = 1.0 - std::exp(-kTwoPi * cutoff / kRate); }
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
};

// Band-pass with unit gain at its centre; retuned on the fly for sweeps.
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double centre, double q) { Tune(centre, q); }
    void Tune(double centre, double q) {
        double w = kTwoPi * std::clamp(centre, 20.0, kRate * 0.45) / kRate;
        double alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void ScalePeak(Buffer& b, double peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m <= 0.0f) return;
    auto k = static_cast<float>(peak / m);
    for (float& s : b) s *= k;
}

void ScaleRms(Buffer& b, double rms) {
    double sum = 0.0;
    for (float s : b) sum += static_cast<double>(s) * s;
    if (sum <= 0.0) return;
    auto k = static_cast<float>(rms / std::sqrt(sum / static_cast<double>(b.size())));
    for (float& s : b) s *= k;
}

// Raised-cosine ramps to silence at both ends of a one-shot.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    int in = std::min<int>(Frames(inSeconds), static_cast<int>(b.size()));
    int out = std::min<int>(Frames(outSeconds), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
    for (int i = 0; i < out; ++i) {
        std::size_t j = b.size() - 1 - static_cast<std::size_t>(i);
        b[j] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
    }
}

// Turns `frames + fade` samples of a steady sound into a `frames` loop: the
// first `fade` samples blend into what came after the end, so the last sample
// runs straight on into the first, as it did in the original. Equal-power,
// since the two stretches are unrelated noise.
Buffer CloseLoop(const Buffer& x, int frames, int fade) {
    Buffer y(x.begin(), x.begin() + frames);
    for (int i = 0; i < fade; ++i) {
        double t = static_cast<double>(i) / fade * std::numbers::pi * 0.5;
        y[i] = static_cast<float>(x[i] * std::sin(t) + x[frames + i] * std::cos(t));
    }
    return y;
}

// A slow swell that repeats exactly over the loop: whole cycles only.
double Swell(int i, int frames, const double* weights, const int* cycles, const double* phases, int n) {
    double v = 0.0;
    for (int k = 0; k < n; ++k) v += weights[k] * std::sin(kTwoPi * cycles[k] * i / frames + phases[k]);
    return v;
}

// Each sound is made once per process, and only when something first reads
// its samples (a device uploading it): a run that never plays one, such as a
// headless one, never pays for it. Every call still hands out its own clip.
// Stays process-wide: the samples are derived data, the same for every world.
AudioClipPtr Deferred(const char* name, int frames, float seconds, std::uint32_t seed,
                      std::function<Buffer()> make) {
    using Key = std::tuple<std::string, float, std::uint32_t>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const ClipSamples>> made;
    std::shared_ptr<const ClipSamples> samples;
    {
        std::lock_guard lock(mutex);
        auto& slot = made[Key{name, seconds, seed}];
        if (!slot) slot = std::make_shared<ClipSamples>(static_cast<std::size_t>(frames), std::move(make));
        samples = slot;
    }
    return AudioClip::FromSamples(std::move(samples), 1, kFrequency, name);
}

double Decay(double t, double tau) { return std::exp(-t / tau); }

}  // namespace

AudioClipPtr Click() {
    const int n = Frames(0.04);
    return Deferred("click", n, 0.0f, 0, [=] {
        Rng rng(7);
        Buffer b(n);
        OnePole hp(2500.0);
        for (int i = 0; i < n; ++i) {
            double t = i / kRate;
            double tone = 0.7 * std::sin(kTwoPi * 1800.0 * t) * Decay(t, 0.004) +
                          0.4 * std::sin(kTwoPi * 620.0 * t) * Decay(t, 0.008);
            double snap = 0.5 * hp.High(rng.Noise()) * Decay(t, 0.0015);
            b[i] = static_cast<float>(tone + snap);
        }
        FadeEdges(b, 0.0003, 0.008);
        ScalePeak(b, 0.7);
        return b;
    });
}

AudioClipPtr Chime() {
    const int n = Frames(1.4);
    return Deferred("chime", n, 0.0f, 0, [=] {
        Buffer b(n, 0.0f);
        // Two notes a fifth apart, the second a little later: rising, so it reads as "done".
        const double notes[] = {1318.51, 1975.53};
        const double starts[] = {0.0, 0.14};
        const double level[] = {0.8, 1.0};
        // Bell partials: slightly stretched harmonics, the high ones dying first.
        const double ratio[] = {1.0, 2.0, 3.01, 4.2};
        const double amp[] = {1.0, 0.45, 0.25, 0.12};
        const double tau[] = {0.5, 0.3, 0.18, 0.1};
        for (int note = 0; note < 2; ++note) {
            int first = Frames(starts[note]);
            for (int i = first; i < n; ++i) {
                double t = (i - first) / kRate;
                double attack = std::min(1.0, t / 0.003);
                double s = 0.0;
                for (int p = 0; p < 4; ++p)
                    s += amp[p] * std::sin(kTwoPi * notes[note] * ratio[p] * t) * Decay(t, tau[p]);
                b[i] += static_cast<float>(level[note] * attack * s);
            }
        }
        FadeEdges(b, 0.0005, 0.12);
        ScalePeak(b, 0.7);
        return b;
    });
}

AudioClipPtr GoHorn() {
    const int n = Frames(0.8);
    return Deferred("go_horn", n, 0.0f, 0, [=] {
        Buffer b(n);
        // Two slightly detuned saws (band-limited by summing harmonics) for a brassy blast.
        const double f = 587.33;
        const double detune[] = {1.0, 1.004};
        OnePole soften(4200.0);
        for (int i = 0; i < n; ++i) {
            double t = i / kRate;
            double s = 0.0;
            for (double d : detune)
                for (int k = 1; k * f * d < 9000.0; ++k) s += std::sin(kTwoPi * k * f * d * t) / k;
            b[i] = static_cast<float>(soften.Low(s));
        }
        FadeEdges(b, 0.015, 0.12);
        ScalePeak(b, 0.75);
        return b;
    });
}

AudioClipPtr Ticking(float seconds) {
    const int n = Frames(std::max(seconds, 0.1f));
    return Deferred("ticking", n, seconds, 0, [=] {
        Buffer b(n, 0.0f);
        Rng rng(3);
        BandPass wood(3000.0, 2.0);
        // A dry wood-block tick in the first 60 ms; the rest stays silent so the
        // loop meets itself at zero.
        const int tick = std::min(n, Frames(0.06));
        for (int i = 0; i < tick; ++i) {
            double t = i / kRate;
            double s = 0.6 * std::sin(kTwoPi * 2400.0 * t) * Decay(t, 0.006) +
                       0.3 * std::sin(kTwoPi * 900.0 * t) * Decay(t, 0.012) +
                       0.8 * wood.Run(rng.Noise()) * Decay(t, 0.003);
            b[i] = static_cast<float>(s);
        }
        Buffer head(b.begin(), b.begin() + tick);
        FadeEdges(head, 0.0005, 0.01);
        ScalePeak(head, 0.6);
        std::copy(head.begin(), head.end(), b.begin());
        return b;
    });
}

AudioClipPtr Wind(float seconds, std::uint32_t seed) {
    const int n = Frames(std::max(seconds, 1.0f));
    return Deferred("wind", n, seconds, seed, [=] {
        const int fade = n / 8;
        Rng rng(seed);
        Buffer whoosh(n + fade), whistle(n + fade);
        OnePole lp1(380.0), lp2(380.0);
        BandPass tube(600.0, 9.0);
        for (int i = 0; i < n + fade; ++i) {
            // The whistle's pitch wanders once per loop, so it lines up at the join.
            if (i % 32 == 0)
                tube.Tune(560.0 + 180.0 * std::sin(kTwoPi * i / n) + 60.0 * std::sin(kTwoPi * 3.0 * i / n), 9.0);
            whoosh[i] = static_cast<float>(lp2.Low(lp1.Low(rng.Noise())));
            whistle[i] = static_cast<float>(tube.Run(rng.Noise()));
        }
        ScaleRms(whoosh, 1.0);
        ScaleRms(whistle, 1.0);
        Buffer a = CloseLoop(whoosh, n, fade), w = CloseLoop(whistle, n, fade);
        const double weights[] = {0.25, 0.15, 0.05};
        const int cycles[] = {2, 5, 11};
        const double phases[] = {rng.Range(0, kTwoPi), rng.Range(0, kTwoPi), rng.Range(0, kTwoPi)};
        Buffer b(n);
        for (int i = 0; i < n; ++i) {
            double gust = 0.55 + Swell(i, n, weights, cycles, phases, 3);  // 0.1 .. 1
            b[i] = static_cast<float>(gust * a[i] + 0.3 * gust * gust * w[i]);
        }
        ScalePeak(b, 0.6);
        return b;
    });
}

AudioClipPtr BirdSong(float seconds, std::uint32_t seed) {
    const int n = Frames(std::max(seconds, 3.0f));
    return Deferred("bird_song", n, seconds, seed, [=] {
        const int fade = Frames(0.5);
        Rng rng(seed);
        // Leaves and distant air under the birds.
        Buffer bed(n + fade);
        OnePole lp(1500.0), hp(300.0);
        for (int i = 0; i < n + fade; ++i) bed[i] = static_cast<float>(hp.High(lp.Low(rng.Noise())));
        ScaleRms(bed, 0.02);
        Buffer b = CloseLoop(bed, n, fade);

        // Songs stay clear of the join, so only the bed crosses it.
        auto chirp = [&](int start, double length, double f0, double f1, double vibrato, double level) {
            int count = Frames(length);
            double phase = 0.0;
            for (int k = 0; k < count && start + k < n; ++k) {
                double u = static_cast<double>(k) / count;
                double f = f0 + (f1 - f0) * u + vibrato * std::sin(kTwoPi * 28.0 * k / kRate);
                phase += kTwoPi * f / kRate;
                double env = std::sin(std::numbers::pi * u);
                env *= env;
                b[start + k] +=
                    static_cast<float>(level * env * (std::sin(phase) + 0.15 * std::sin(2.0 * phase)));
            }
        };
        const int stop = n - Frames(0.8);
        int at = fade + Frames(rng.Range(0.1, 0.6));
        while (at < stop) {
            double level = rng.Range(0.15, 0.5);
            int kind = static_cast<int>(rng.Next() % 3);
            int notes = 3 + static_cast<int>(rng.Next() % 5);
            for (int k = 0; k < notes && at < stop; ++k) {
                double length = 0.0;
                if (kind == 0) {  // falling whistles
                    length = rng.Range(0.07, 0.11);
                    chirp(at, length, rng.Range(4200, 4800), rng.Range(2400, 2900), 0.0, level);
                    at += Frames(length + rng.Range(0.04, 0.09));
                } else if (kind == 1) {  // a quick trill
                    length = 0.025;
                    double f = (k % 2 ? 3300.0 : 3800.0) + rng.Range(-80, 80);
                    for (int r = 0; r < 3 && at < stop; ++r) {
                        chirp(at, length, f, f * 1.05, 0.0, level);
                        at += Frames(length + 0.012);
                    }
                } else {  // rising slurs with a flutter
                    length = rng.Range(0.12, 0.18);
                    chirp(at, length, rng.Range(2100, 2400), rng.Range(3600, 4000), 120.0, level);
                    at += Frames(length + rng.Range(0.06, 0.12));
                }
            }
            at += Frames(rng.Range(0.6, 2.2));
        }
        ScalePeak(b, 0.5);
        return b;
    });
}

AudioClipPtr CrowdMurmur(float seconds, std::uint32_t seed) {
    const int n = Frames(std::max(seconds, 2.0f));
    return Deferred("crowd_murmur", n, seconds, seed, [=] {
        const int fade = Frames(0.5);
        const int total = n + fade;
        Rng rng(seed);
        Buffer mix(total, 0.0f);
        // Many voices, none made out: each a buzz through two moving formants,
        // switched on and off in syllables.
        for (int voice = 0; voice < 14; ++voice) {
            double pitch = rng.Range(95.0, 230.0);
            double gain = rng.Range(0.3, 1.0);
            double phase = 0.0;
            BandPass f1(500.0, 5.0), f2(1500.0, 5.0);
            int i = Frames(rng.Range(0.0, 0.4));
            while (i < total) {
                int syllable = Frames(rng.Range(0.08, 0.28));
                double a1 = rng.Range(300, 800), a2 = rng.Range(900, 2200);
                double b1 = rng.Range(300, 800), b2 = rng.Range(900, 2200);
                for (int k = 0; k < syllable && i + k < total; ++k) {
                    double u = static_cast<double>(k) / syllable;
                    if (k % 64 == 0) {
                        f1.Tune(a1 + (b1 - a1) * u, 5.0);
                        f2.Tune(a2 + (b2 - a2) * u, 5.0);
                    }
                    phase += pitch * (1.0 + 0.08 * (u - 0.5)) / kRate;
                    phase -= std::floor(phase);
                    double source = (2.0 * phase - 1.0) + 0.3 * rng.Noise();
                    double env = 0.5 - 0.5 * std::cos(kTwoPi * u);
                    mix[i + k] += static_cast<float>(gain * env * (f1.Run(source) + 0.6 * f2.Run(source)));
                }
                i += syllable;
                i += Frames(rng.Unit() < 0.15 ? rng.Range(0.3, 0.9) : rng.Range(0.02, 0.15));
            }
        }
        OnePole lp(3000.0);
        for (float& s : mix) s = static_cast<float>(lp.Low(s));
        Buffer b = CloseLoop(mix, n, fade);
        ScalePeak(b, 0.5);
        return b;
    });
}

AudioClipPtr Rain(float seconds, std::uint32_t seed) {
    const int n = Frames(std::max(seconds, 1.0f));
    return Deferred("rain", n, seconds, seed, [=] {
        const int fade = Frames(0.4);
        const int total = n + fade;
        Rng rng(seed);
        Buffer hiss(total), rumble(total), drops(total, 0.0f);
        OnePole hp(1200.0), top(9000.0), low1(250.0), low2(250.0);
        for (int i = 0; i < total; ++i) {
            hiss[i] = static_cast<float>(top.Low(hp.High(rng.Noise())));
            rumble[i] = static_cast<float>(low2.Low(low1.Low(rng.Noise())));
        }
        ScaleRms(hiss, 0.08);
        ScaleRms(rumble, 0.05);
        // Drops land at random (about 220 a second), mostly small, each a tiny
        // ringing tick.
        for (double t = 0.0;;) {
            t += -std::log(1.0 - rng.Unit()) / 220.0;
            int start = Frames(t);
            if (start >= total) break;
            double size = rng.Unit();
            double amp = 0.05 + 0.35 * size * size * size;
            double f = rng.Range(2000.0, 7000.0), tau = rng.Range(0.0015, 0.005);
            int len = Frames(tau * 5.0);
            for (int k = 0; k < len && start + k < total; ++k) {
                double u = k / kRate;
                drops[start + k] += static_cast<float>(amp * std::sin(kTwoPi * f * u) * Decay(u, tau));
            }
        }
        Buffer all(total);
        for (int i = 0; i < total; ++i) all[i] = hiss[i] + rumble[i] + drops[i];
        Buffer b = CloseLoop(all, n, fade);
        ScalePeak(b, 0.6);
        return b;
    });
}

AudioClipPtr EngineLoop(float seconds, std::uint32_t seed) {
    const int n = Frames(std::max(seconds, 0.5f));
    return Deferred("engine_loop", n, seconds, seed, [=] {
        const int fade = n / 4;
        Rng rng(seed);
        // The hum repeats exactly over the loop: the firing frequency is nudged to
        // a whole, even number of cycles (even, for the half-speed lope).
        int cycles = std::max(2, static_cast<int>(std::lround(kEngineLoopHz * n / kRate / 2.0)) * 2);
        Buffer hum(n);
        constexpr int kHarmonics = 20;  // up to 1.6 kHz: enough bite on a phone speaker at idle
        double phases[kHarmonics + 1];
        for (double& p : phases) p = rng.Range(0.0, kTwoPi);
        double level[kHarmonics + 1];
        for (int k = 1; k <= kHarmonics; ++k) level[k] = 1.0 / std::pow(k, 0.7) * (k % 2 == 0 ? 1.3 : 1.0);
        for (int i = 0; i < n; ++i) {
            double cycle = static_cast<double>(cycles) * i / n;  // firing cycles so far
            double s = 0.35 * std::sin(kTwoPi * cycle * 0.5 + phases[0]);
            for (int k = 1; k <= kHarmonics; ++k) s += level[k] * std::sin(kTwoPi * cycle * k + phases[k]);
            hum[i] = static_cast<float>(std::tanh(0.45 * s));
        }
        ScaleRms(hum, 0.3);
        // Combustion roughness: noise in bursts at each firing.
        Buffer rough(n + fade);
        OnePole lp(900.0);
        for (int i = 0; i < n + fade; ++i) rough[i] = static_cast<float>(lp.Low(rng.Noise()));
        ScaleRms(rough, 0.09);
        Buffer r = CloseLoop(rough, n, fade);
        Buffer b(n);
        for (int i = 0; i < n; ++i) {
            double pulse = 0.5 + 0.5 * std::cos(kTwoPi * static_cast<double>(cycles) * i / n);
            b[i] = hum[i] + static_cast<float>(pulse * pulse * 2.0) * r[i];
        }
        ScalePeak(b, 0.7);
        return b;
    });
}

}  // namespace engine::ProceduralSounds
