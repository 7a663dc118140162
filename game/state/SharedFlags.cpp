/*
 * Hands out the set of shared values a world holds, and finds single ones by name. The name tables
 * hold functions rather than references, so one table, built at its first use, serves every world.
 * The caller passes a world to the function it finds and gets a reference it can both read and
 * write.
 */
#include "game/state/SharedFlags.hpp"

#include "engine/core/world.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {

SharedFlags::Values& SharedFlags::Current() { return engine::CurrentState<Values>(); }

SharedFlags::Values& SharedFlags::Of(engine::World& world) { return world.State<Values>(); }

namespace {

using vehicle_physics::VehicleSettings;

// The member is a template argument, so each instance is a plain function with nothing captured,
// which a FlagIn pointer can hold.
template <bool SharedFlags::Values::*flag>
bool& Flag(engine::World& w) {
    return SharedFlags::Of(w).*flag;
}

template <bool VehicleSettings::*flag>
bool& Switch(engine::World& w) {
    return VehicleSettings::Of(w).*flag;
}

}  // namespace

const std::map<std::string, SharedFlags::FlagIn>& SharedFlags::Named() {
    static const std::map<std::string, FlagIn> flags = {
        {"IsHome", Flag<&Values::IsHome>},
        {"IsClick", Flag<&Values::IsClick>},
        {"IsAD", Flag<&Values::IsAD>},
        {"IsGraphicOptimize", Flag<&Values::IsGraphicOptimize>},
        {"IsWatchAd1", Flag<&Values::IsWatchAd1>},
        {"IsWatchAd2", Flag<&Values::IsWatchAd2>},
        {"IsWatchAd3", Flag<&Values::IsWatchAd3>},
        {"IsWatchAd4", Flag<&Values::IsWatchAd4>},
        {"IsAdWtched", Flag<&Values::IsAdWtched>},
        {"IsAdNotAvailable", Flag<&Values::IsAdNotAvailable>},
        {"ISWheelWidth", Flag<&Values::ISWheelWidth>},
        {"ISWheelRadius", Flag<&Values::ISWheelRadius>},
        {"IsSuspensionWidth", Flag<&Values::IsSuspensionWidth>},
        // The vehicle package's switches for slow phones, which the menu sets for every vehicle.
        {"useNoParticleEffects", Switch<&VehicleSettings::useNoParticleEffects>},
        {"useNoSkidMarks", Switch<&VehicleSettings::useNoSkidMarks>},
        {"useSharedAudioSources", Switch<&VehicleSettings::useSharedAudioSources>},
    };
    return flags;
}

const std::map<std::string, SharedFlags::IntegerIn>& SharedFlags::Integers() {
    // A lambda without captures converts to the function pointer. The return type is spelled out
    // because a deduced one would drop the reference.
    static const std::map<std::string, IntegerIn> ints = {
        {"WhichWeather", [](engine::World& w) -> std::int32_t& { return Of(w).WhichWeather; }},
    };
    return ints;
}

}  // namespace game
