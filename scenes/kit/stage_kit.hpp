#pragma once
// The stage a scene is seen on: its main camera, its sun, the day and rain
// skies with the ambient light under them, and the fog. Every scene builder
// sets its stage with these, so a look is made one way wherever it is used.
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Light;
class Material;
}  // namespace engine

namespace game {
class SmoothFollowCamera;
}

namespace scenes {

// Where the main camera stands and what it sees. Unset values keep the
// engine's own.
struct CameraShot {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    std::optional<glm::vec3> lookAt{};  // turned to look at this point (world up) instead of euler
    std::optional<float> fieldOfView{};
    std::optional<float> farClipPlane{};
    std::optional<glm::vec4> background{};  // cleared to this colour instead of the sky
    bool listener = false;                // carries the audio listener
};

// The scene's camera, "Main Camera", tagged MainCamera.
engine::Camera* MainCamera(const CameraShot& shot = {});

// The main camera of a drive, with the audio listener, behind and above the
// active player vehicle as the drive follows it; the tools that drive a
// vehicle use it too, so they show what the player sees. farClipPlane: how far
// it sees, metres.
game::SmoothFollowCamera* DriveCamera(float farClipPlane);

// The warm sunlight of the menu and the drive.
inline constexpr glm::vec4 kWarmSun{1.0f, 0.96f, 0.88f, 1.0f};

// The scene's sun: a directional light shining along the angles (degrees),
// the one the sky and the shadows take.
engine::Light* Sun(const std::string& name, glm::vec3 euler, float intensity = 1.0f, glm::vec4 colour = glm::vec4(1.0f));

// The procedural sky by day; cloudCover 0..1, unset: the sky's own.
std::shared_ptr<engine::Material> DaySky(std::optional<float> cloudCover = {});
// The procedural sky overcast and raining.
std::shared_ptr<engine::Material> RainSky();
// Makes sky the scene's sky and, when given, ambient the light under it.
void SetSky(std::shared_ptr<engine::Material> sky, std::optional<glm::vec4> ambient = {});
// Exponential-squared fog, density per metre. Under the procedural sky it
// takes the sky's horizon; colour is for a scene without one.
void SetFog(float density, std::optional<glm::vec4> colour = {});

// The day and rain looks the weather picks between, as the menu and the
// drive give them to their weather fields.
struct WeatherSkies {
    std::shared_ptr<engine::Material> day;
    std::shared_ptr<engine::Material> rain;
    glm::vec4 dayAmbient{1.0f};
    glm::vec4 rainAmbient{1.0f};
};
WeatherSkies MakeWeatherSkies(float dayCloudCover);

}  // namespace scenes
