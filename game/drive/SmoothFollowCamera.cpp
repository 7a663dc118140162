#include "game/drive/SmoothFollowCamera.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

namespace {

namespace Mathf = engine::Mathf;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Framing: the ground this far ahead of the vehicle is put this share of the
// half view above the middle of it, under the HUD's top row and well clear of
// the roof; the camera aims this far ahead of the vehicle.
constexpr float kFramedAhead = 45.0f;
constexpr float kFramedAboveMiddle = 0.28f;
constexpr float kAimAhead = 6.0f;

// A turn rate's twitches on rough ground are smoothed out of the lead over
// this long, and a bump's out of the slope.
constexpr float kLeadSmoothing = 0.25f;
constexpr float kSlopeSmoothing = 0.5f;
constexpr float kMaxGradient = 0.7f;
// Pulling in is quick: the soft cast has already started it before anything is in the way.
constexpr float kPullInTime = 0.08f;
// The early cast's room, in clearances.
constexpr float kSoftRoom = 2.0f;
// A pivot stops this short of what it would touch, so a cast from it starts clear.
constexpr float kStandOff = 0.05f;

}  // namespace

float SmoothFollowCamera::SmoothAngle(float current, float wanted, float& vel, float smoothTime, float deltaTime) {
    float d = wanted - current;
    d = Mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return Mathf::SmoothDamp(current, current + d, vel, smoothTime, Mathf::Infinity, deltaTime);
}

void SmoothFollowCamera::TakeActivePlayer() {
    if (auto* car = vehicle_physics::VehicleController::ActivePlayer(); car && car->body()) {
        target = &car->transform();
        targetRigidbody = car->body();
    }
}

void SmoothFollowCamera::LateUpdate() {
    if (followActivePlayer) TakeActivePlayer();
    engine::Transform* t = target.get();
    if (!t) return;
    float dt = engine::Time::deltaTime();

    bool snap = false;
    if (t != followed_) {
        followed_ = t;
        if (frameVehicle)
            if (auto* car = t->gameObject().GetComponent<vehicle_physics::VehicleController>())
                FrameVehicle(car->config());
        snap = snapDistance > 0.0f;
    } else if (snapDistance > 0.0f && glm::distance(t->position(), followedAt_) > snapDistance) {
        snap = true;
    }
    if (snap) {
        Snap();
        return;
    }
    followedAt_ = t->position();

    engine::Transform& self = transform();
    wantedHeight = t->position().y + offset.y;
    currentHeight = self.position().y + heightBias_;
    // The player's camera looks back past the vehicle while the Look back key is held.
    bool lookBack = followActivePlayer && PlayerSettings::KeyHeld(PlayerSettings::Id::KeyView);
    wantedRotationAngle = t->eulerAngles().y + TurnLead(dt) + (lookBack ? 180.0f : 0.0f);
    FollowSlope(dt);
    currentRotationAngle = self.eulerAngles().y + headingBias_;
    currentRotationAngle = SmoothAngle(currentRotationAngle, wantedRotationAngle, velocity.y, rotationSnapTime, dt);
    currentHeight += (wantedHeight - currentHeight) * Mathf::Clamp01(heightDamping * dt);

    wantedPosition = {t->position().x, currentHeight, t->position().z};
    float speed = targetRigidbody ? glm::length(targetRigidbody->velocity()) : 0.0f;
    usedDistance = SmoothAngle(usedDistance, offset.z + speed * distanceMultiplier, velocity.z, distanceSnapTime, dt);
    float h = currentRotationAngle * Mathf::Deg2Rad;
    wantedPosition.x += -usedDistance * std::sin(h);
    wantedPosition.z += -usedDistance * std::cos(h);
    Place(dt, false);
}

void SmoothFollowCamera::Snap() {
    engine::Transform* t = target.get();
    if (!t) return;
    followed_ = t;
    followedAt_ = t->position();
    lead_ = 0.0f;
    gradient_ = 0.0f;
    FollowSlope(1.0f);
    velocity = glm::vec3(0.0f);
    wantedHeight = currentHeight = t->position().y + offset.y;
    wantedRotationAngle = currentRotationAngle = t->eulerAngles().y;
    float speed = targetRigidbody ? glm::length(targetRigidbody->velocity()) : 0.0f;
    usedDistance = offset.z + speed * distanceMultiplier;
    float h = currentRotationAngle * Mathf::Deg2Rad;
    wantedPosition = {t->position().x - usedDistance * std::sin(h), currentHeight,
                      t->position().z - usedDistance * std::cos(h)};
    Place(0.0f, true);
}

float SmoothFollowCamera::TurnLead(float dt) {
    if (turnLead <= 0.0f || !targetRigidbody) return lead_ = 0.0f;
    // A positive turn about +y takes the heading from +z towards +x, as headings run.
    float rate = targetRigidbody->angularVelocity().y * Mathf::Rad2Deg;
    float wanted = Mathf::Clamp(rate * turnLead, -maxTurnLead, maxTurnLead);
    lead_ += (wanted - lead_) * Mathf::Clamp01(dt / kLeadSmoothing);
    return lead_;
}

void SmoothFollowCamera::FollowSlope(float dt) {
    if (slopeReach <= 0.0f) return;
    glm::vec3 f = target->forward();
    float flat = glm::length(glm::vec2(f.x, f.z));
    float g = flat > 1e-3f ? Mathf::Clamp(f.y / flat, -kMaxGradient, kMaxGradient) : 0.0f;
    gradient_ += (g - gradient_) * Mathf::Clamp01(dt / kSlopeSmoothing);
}

