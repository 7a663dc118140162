#include "engine/render/quality_settings.hpp"

#include <algorithm>

namespace engine::QualitySettings {
namespace {

struct Level {
    float renderScale;
    ShadowQuality shadows;
    float particles;
    float shadowDistance;
    int lights;
    int shadowMap;
};

// Level 0 keeps blob shadows: a second pass over the scene is what the
// software renderer and the oldest phones cannot spare.
constexpr Level kLevels[6] = {
    {0.5f, ShadowQuality::Blob, 0.25f, 25.0f, 8, 0},     {0.65f, ShadowQuality::Map, 0.4f, 30.0f, 8, 512},
    {0.75f, ShadowQuality::Map, 0.6f, 45.0f, 8, 1024},   {0.85f, ShadowQuality::Map, 0.8f, 60.0f, 12, 1024},
    {1.0f, ShadowQuality::Map, 1.0f, 80.0f, 16, 2048},   {1.0f, ShadowQuality::Map, 1.0f, 110.0f, 16, 2048},
};

int g_level = 4;
bool g_fixed = false;

}  // namespace

int GetQualityLevel() { return g_level; }
void SetQualityLevel(int level) {
    if (!g_fixed) g_level = std::clamp(level, 0, 5);
}

void FixQualityLevel(std::optional<int> level) {
    g_fixed = false;
    if (level) SetQualityLevel(*level);
    g_fixed = level.has_value();
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> n = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return n;
}

float renderScale() { return kLevels[g_level].renderScale; }
ShadowQuality shadows() { return kLevels[g_level].shadows; }
float particleMultiplier() { return kLevels[g_level].particles; }
float shadowDistance() { return kLevels[g_level].shadowDistance; }
int shadowMapSize() { return kLevels[g_level].shadows == ShadowQuality::Map ? kLevels[g_level].shadowMap : 0; }
int pixelLightCount() { return kLevels[g_level].lights; }

// Kept apart from the table above: scenery thins out on the oldest phones,
// where every draw of a far patch of trees is a frame's worth of fill.
float sceneryDistance() {
    constexpr float kScenery[6] = {0.6f, 0.75f, 0.85f, 1.0f, 1.2f, 1.4f};
    return kScenery[g_level];
}

// The software renderer and the oldest phones pay for every triangle the
// ground sends, seen or not; far away half the vertices look the same.
float terrainDetailDistance() {
    constexpr float kDetail[6] = {60.0f, 100.0f, 160.0f, 250.0f, 0.0f, 0.0f};
    return kDetail[g_level];
}

}  // namespace engine::QualitySettings
