#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace game {

// The class-level values components signal each other with (IsHome,
// IsWatchAd1, IsAdWtched, ...), by name, and their reset. They outlive scene
// loads, so whatever starts the game afresh (a launch, a test) resets them here.
//
// They are kept here, below every folder that raises or reads them, so that a
// writer never has to include its reader (the play screen raises the menu's
// IsHome, the ads manager lowers the menu's IsWatchAd1). Each class that holds
// a flag names it as its own member, a reference to the one kept here:
// SoundManager::IsHome is SharedFlags::IsHome. Code that may include the holder
// uses the holder's name; code below it uses this one.
struct SharedFlags {
    // SoundManager
    static inline bool IsHome = false;
    // carSelectionHandler
    static inline bool IsClick = false;
    static inline bool IsAD = false;
    // mainUi, with its four rewarded-ad counters in memory
    static inline bool IsGraphicOptimize = false;
    static inline bool IsWatchAd1 = false;
    static inline bool IsWatchAd2 = false;
    static inline bool IsWatchAd3 = false;
    static inline bool IsWatchAd4 = false;
    static inline int TotalWatchAd1 = 0;
    static inline int TotalWatchAd2 = 0;
    static inline int TotalWatchAd3 = 0;
    static inline int TotalWatchAd4 = 0;
    // AdsManager
    static inline bool IsAdWtched = false;
    static inline bool IsAdNotAvailable = false;
    // SuspensionOffroadCar
    static inline bool ISWheelWidth = false;
    static inline bool ISWheelRadius = false;
    static inline bool IsSuspensionWidth = false;
    // pLAYui
    static inline std::int32_t WhichWeather = 0;

    static const std::map<std::string, bool*>& Named();
    // The shared integers (the weather of the drives), by name.
    static const std::map<std::string, std::int32_t*>& Integers();
    // Every shared flag, the weather choice, the rewarded-ad counters in
    // memory and the package-wide vehicle settings back to their values at
    // application start.
    static void Reset();
};

}  // namespace game
