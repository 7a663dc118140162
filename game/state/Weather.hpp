#pragma once
// What each weather value (the shared WhichWeather) sets in a scene. The menu
// and the drive apply the same rows, each to its own scene's sun, skies,
// ambient colours and rain; the fog follows the sky's horizon by itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class Light;
class Material;
}  // namespace engine

namespace game {

struct WeatherLook {
    std::int32_t value;
    float sunIntensity;
    bool night;  // the scene's night ambient colour and sky, else its day ones
    bool rain;   // switches the rain on; nothing switches it off (it is authored off)
    // The menu's headlight objects on or off; unset: left as they are.
    std::optional<bool> headlights;
};

// 0 day, 1 rain; 2, night, has its look but the menu never draws it.
std::span<const WeatherLook> WeatherLooks();
// The row of value, or nullptr: an unknown value changes nothing.
const WeatherLook* FindWeather(std::int32_t value);

// A scene's weather fields (the editor's values of mainUi or pLAYui).
struct WeatherScene {
    engine::Light* sun = nullptr;
    glm::vec4 dayColor{1.0f};
    glm::vec4 nightColor{1.0f};
    std::shared_ptr<engine::Material> skyDay;
    std::shared_ptr<engine::Material> skyNight;
    engine::GameObject* rain = nullptr;
    // The headlights the weather switches: the menu's; the drive leaves its own to the player.
    const std::vector<engine::Ref<engine::GameObject>>* headlights = nullptr;
};

// Sets the look of weather value in the scene.
void ApplyWeather(std::int32_t value, const WeatherScene& scene);

}  // namespace game
