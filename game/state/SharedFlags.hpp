#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace game {

// The class-level booleans components signal each other with (IsHome,
// IsWatchAd1, IsAdWtched, ...), by name, and their reset. They outlive scene
// loads, so whatever starts the game afresh (a launch, a test) resets them here.
struct SharedFlags {
    static const std::map<std::string, bool*>& Named();
    // The shared integers (the weather of the drives), by name.
    static const std::map<std::string, std::int32_t*>& Integers();
    // Every shared flag, the weather choice, the rewarded-ad counters in
    // memory and the package-wide vehicle settings back to their values at
    // application start.
    static void Reset();
};

}  // namespace game
