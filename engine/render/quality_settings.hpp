#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// Blob: a soft patch under each object that asks for one; Map: the sun casts
// real shadows through a depth map drawn from it every frame.
enum class ShadowQuality { Off, Blob, Map };

// Six levels, 0 (oldest phones) to 5; each scales how much the renderer does.
// Each world has its own level (World::State), starting at 4; the functions
// without a world work on the current world's.
namespace QualitySettings {

int GetQualityLevel();
int GetQualityLevel(World& world);
void SetQualityLevel(int level);  // clamped to 0..5; ignored while a level is fixed
// A level held for a whole run (tests, benchmarks): SetQualityLevel leaves it
// alone until FixQualityLevel(std::nullopt) lets the menu's setting rule again.
void FixQualityLevel(std::optional<int> level);
const std::vector<std::string>& names();

// Of a level, the current world's unless given (a system passes its own world's):
float renderScale(int level = GetQualityLevel());  // 3D drawn at this fraction of the screen's size, then scaled up
ShadowQuality shadows(int level = GetQualityLevel());
float particleMultiplier(int level = GetQualityLevel());  // particle counts and emission rates
// Shadows end this far from the camera (blobs are skipped, the map ends).
float shadowDistance(int level = GetQualityLevel());
int shadowMapSize(int level = GetQualityLevel());     // texels along a side of the sun's shadow map (0 without one)
int pixelLightCount(int level = GetQualityLevel());   // point and spot lights at once (never under 8: headlights)
float sceneryDistance(int level = GetQualityLevel());  // scenery's draw distances are scaled by this
// Patches of ground (Mesh::patches) farther than this draw at half their
// detail, beyond three times it at a quarter; 0: always full detail.
float terrainDetailDistance(int level = GetQualityLevel());

}  // namespace QualitySettings

}  // namespace engine
