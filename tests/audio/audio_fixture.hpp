#pragma once
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

// A clip of `seconds` at 8 kHz: a quiet sine, so lengths come out in whole
// samples for the frame times the tests use.
inline engine::AudioClipPtr ToneClip(double seconds, int channels = 1, int frequency = 8000) {
    const int frames = static_cast<int>(std::lround(seconds * frequency));
    std::vector<float> pcm(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<std::size_t>(i * channels + c)] =
                0.25f *
                static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * (c + 1) * i / frequency));
    return engine::AudioClip::FromPcm(std::span<const float>(pcm), channels, frequency, "tone");
}

// A world on a manual clock with a headless audio system, stepped by frames
// of an exactly representable length.
struct AudioWorldTest : ::testing::Test {
    engine::World world;
    std::unique_ptr<engine::AudioSystem> audio;
    double frameTime = 0.125;

    void SetUp() override {
        engine::Log::ClearSink();
        audio = std::make_unique<engine::AudioSystem>(engine::AudioSettings{});
        world.AddSystem(audio.get());
    }
    void TearDown() override {
        world.RemoveSystem(audio.get());
        audio.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            static_cast<engine::ManualClock&>(world.clock()).Advance(frameTime);
            world.Frame();
        }
    }

    engine::NullAudioBackend& output() { return dynamic_cast<engine::NullAudioBackend&>(audio->backend()); }

    // A source on its own object; playOnAwake off unless asked, so tests say when sound starts.
    engine::AudioSource* Source(engine::AudioClipPtr clip, const std::string& name = "speaker") {
        auto* go = world.CreateObject(name);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->set_playOnAwake(false);
        s->set_clip(std::move(clip));
        return s;
    }
};
