#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Blob: a soft patch under each object that asks for one; Map: the sun casts
// real shadows through a depth map drawn from it every frame.
enum class ShadowQuality { Off, Blob, Map };

// Six levels, 0 (oldest phones) to 5; each scales how much the renderer does.
namespace QualitySettings {

int GetQualityLevel();
void SetQualityLevel(int level);  // clamped to 0..5; ignored while a level is fixed
// A level held for a whole run (tests, benchmarks): SetQualityLevel leaves it
// alone until FixQualityLevel(std::nullopt) lets the menu's setting rule again.
void FixQualityLevel(std::optional<int> level);
const std::vector<std::string>& names();

// Of the current level:
float renderScale();  // 3D drawn at this fraction of the screen's size, then scaled up
ShadowQuality shadows();
float particleMultiplier();  // particle counts and emission rates
float shadowDistance();      // shadows end this far from the camera (blobs are skipped, the map ends)
int shadowMapSize();         // texels along a side of the sun's shadow map (0 without one)
int pixelLightCount();       // point and spot lights at once (never under 8: headlights)
float sceneryDistance();     // scenery's draw distances are scaled by this
// Patches of ground (Mesh::patches) farther than this draw at half their
// detail, beyond three times it at a quarter; 0: always full detail.
float terrainDetailDistance();

}  // namespace QualitySettings

}  // namespace engine
