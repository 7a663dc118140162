#pragma once
#include <map>
#include <string>

namespace game {

// The class-level booleans components signal each other with (IsHome,
// IsWatchAd1, IsAdWtched, ...), by name, and their reset. They outlive scene
// loads, so whatever starts the game afresh (a launch, a test) resets them here.
struct SharedFlags {
    static const std::map<std::string, bool*>& Named();
    // Every shared flag, the weather choice and the package-wide vehicle
    // settings back to their values at application start.
    static void Reset();
};

}  // namespace game
