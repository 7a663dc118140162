#include "game/state/SharedFlags.hpp"

#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

const std::map<std::string, bool*>& SharedFlags::Named() {
    static const std::map<std::string, bool*> flags = {
        {"IsHome", &IsHome},
        {"IsClick", &IsClick},
        {"IsAD", &IsAD},
        {"IsGraphicOptimize", &IsGraphicOptimize},
        {"IsWatchAd1", &IsWatchAd1},
        {"IsWatchAd2", &IsWatchAd2},
        {"IsWatchAd3", &IsWatchAd3},
        {"IsWatchAd4", &IsWatchAd4},
        {"IsAdWtched", &IsAdWtched},
        {"IsAdNotAvailable", &IsAdNotAvailable},
        {"ISWheelWidth", &ISWheelWidth},
        {"ISWheelRadius", &ISWheelRadius},
        {"IsSuspensionWidth", &IsSuspensionWidth},
        // The vehicle package's switches for slow phones, which the menu sets for every vehicle.
        {"useNoParticleEffects", &vehicle_physics::VehicleSettings::useNoParticleEffects},
        {"useNoSkidMarks", &vehicle_physics::VehicleSettings::useNoSkidMarks},
        {"useSharedAudioSources", &vehicle_physics::VehicleSettings::useSharedAudioSources},
    };
    return flags;
}

const std::map<std::string, std::int32_t*>& SharedFlags::Integers() {
    static const std::map<std::string, std::int32_t*> ints = {
        {"WhichWeather", &WhichWeather},
    };
    return ints;
}

void SharedFlags::Reset() {
    for (auto& [name, flag] : Named()) *flag = false;
    WhichWeather = 0;
    TotalWatchAd1 = TotalWatchAd2 = TotalWatchAd3 = TotalWatchAd4 = 0;
    vehicle_physics::VehicleSettings::Reset();
}

}  // namespace game
