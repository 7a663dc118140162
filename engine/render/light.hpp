#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light along its object's +z (directional and spot) or from its position
// (point and spot). The renderer takes up to kMaxLights at once: the
// directional ones first, then those nearest the camera. A world lists its
// lights in World::Instances<Light>().
class Light final : public Component {
public:
    static constexpr int kMaxLights = 16;

    LightType type = LightType::Directional;
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;           // point and spot: no light beyond it
    float spotAngle = 30.0f;       // full cone, degrees
    float innerSpotAngle = 20.0f;  // full strength inside this cone


private:
    void Attached() override;
};

}  // namespace engine
