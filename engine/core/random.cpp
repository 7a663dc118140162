#include "engine/core/random.hpp"

#include <cmath>

#include "engine/core/world.hpp"

namespace engine::Random {

// Only the raw mt19937_64 stream is pinned down by the C++ standard; the std distributions
// differ between standard libraries. The ranges below are built straight on the raw bits so
// a seed replays the same level, spawn and weather everywhere.
//
// Not thread-safe: like the rest of gameplay it belongs to the main thread.

namespace {
// Each world draws from its own stream, so two worlds seeded alike replay the
// same draws side by side. Fixed default seed: a run that never calls
// InitState is still reproducible.
struct Stream {
    std::mt19937_64 generator{0};
};
}  // namespace

std::mt19937_64& Generator() { return CurrentState<Stream>().generator; }

void InitState(std::uint64_t seed) { Generator().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                    static_cast<std::int64_t>(minInclusive));
    // Reject the few lowest draws that would make r % span favour small values.
    std::uint64_t reject = (0 - span) % span;  // == 2^64 mod span
    std::uint64_t r;
    do {
        r = Generator()();
    } while (r < reject);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

float value() {
    // 24 bits is all a float mantissa holds; dividing by 2^24 - 1 makes both 0 and 1
    // reachable exactly.
    constexpr float kMax = static_cast<float>((1u << 24) - 1u);
    return static_cast<float>(Generator()() >> 40) / kMax;
}

float Range(float minInclusive, float maxInclusive) {
    // std::lerp returns the ends exactly, stays between them for t in [0, 1] whichever is
    // larger, and does not overflow for ranges spanning most of float.
    return std::lerp(minInclusive, maxInclusive, value());
}

}  // namespace engine::Random
