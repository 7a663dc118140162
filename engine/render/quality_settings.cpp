#include "engine/render/quality_settings.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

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

// A world's level, and whether a run holds it there.
struct Chosen {
    int level = 4;
    bool fixed = false;
};

// Any level a caller passes is one of the table's.
int Row(int level) { return std::clamp(level, 0, 5); }

}  // namespace

int GetQualityLevel() { return CurrentState<Chosen>().level; }
int GetQualityLevel(World& world) { return world.State<Chosen>().level; }
void SetQualityLevel(int level) {
    Chosen& c = CurrentState<Chosen>();
    if (!c.fixed) c.level = std::clamp(level, 0, 5);
}

void FixQualityLevel(std::optional<int> level) {
    Chosen& c = CurrentState<Chosen>();
    c.fixed = false;
    if (level) SetQualityLevel(*level);
    c.fixed = level.has_value();
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> n = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return n;
}

float renderScale(int level) { return kLevels[Row(level)].renderScale; }
ShadowQuality shadows(int level) { return kLevels[Row(level)].shadows; }
float particleMultiplier(int level) { return kLevels[Row(level)].particles; }
float shadowDistance(int level) { return kLevels[Row(level)].shadowDistance; }
int shadowMapSize(int level) {
    const Level& l = kLevels[Row(level)];
    return l.shadows == ShadowQuality::Map ? l.shadowMap : 0;
}
int pixelLightCount(int level) { return kLevels[Row(level)].lights; }

// Kept apart from the table above: scenery thins out on the oldest phones,
// where every draw of a far patch of trees is a frame's worth of fill.
float sceneryDistance(int level) {
    constexpr float kScenery[6] = {0.6f, 0.75f, 0.85f, 1.0f, 1.2f, 1.4f};
    return kScenery[Row(level)];
}

// The software renderer and the oldest phones pay for every triangle the
// ground sends, seen or not; far away half the vertices look the same.
float terrainDetailDistance(int level) {
    constexpr float kDetail[6] = {60.0f, 100.0f, 160.0f, 250.0f, 0.0f, 0.0f};
    return kDetail[Row(level)];
}

}  // namespace engine::QualitySettings
