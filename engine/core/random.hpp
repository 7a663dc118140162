#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The engine's one random generator, a stream per world (the current one's is
// drawn from). Seed it for reproducible runs.
namespace Random {

void InitState(std::uint64_t seed);
// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Real in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
float value();  // [0, 1]
std::mt19937_64& Generator();

}  // namespace Random

}  // namespace engine
