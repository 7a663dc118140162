/*
 * Assembles the camera object of a drive: a skybox camera that also carries the listener, and a
 * follow component that is returned so the caller can tune it further.
 */
#include "scenes/stage_kit.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "game/drive/SmoothFollowCamera.hpp"

namespace scenes {

using namespace engine;

game::SmoothFollowCamera* DriveCamera(float farClipPlane) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->farClipPlane = farClipPlane;
    cam->AddComponent<AudioListener>();
    // No vehicle is passed in, so the camera gets a fixed place to start from, 4 up and 8 back
    // from the origin.
    cam->transform().set_position({0.0f, 4.0f, -8.0f});
    auto* follow = cam->AddComponent<game::SmoothFollowCamera>();
    follow->offset = {0.0f, 3.0f, 6.0f};
    follow->distanceMultiplier = 0.06f;
    follow->distanceSnapTime = 0.4f;
    // Which vehicle drives is only known once the scene runs.
    follow->followActivePlayer = true;
    return follow;
}

}  // namespace scenes
