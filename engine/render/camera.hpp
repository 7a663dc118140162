#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Draws the world as seen from its object, looking along the object's +z
// with +y up. Screen points are in pixels of its target with the origin at
// the bottom-left; the z of a screen point is the distance in front of the
// camera in world units.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;                            // lower draws first
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};        // viewport, fractions of the target
    unsigned cullingMask = ~0u;                    // bit per object layer
    std::shared_ptr<RenderTexture> targetTexture;  // nullptr: the screen

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;  // x, y in 0..1 over the viewport
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;   // z: distance in front
    Ray ScreenPointToRay(glm::vec2 screen) const;

    // The current world's enabled camera tagged "MainCamera", else its first
    // enabled one by depth. A world lists its cameras in World::Instances<Camera>().
    static Camera* main();
    // Into the order cameras draw in: by depth, the order given on ties.
    static void SortByDepth(std::vector<Camera*>& cameras);

private:
    void Attached() override;
    glm::vec2 TargetSize() const;
};

}  // namespace engine
