/*
 * Turns a camera's lens settings, viewport and object pose into matrices, and uses them to carry
 * points between world, viewport and screen. The forward conversions multiply by projection and
 * view and divide by w; the way back inverts the same product, so the two directions agree. Target
 * sizes are read afresh on each call, so a resized screen or a swapped target texture shows up at
 * once.
 */
#include "engine/render/camera.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/screen.hpp"

namespace engine {
void Camera::Attached() { gameObject().world().Instances<Camera>().Add(this); }

glm::vec2 Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return glm::vec2(Screen::size(gameObject().world()));
}

// Rounded to the nearest pixel and held to at least 1, so aspect() never divides by zero: half of
// a 1281 pixel target gives 641.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(TargetSize().x * rect.z + 0.5f)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(TargetSize().y * rect.w + 0.5f)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, whatever the fields hold; equal planes would
    // divide by zero in the matrix.
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // GL eye space looks down -z; ours looks down +z with +x on the right, so
    // the view flips z (a mirror, which is why front faces reach the screen clockwise).
    glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // A point 10 units ahead has z = +10 after the inverse pose and -10 after the flip, which is
    // what the glm projections expect.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    // Depth comes from the pose, not from clip space, so it is in world units and negative behind
    // the camera. There x and y come out mirrored in perspective, so look at z before using them.
    float z = glm::dot(world - transform().position(), transform().forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec2 size = TargetSize();
    return {rect.x * size.x + v.x * pixelWidth(), rect.y * size.y + v.y * pixelHeight(), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    Ray r = ScreenPointToRay(glm::vec2(screen));
    // Along the ray until `screen.z` in front of the camera, not along the ray's own length.
    float along = glm::dot(r.direction, transform().forward());
    glm::vec3 start = r.origin;
    float startDepth = glm::dot(start - transform().position(), transform().forward());
    // With a start depth of 0.3, a wanted depth of 10 and along = 0.8, t is 9.7 / 0.8 = 12.125.
    float t = std::abs(along) > 1e-6f ? (screen.z - startDepth) / along : 0.0f;
    return start + r.direction * t;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    glm::vec2 size = TargetSize();
    glm::vec2 ndc((screen.x - rect.x * size.x) / pixelWidth() * 2.0f - 1.0f,
                  (screen.y - rect.y * size.y) / pixelHeight() * 2.0f - 1.0f);
    glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Unprojects the pixel on the near and the far plane. The ray therefore starts on the near
    // plane, not at the camera, and orthographic views get parallel rays.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 nearP = glm::vec3(a) / a.w, farP = glm::vec3(b) / b.w;
    return {nearP, glm::normalize(farP - nearP)};
}

void Camera::SortByDepth(std::vector<Camera*>& cameras) {
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

Camera* Camera::main() {
    std::vector<Camera*> all = Instances<Camera>().Active();
    // Sorted before the search, so of several tagged cameras the one with the lowest depth wins.
    SortByDepth(all);
    for (Camera* c : all)
        if (c->gameObject().tag() == "MainCamera") return c;
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