glm::vec3 SmoothFollowCamera::LookPoint() const {
    glm::vec3 p = target->position();
    float rise = slopeReach > 0.0f ? gradient_ * slopeReach : 0.0f;
    if (lookOffset.y == 0.0f && lookOffset.z == 0.0f && rise == 0.0f) return p;
    float h = target->eulerAngles().y * Mathf::Deg2Rad;
    return p + glm::vec3(std::sin(h) * lookOffset.z, lookOffset.y + rise, std::cos(h) * lookOffset.z);
}

bool SmoothFollowCamera::ClearShare(glm::vec3 pivot, glm::vec3 wanted, float& hard, float* soft) const {
    hard = 1.0f;
    if (soft) *soft = 1.0f;
    glm::vec3 line = wanted - pivot;
    float length = glm::length(line);
    if (length < 1e-3f) return true;
    glm::vec3 dir = line / length;
    auto share = [&](float radius) {
        auto hit = engine::Physics::SphereCast(pivot, radius, dir, length, obstacleLayers,
                                               engine::QueryTriggerInteraction::Ignore);
        return hit ? hit->distance / length : 1.0f;
    };
    // The wider sweep holds the narrower one: when it meets nothing, neither
    // does the narrow one, and one cast a frame does (the usual open road).
    float wide = soft ? share(kSoftRoom * clearance) : 0.0f;
    if (soft && wide >= 1.0f) return true;
    hard = share(clearance);
    if (hard <= 0.0f) return false;
    if (soft) *soft = std::min(hard, wide);
    return true;
}

void SmoothFollowCamera::Place(float dt, bool snapped) {
    engine::Transform& self = transform();
    glm::vec3 at = wantedPosition;
    if (obstacleLayers != 0) {
        glm::vec3 body = target->position();
        glm::vec3 back = wantedPosition - body;
        back.y = 0.0f;
        float flat = glm::length(back);
        glm::vec3 behind = flat > 1e-3f ? back * (std::min(pivotBack, flat) / flat) : back;
        // A pivot already inside something (under a tree's crown) cannot be
        // got out of by pulling in: the line from lower down, then; and
        // failing that, level with the target, the camera keeps its place.
        glm::vec3 pivot = body;
        float hard = 1.0f, soft = 1.0f;
        bool clear = false;
        std::optional<glm::vec3> refuge;  // the highest clear point over the vehicle's middle
        for (float share : {1.0f, 0.5f, 0.0f}) {
            // Over the vehicle's middle, then back towards the camera as far as is clear.
            glm::vec3 over = body + kUp * (share * pivotHeight);
            float reach = 1.0f;
            if (!ClearShare(over, over + behind, reach)) continue;
            if (!refuge) refuge = over;
            float back = glm::length(behind);
            pivot = over + (back > 1e-3f ? behind * (std::max(reach * back - kStandOff, 0.0f) / back) : behind);
            if ((clear = ClearShare(pivot, wantedPosition, hard, &soft))) break;
        }
        // Boxed in: over the vehicle if anywhere there is clear, else where it would be.
        if (!clear) {
            pivot = refuge.value_or(wantedPosition);
            hard = soft = refuge ? 0.0f : 1.0f;
        }
        if (snapped) {
            pull_ = soft;
            pullVelocity_ = 0.0f;
        } else {
            pull_ = Mathf::SmoothDamp(pull_, soft, pullVelocity_, soft < pull_ ? kPullInTime : pullOutTime,
                                      Mathf::Infinity, dt);
        }
        pull_ = Mathf::Clamp(pull_, 0.0f, hard);
        at = pivot + (wantedPosition - pivot) * pull_;
        // The line from the vehicle itself to the camera stays clear too:
        // it leaves the pivot's line where the ground rises behind a dip.
        for (int i = 0; i < 3; ++i) {
            glm::vec3 back = at - body;
            float length = glm::length(back);
            auto hit = length > 1e-3f ? engine::Physics::Raycast(body, back, length, obstacleLayers,
                                                                 engine::QueryTriggerInteraction::Ignore)
                                      : std::nullopt;
            if (!hit) break;
            pull_ *= 0.9f * hit->distance / length;
            at = pivot + (wantedPosition - pivot) * pull_;
        }
    }
    self.set_position(at);
    self.LookAt(LookPoint());
    heightBias_ = currentHeight - at.y;
    headingBias_ = Mathf::DeltaAngle(self.eulerAngles().y, currentRotationAngle);
}

void SmoothFollowCamera::FrameVehicle(const vehicle_physics::VehicleConfig& c) {
    const float roof = 0.5f * c.chassisSize.y + c.cabinSize.y;  // the cabin's top above the body's centre
    const float length = c.chassisSize.z;
    const float distance = 3.0f + 1.4f * length;
    const float height = roof + 1.5f + 0.12f * distance;
    const auto* camera = gameObject().GetComponent<engine::Camera>();
    const float halfView = 0.5f * (camera ? camera->fieldOfView : 60.0f) * Mathf::Deg2Rad;
    const float aboveGround = height + c.RestHeight();
    const float pitch = std::atan(aboveGround / (distance + kFramedAhead)) +
                        std::atan(kFramedAboveMiddle * std::tan(halfView));
    offset = {0.0f, height, distance};
    lookOffset = {0.0f, height - std::tan(pitch) * (distance + kAimAhead), kAimAhead};
    // Pulled right in, it looks over the tailgate.
    pivotHeight = roof + 0.25f;
    pivotBack = 0.5f * length + 0.5f;
}

}  // namespace game
