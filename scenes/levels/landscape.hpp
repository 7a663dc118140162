#pragma once
// The shape of the shared landscape, for the level builder and the tests.
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Material;
class Texture;
}  // namespace engine

namespace scenes {

inline constexpr int kLandscapeGrid = 257;         // height samples a side
inline constexpr float kLandscapeSize = 900.0f;    // metres a side
inline constexpr glm::vec2 kLandscapeOrigin{-450.0f, -450.0f};  // world x, z of the grid's corner
inline constexpr glm::vec2 kFell{130.0f, 150.0f};  // the snow-topped fell
inline constexpr float kFellHeight = 40.0f;
inline constexpr glm::vec2 kStuntGround{-60.0f, -230.0f};  // flat ground for built obstacles
inline constexpr glm::vec2 kLake{-160.0f, 40.0f};
inline constexpr float kLakeRadius = 60.0f;
inline constexpr float kLakeDepth = 5.0f;
inline constexpr float kLakeLevel = -0.8f;
// The river from the lake's west shore into the mountains, deep but for one ford.
inline constexpr glm::vec2 kRiverFrom{-215.0f, 40.0f};
inline constexpr glm::vec2 kRiverTo{-350.0f, 80.0f};
inline constexpr float kRiverWidth = 16.0f;
inline constexpr float kRiverDepth = 2.4f;
inline constexpr glm::vec2 kFord{-282.5f, 60.0f};  // on the river's line, half way
// A snowy ridge in the north-west with a pass over its middle.
inline constexpr glm::vec2 kRidgeFrom{-340.0f, 160.0f};
inline constexpr glm::vec2 kRidgeTo{-160.0f, 340.0f};
inline constexpr glm::vec2 kPass{-250.0f, 250.0f};
inline constexpr float kPassHeight = 30.0f;
// Woodland in the east, with tracks through it, and mud flats in the south-west.
inline constexpr glm::vec2 kForest{250.0f, -110.0f};
inline constexpr float kForestRadius = 85.0f;
inline constexpr glm::vec2 kMudFlats{-270.0f, -225.0f};
inline constexpr float kMudFlatsRadius = 60.0f;

// World x, z of grid point (x, z).
glm::vec2 GridPoint(int x, int z);

// The ground's material: grass, mud, rock and snow weighed by the r, g, b, a
// of `blend` over the whole ground, each layer tiled `tiling` times across it.
std::shared_ptr<engine::Material> GroundMaterial(std::shared_ptr<engine::Texture> blend, float tiling);

// Tells the tyres what `ground` (a mesh drawn with a GroundMaterial) is at
// each point: grass, mud, rock or snow by the very map and rule it is drawn
// by, so what looks like mud drives like mud.
void AddGroundSurface(engine::GameObject& ground);

// Water with a visible surface: tag "Water", a trigger volume below the surface.
engine::GameObject* BuildWaterBody(const std::string& name, glm::vec3 surfaceCentre, glm::vec2 extent,
                                   engine::GameObject* parent = nullptr);

}  // namespace scenes
