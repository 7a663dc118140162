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
};

constexpr Level kLevels[6] = {
    {0.5f, ShadowQuality::Off, 0.25f, 0.0f, 8},   {0.65f, ShadowQuality::Blob, 0.4f, 25.0f, 8},
    {0.75f, ShadowQuality::Blob, 0.6f, 40.0f, 8}, {0.85f, ShadowQuality::Blob, 0.8f, 60.0f, 12},
    {1.0f, ShadowQuality::Blob, 1.0f, 90.0f, 16}, {1.0f, ShadowQuality::Blob, 1.0f, 150.0f, 16},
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
int pixelLightCount() { return kLevels[g_level].lights; }

}  // namespace engine::QualitySettings
