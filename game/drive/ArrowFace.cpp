#include "game/drive/ArrowFace.hpp"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"

namespace game {

namespace {
glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }
}  // namespace

float ArrowFace::BearingFromView(const engine::Transform& arrow, const engine::Transform& view) {
    glm::vec2 way = Flat(arrow.forward()), ahead = Flat(view.forward()), right = Flat(view.right());
    if (glm::length(way) < 1e-4f || glm::length(ahead) < 1e-4f) return 0.0f;
    return glm::degrees(std::atan2(glm::dot(way, right), glm::dot(way, ahead)));
}

void ArrowFace::LateUpdate() {
    engine::Transform* cam = view.get();
    engine::Transform* arrow = transform().parent();
    if (!cam || !arrow) return;
    float bearing = BearingFromView(*arrow, *cam);
    // Nose up by the tilt (a turn about the view's right axis), then round in that plane.
    transform().set_rotation(cam->rotation() * engine::AngleAxis(-tilt, {1.0f, 0.0f, 0.0f}) *
                             engine::AngleAxis(bearing, {0.0f, 1.0f, 0.0f}));
}

}  // namespace game
