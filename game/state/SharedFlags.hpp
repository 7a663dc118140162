#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace engine {
class World;
}

namespace game {

// The class-level values components signal each other with (IsHome,
// IsWatchAd1, IsAdWtched, ...), by name. They outlive scene loads; each world
// has its own, so a world made afresh (a launch, a test) starts with every
// one lowered.
//
// They are kept here, below every folder that raises or reads them, so that a
// writer never has to include its reader (the play screen raises the menu's
// IsHome, the ads manager lowers the menu's IsWatchAd1). Each class that holds
// a flag names it as its own member, an accessor of the one kept here:
// SoundManager::IsHome() is SharedFlags::IsHome(). Code that may include the
// holder uses the holder's name; code below it uses this one. Both reach the
// current world's (the one whose frame is running).
struct SharedFlags {
    struct Values {
        // SoundManager
        bool IsHome = false;
        // carSelectionHandler
        bool IsClick = false;
        bool IsAD = false;
        // mainUi, with its four rewarded-ad counters in memory
        bool IsGraphicOptimize = false;
        bool IsWatchAd1 = false;
        bool IsWatchAd2 = false;
        bool IsWatchAd3 = false;
        bool IsWatchAd4 = false;
        int TotalWatchAd1 = 0;
        int TotalWatchAd2 = 0;
        int TotalWatchAd3 = 0;
        int TotalWatchAd4 = 0;
        // AdsManager
        bool IsAdWtched = false;
        bool IsAdNotAvailable = false;
        // SuspensionOffroadCar
        bool ISWheelWidth = false;
        bool ISWheelRadius = false;
        bool IsSuspensionWidth = false;
        // pLAYui
        std::int32_t WhichWeather = 0;
    };
    // The current world's (outside any world, the process's), or a given world's.
    static Values& Current();
    static Values& Of(engine::World& world);

    static bool& IsHome() { return Current().IsHome; }
    static bool& IsClick() { return Current().IsClick; }
    static bool& IsAD() { return Current().IsAD; }
    static bool& IsGraphicOptimize() { return Current().IsGraphicOptimize; }
    static bool& IsWatchAd1() { return Current().IsWatchAd1; }
    static bool& IsWatchAd2() { return Current().IsWatchAd2; }
    static bool& IsWatchAd3() { return Current().IsWatchAd3; }
    static bool& IsWatchAd4() { return Current().IsWatchAd4; }
    static int& TotalWatchAd1() { return Current().TotalWatchAd1; }
    static int& TotalWatchAd2() { return Current().TotalWatchAd2; }
    static int& TotalWatchAd3() { return Current().TotalWatchAd3; }
    static int& TotalWatchAd4() { return Current().TotalWatchAd4; }
    static bool& IsAdWtched() { return Current().IsAdWtched; }
    static bool& IsAdNotAvailable() { return Current().IsAdNotAvailable; }
    static bool& ISWheelWidth() { return Current().ISWheelWidth; }
    static bool& ISWheelRadius() { return Current().ISWheelRadius; }
    static bool& IsSuspensionWidth() { return Current().IsSuspensionWidth; }
    static std::int32_t& WhichWeather() { return Current().WhichWeather; }

    // Every shared flag by name, with the vehicle package's switches the menu
    // sets for every vehicle, as a world holds them (for scripts).
    using FlagIn = bool& (*)(engine::World&);
    static const std::map<std::string, FlagIn>& Named();
    // The shared integers (the weather of the drives), by name.
    using IntegerIn = std::int32_t& (*)(engine::World&);
    static const std::map<std::string, IntegerIn>& Integers();
};

}  // namespace game
