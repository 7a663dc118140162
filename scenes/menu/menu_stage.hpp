#pragma once
// The menu scene's 3D stage behind the panels: ground, sky, sun, rain and the
// garage's turntable with the five vehicle models (models only, no physics;
// only the one the garage opens on is built with the stage, the others when first shown).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace engine {
class GameObject;
class Light;
class Material;
}  // namespace engine

namespace scenes {

struct MenuStage {
    engine::Light* sun = nullptr;
    engine::GameObject* rain = nullptr;  // authored inactive
    std::vector<engine::GameObject*> cars;  // car1 .. car5, the garage's choice shown
    std::vector<engine::GameObject*> headlights;
    WeatherSkies skies;  // the day and rain looks the weather picks between
};

MenuStage BuildMenuStage();

}  // namespace scenes
