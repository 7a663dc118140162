#pragma once
#include <cstdint>

namespace engine {

// The world's clocks as game code reads them. Game time is scaled by the time
// scale; real time is not. Inside a fixed step, deltaTime is the fixed step.
namespace Time {

inline constexpr float kFixedDeltaTime = 0.02f;
// A frame never advances game time by more than this, so a long stall does not
// turn into a burst of physics steps.
inline constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

float deltaTime();
float unscaledDeltaTime();
float time();               // game time since start
double timeAsDouble();
float unscaledTime();       // real time since start, as of this frame
float realtimeSinceStartup();
float fixedDeltaTime();
float fixedTime();
std::uint64_t frameCount();
float timeScale();
void set_timeScale(float scale);  // clamped to >= 0; lives for the whole run

}  // namespace Time

}  // namespace engine
