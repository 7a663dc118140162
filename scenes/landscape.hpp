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

// World x, z of grid point (x, z).
glm::vec2 GridPoint(int x, int z);

// The ground's material: grass, mud, rock and snow weighed by the r, g, b, a
// of `blend` over the whole ground, each layer tiled `tiling` times across it.
std::shared_ptr<engine::Material> GroundMaterial(std::shared_ptr<engine::Texture> blend, float tiling);

// Water with a visible surface: tag "Water", a trigger volume below the surface.
engine::GameObject* BuildWaterBody(const std::string& name, glm::vec3 surfaceCentre, glm::vec2 extent,
                                   engine::GameObject* parent = nullptr);

}  // namespace scenes
