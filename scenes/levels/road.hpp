#pragma once
// The spline road of mode 3 levels: a banked deck through the control points.
#include <vector>

#include <glm/glm.hpp>

#include "scenes/levels/level_file.hpp"

namespace engine {
class GameObject;
}

namespace scenes {

struct RoadSample {
    glm::vec3 centre;
    glm::vec3 side;  // unit, to the right, tilted by the bank
    glm::vec3 up;    // unit, the deck's normal
    float halfWidth = 0.0f;  // of the deck here
    float along = 0.0f;      // metres from the road's start
};

// Points along the road's centre line (a Catmull-Rom curve through the control
// points) every `spacing` metres or so, with the deck's frame at each.
std::vector<RoadSample> SampleRoad(const LevelRoad& road, float spacing = 2.0f);

// The deck "Road" (layer "Ground", a mesh collider with texture coordinates)
// with low kerbs along both edges, under `parent`; nothing over its gaps.
engine::GameObject* BuildRoad(const LevelRoad& road, engine::GameObject* parent);

}  // namespace scenes
