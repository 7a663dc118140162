#pragma once
#include <cstdint>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// Sounds made from code, so the game ships without recorded audio. Every one
// is mono at kFrequency and the same for the same arguments. The loops (wind,
// birds, crowd, rain, engine, ticking) join end to start without a step or a
// change of level, so they loop without a click; the one-shots start and end
// at silence.
namespace ProceduralSounds {

inline constexpr int kFrequency = 44100;
// The engine hum's firing frequency at pitch 1. The vehicle maps engine speed
// to pitch with it: pitch = firing frequency wanted / kEngineLoopHz. With
// pitch in [0, 3], a four-cylinder (firing at rpm / 30) spans idle to 7200 rpm.
inline constexpr float kEngineLoopHz = 80.0f;

// --- one-shots
AudioClipPtr Click();        // 40 ms, a button press
AudioClipPtr Chime();        // 1.4 s, two rising bell notes: a checkpoint
AudioClipPtr GoHorn();       // 0.8 s, the bright blast at the end of a count-down

// --- loops; lengths in seconds (rounded to whole samples)
// One tick at the start of each `seconds`, silence after it: looped, it ticks a count-down.
AudioClipPtr Ticking(float seconds = 1.0f);
AudioClipPtr Wind(float seconds = 8.0f, std::uint32_t seed = 1);
AudioClipPtr BirdSong(float seconds = 12.0f, std::uint32_t seed = 1);
AudioClipPtr CrowdMurmur(float seconds = 8.0f, std::uint32_t seed = 1);
AudioClipPtr Rain(float seconds = 6.0f, std::uint32_t seed = 1);
// A low engine hum; its pitch is the vehicle's to vary.
AudioClipPtr EngineLoop(float seconds = 2.0f, std::uint32_t seed = 1);

}  // namespace ProceduralSounds

}  // namespace engine
