#pragma once
#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "game/drive/VirtualCamera.hpp"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace vehicle_physics {
struct VehicleConfig;
}

namespace game {

// Follows a target from behind: turns with its heading after a short lag,
// follows its height with damping, and pulls back further the faster its
// body moves. The camera's own height and heading are read back every frame,
// so anything else that moves the camera is blended in.
//
// The drive adds to that (each off at its default): framing taken from the
// size of the vehicle followed, a view aimed ahead of the target and into
// its turns, a snap behind a new or moved target, and a pull towards the
// target whenever scenery would come between them.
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
    // The player's camera turns to look back while the Look back key is held.
    bool followActivePlayer = false;

    // Where the camera looks: this far above the target (y) and ahead of it
    // along its heading (z) rather than at the target itself; x is not read.
    glm::vec3 lookOffset{0.0f};
    // The aim rises and falls with the slope the target is on: by its
    // gradient times this many metres, so a climb ahead stays in view.
    float slopeReach = 0.0f;
    // The heading leads the target's turn by its turn rate times this many
    // seconds (at most maxTurnLead degrees), so the view opens into a bend
    // instead of trailing it.
    float turnLead = 0.0f;
    float maxTurnLead = 20.0f;
    // Sets offset, lookOffset and the pivot from the size of each vehicle it
    // takes as its target (FrameVehicle).
    bool frameVehicle = false;
    // Snaps behind a new target, or one that moved further than this in one
    // frame (a reset, a new start); 0: never.
    float snapDistance = 0.0f;
    // Solid colliders on these layers are kept out from between the target
    // and the camera: the camera is pulled in along the line from a pivot
    // `pivotHeight` above the target and `pivotBack` behind it, keeping
    // `clearance` from them. Triggers never count. 0: nothing is.
    int obstacleLayers = 0;
    float clearance = 0.45f;
    float pivotHeight = 1.0f;
    float pivotBack = 0.0f;
    // Seconds to ease back out once the way is clear again.
    float pullOutTime = 0.6f;

    void Start() override {}
    void Update() override { VirtualCamera::Update(); }
    void LateUpdate() override;

    // Behind the target at once, at the settled height and distance.
    void Snap();
    // The framing for a vehicle of this size: the road from 30 m ahead of
    // it shows above its roof, in the view's upper middle, and it stands in
    // the lower half of the view.
    void FrameVehicle(const vehicle_physics::VehicleConfig& config);
    // How far along the line from the pivot to the unobstructed place the
    // camera stands, 0..1 (1: nothing in the way).
    float pulledTo() const { return pull_; }

    // current moved towards wanted the short way round a 360 circle.
    static float SmoothAngle(float current, float wanted, float& velocity, float smoothTime, float deltaTime);

private:
    void TakeActivePlayer();
    float TurnLead(float dt);
    void FollowSlope(float dt);
    glm::vec3 LookPoint() const;
    // The share of the line from pivot to wanted that is clear: hard, with
    // `clearance` kept; soft (when asked for), with more room, to start
    // pulling in early. False when the pivot itself is inside something.
    bool ClearShare(glm::vec3 pivot, glm::vec3 wanted, float& hard, float* soft = nullptr) const;
    void Place(float dt, bool snapped);

    engine::Transform* followed_ = nullptr;  // the target seen last frame
    glm::vec3 followedAt_{0.0f};
    float lead_ = 0.0f;         // degrees the heading leads the target's
    float gradient_ = 0.0f;     // of the target's heading, smoothed
    float pull_ = 1.0f;         // see pulledTo
    float pullVelocity_ = 0.0f;
    // What the camera's own pose leaves out of the follow's state: its height
    // above where it stands when pulled in, and its heading beside where it
    // looks when aimed ahead. Added back when the pose is read back.
    float heightBias_ = 0.0f;
    float headingBias_ = 0.0f;
};

}  // namespace game
