#include "scenes/kit/stage_kit.hpp"

#include <utility>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "game/drive/SmoothFollowCamera.hpp"

namespace scenes {

using namespace engine;

Camera* MainCamera(const CameraShot& shot) {
    GameObject* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform().set_position(shot.position);
    if (shot.lookAt)
        go->transform().LookAt(*shot.lookAt, {0.0f, 1.0f, 0.0f});
    else
        go->transform().set_eulerAngles(shot.euler);
    auto* camera = go->AddComponent<Camera>();
    if (shot.fieldOfView) camera->fieldOfView = *shot.fieldOfView;
    if (shot.farClipPlane) camera->farClipPlane = *shot.farClipPlane;
    if (shot.background) {
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = *shot.background;
    } else {
        camera->clearFlags = CameraClearFlags::Skybox;
    }
    if (shot.listener) go->AddComponent<AudioListener>();
    return camera;
}

game::SmoothFollowCamera* DriveCamera(float farClipPlane) {
    // Where the drive's camera waits before the first frame; it flies in from here.
    Camera* camera = MainCamera({.position = {0.0f, 4.0f, -8.0f}, .farClipPlane = farClipPlane, .listener = true});
    auto* follow = camera->gameObject().AddComponent<game::SmoothFollowCamera>();
    // For anything but a vehicle; a vehicle is framed by its size.
    follow->offset = {0.0f, 3.0f, 6.0f};
    follow->distanceMultiplier = 0.06f;
    follow->distanceSnapTime = 0.4f;
    // Which vehicle drives is only known once the scene runs.
    follow->followActivePlayer = true;
    follow->frameVehicle = true;
    // A vehicle put somewhere new (the level's start, a recovery) is seen from behind at once.
    follow->snapDistance = 10.0f;
    follow->turnLead = 0.4f;
    follow->slopeReach = 12.0f;
    // Scenery, hurdles and the ground; not the vehicle itself, and never water.
    follow->obstacleLayers = ~LayerMask::GetMask("Vehicle", "Water", "UI", "IgnoreRaycast");
    return follow;
}

Light* Sun(const std::string& name, glm::vec3 euler, float intensity, glm::vec4 colour) {
    GameObject* go = GameObject::Create(name);
    go->transform().set_eulerAngles(euler);
    auto* light = go->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = intensity;
    light->color = colour;
    RenderSettings::Current().sun = light;
    return light;
}

std::shared_ptr<Material> DaySky(std::optional<float> cloudCover) {
    auto sky = RenderSettings::CreateSkyMaterial();
    if (cloudCover) sky->SetFloat("_CloudCover", *cloudCover);
    return sky;
}

std::shared_ptr<Material> RainSky() {
    auto sky = RenderSettings::CreateSkyMaterial();
    sky->SetFloat("_Rain", 1.0f);
    sky->SetFloat("_CloudCover", 0.95f);
    return sky;
}

void SetSky(std::shared_ptr<Material> sky, std::optional<glm::vec4> ambient) {
    RenderSettings& look = RenderSettings::Current();
    look.skybox = std::move(sky);
    if (ambient) look.ambientLight = *ambient;
}

void SetFog(float density, std::optional<glm::vec4> colour) {
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogDensity = density;
    if (colour) look.fogColor = *colour;
}

WeatherSkies MakeWeatherSkies(float dayCloudCover) {
    return {DaySky(dayCloudCover), RainSky(), {0.48f, 0.50f, 0.55f, 1.0f}, {0.20f, 0.22f, 0.28f, 1.0f}};
}

}  // namespace scenes
