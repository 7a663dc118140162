/*
 * Maps names to the addresses of static variables owned by the menu, ad, drive and vehicle
 * classes, so a caller that has only a name can read or write the variable itself. Reset clears
 * the flags through that table and handles the other shared values one by one.
 */
#include "game/state/SharedFlags.hpp"

#include "game/ads/AdsManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/menus/SoundManager.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/menus/mainUi.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

// The map is built on the first call and shared afterwards. It holds pointers to static members,
// so they stay valid across scene loads, and a flag listed here is also cleared by Reset.
const std::map<std::string, bool*>& SharedFlags::Named() {
    static const std::map<std::string, bool*> flags = {
        {"IsHome", &SoundManager::IsHome},
        {"IsClick", &carSelectionHandler::IsClick},
        {"IsAD", &carSelectionHandler::IsAD},
        {"IsGraphicOptimize", &mainUi::IsGraphicOptimize},
        {"IsWatchAd1", &mainUi::IsWatchAd1},
        {"IsWatchAd2", &mainUi::IsWatchAd2},
        {"IsWatchAd3", &mainUi::IsWatchAd3},
        {"IsWatchAd4", &mainUi::IsWatchAd4},
        {"IsAdWtched", &AdsManager::IsAdWtched},
        {"IsAdNotAvailable", &AdsManager::IsAdNotAvailable},
        {"ISWheelWidth", &SuspensionOffroadCar::ISWheelWidth},
        {"ISWheelRadius", &SuspensionOffroadCar::ISWheelRadius},
        {"IsSuspensionWidth", &SuspensionOffroadCar::IsSuspensionWidth},
        // The vehicle package's switches for slow phones, which the menu sets for every vehicle.
        {"useNoParticleEffects", &vehicle_physics::VehicleSettings::useNoParticleEffects},
        {"useNoSkidMarks", &vehicle_physics::VehicleSettings::useNoSkidMarks},
        {"useSharedAudioSources", &vehicle_physics::VehicleSettings::useSharedAudioSources},
    };
    return flags;
}

const std::map<std::string, std::int32_t*>& SharedFlags::Integers() {
    static const std::map<std::string, std::int32_t*> ints = {
        {"WhichWeather", &pLAYui::WhichWeather},
    };
    return ints;
}

void SharedFlags::Reset() {
    for (auto& [name, flag] : Named()) *flag = false;
    // Integers() is not walked here, so an integer added to that table needs its own line in this
    // method.
    pLAYui::WhichWeather = 0;
    mainUi::TotalWatchAd1 = mainUi::TotalWatchAd2 = mainUi::TotalWatchAd3 = mainUi::TotalWatchAd4 = 0;
    // Runs after the loop, which also wrote false to the package's three switches, so whatever the
    // package sets here has the last word.
    vehicle_physics::VehicleSettings::Reset();
}

}  // namespace game
