/*
 * Places the camera behind its target in LateUpdate, after the frame's Update calls: heading,
 * height and distance are smoothed first, then combined into a position. The smoothing speeds
 * persist in velocity between frames.
 */
#include "game/drive/SmoothFollowCamera.hpp"

#include <cmath>

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

float SmoothFollowCamera::SmoothAngle(float current, float wanted, float& vel, float smoothTime, float deltaTime) {
    float d = wanted - current;
    // Wraps the difference into one turn, then takes the shorter side: from 350 to 10, -340
    // becomes 20 and the goal 370; from 10 to 350, 340 becomes -20.
    d = engine::Mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return engine::Mathf::SmoothDamp(current, current + d, vel, smoothTime, engine::Mathf::Infinity, deltaTime);
}

void SmoothFollowCamera::LateUpdate() {
    if (followActivePlayer)
        if (auto* car = vehicle_physics::VehicleController::ActivePlayer(); car && car->body()) {
            target = &car->transform();
            targetRigidbody = car->body();
        }
    engine::Transform* t = target.get();
    if (!t) return;
    float dt = engine::Time::deltaTime();
    engine::Transform& self = transform();

    wantedHeight = t->position().y + offset.y;
    currentHeight = self.position().y;
    wantedRotationAngle = t->eulerAngles().y;
    currentRotationAngle = self.eulerAngles().y;
    currentRotationAngle = SmoothAngle(currentRotationAngle, wantedRotationAngle, velocity.y, rotationSnapTime, dt);
    // The clamp stops a long frame from overshooting: at damping 2, a 0.6 s frame gives 1.2, held
    // to 1.
    currentHeight += (wantedHeight - currentHeight) * engine::Mathf::Clamp01(heightDamping * dt);

    wantedPosition = {t->position().x, currentHeight, t->position().z};
    float speed = targetRigidbody ? glm::length(targetRigidbody->velocity()) : 0.0f;
    usedDistance = SmoothAngle(usedDistance, offset.z + speed * distanceMultiplier, velocity.z, distanceSnapTime, dt);
    float h = currentRotationAngle * engine::Mathf::Deg2Rad;
    // Heading 0 puts the camera at -z from the target, heading 90 at -x.
    wantedPosition.x += -usedDistance * std::sin(h);
    wantedPosition.z += -usedDistance * std::cos(h);

    self.set_position(wantedPosition);
    self.LookAt(t->position());
}

}  // namespace game
