#pragma once
#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "game/drive/VirtualCamera.hpp"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

// Follows a target from behind: turns with its heading after a short lag,
// follows its height with damping, and pulls back further the faster its
// body moves. The camera's own height and heading are read back every frame,
// so anything else that moves the camera is blended in.
class SmoothFollowCamera : public VirtualCamera {
public:
    engine::Ref<engine::Transform> target;
    glm::vec3 offset{0.0f};  // y: height above the target; z: distance behind it
    float heightDamping = 2.0f;
    engine::Ref<engine::Rigidbody> targetRigidbody;
    float rotationSnapTime = 0.3f;
    float distanceSnapTime = 0.0f;
    float distanceMultiplier = 0.0f;  // extra metres per metre per second of speed
    float usedDistance = 0.0f;
    float wantedRotationAngle = 0.0f;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentHeight = 0.0f;
    glm::vec3 wantedPosition{0.0f};
    glm::vec3 velocity{0.0f};  // y: the heading's smoothing, z: the distance's
    // Take the target and its body from the active player vehicle each frame:
    // which of the play scene's vehicles drives is only known once it starts.
    bool followActivePlayer = false;

    void Start() override {}
    void Update() override { VirtualCamera::Update(); }
    void LateUpdate() override;

    // current moved towards wanted the short way round a 360 circle.
    static float SmoothAngle(float current, float wanted, float& velocity, float smoothTime, float deltaTime);
};

}  // namespace game
