/*
 * Each frame this moves the parent arrow onto the line of sight above the followed vehicle, then
 * turns its own object to show the parent's heading on a tilted plane. Place changes only the
 * parent's position, so the heading read afterwards is still the one it was given.
 */
#include "game/drive/ArrowFace.hpp"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/mathf.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace game {

namespace {
glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }
}  // namespace

float ArrowFace::BearingFromView(const engine::Transform& arrow, const engine::Transform& view) {
    glm::vec2 way = Flat(arrow.forward()), ahead = Flat(view.forward()), right = Flat(view.right());
    // A direction pointing straight up or down has almost no ground part, and an angle taken from
    // it would be noise.
    if (glm::length(way) < 1e-4f || glm::length(ahead) < 1e-4f) return 0.0f;
    // Sideways part first, forward part second: an arrow along the view's right gives 90, one
    // pointing backwards 180.
    return glm::degrees(std::atan2(glm::dot(way, right), glm::dot(way, ahead)));
}

void ArrowFace::Place(engine::Transform& arrow, const engine::Transform& cam) {
    SmoothFollowCamera* camera = follow.get();
    engine::Transform* target = camera ? camera->target.get() : nullptr;
    if (!target) return;
    float roof = 1.3f;  // above the body's centre: a car's, until the vehicle says
    if (auto* car = target->gameObject().GetComponent<vehicle_physics::VehicleController>())
        roof = 0.5f * car->config().chassisSize.y + car->config().cabinSize.y;
    glm::vec3 sight = target->position() + target->up() * (roof + overRoof) - cam.position();
    if (glm::length(sight) < 1e-3f) return;
    // Normalising fixes the arrow's distance from the camera however far away the vehicle is, so
    // its size on screen stays steady.
    arrow.set_position(cam.position() + glm::normalize(sight) * distance);
}

void ArrowFace::LateUpdate() {
    engine::Transform* cam = view.get();
    engine::Transform* arrow = transform().parent();
    if (!cam || !arrow) return;
    Place(*arrow, *cam);
    float bearing = BearingFromView(*arrow, *cam);
    // Nose up by the tilt (a turn about the view's right axis), then round in that plane.
    transform().set_rotation(cam->rotation() * engine::AngleAxis(-tilt, {1.0f, 0.0f, 0.0f}) *
                             engine::AngleAxis(bearing, {0.0f, 1.0f, 0.0f}));
}

}  // namespace game
