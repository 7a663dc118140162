/*
 * Looks a weather value up in a small table and writes its row into the scene and the shared
 * render settings. A scene may come without a sun, rain or headlights, and those steps are then
 * skipped, while ground wetness, ambient light and skybox are set for each known value.
 */
#include "game/state/Weather.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/render/light.hpp"
#include "engine/render/render_settings.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace game {

namespace {

constexpr WeatherLook kLooks[] = {
    {0, 1.0f, false, false, false},       // day
    {1, 0.4f, true, true, true},          // rain, under a dark sky
    {2, 0.2f, true, false, std::nullopt}, // night
};

}  // namespace

std::span<const WeatherLook> WeatherLooks() { return kLooks; }

const WeatherLook* FindWeather(std::int32_t value) {
    auto it = std::find_if(std::begin(kLooks), std::end(kLooks), [value](const WeatherLook& l) { return l.value == value; });
    return it == std::end(kLooks) ? nullptr : &*it;
}

void ApplyWeather(std::int32_t value, const WeatherScene& scene) {
    const WeatherLook* look = FindWeather(value);
    if (!look) return;
    if (look->rain && scene.rain) scene.rain->SetActive(true);
    // Rain wets the ground the vehicles drive on too.
    vehicle_physics::SetGroundWet(look->rain);
    if (scene.sun) scene.sun->intensity = look->sunIntensity;
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    settings.ambientLight = look->night ? scene.nightColor : scene.dayColor;
    settings.skybox = look->night ? scene.skyNight : scene.skyDay;
    // This tests whether the row has a setting, not whether it is on: day's false still enters and
    // switches the lights off, while night's empty one skips the loop.
    if (look->headlights && scene.headlights)
        for (const auto& light : *scene.headlights) engine::SetActive(light, *look->headlights);
}

}  // namespace game
