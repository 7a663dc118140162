#pragma once
// The menu scene's 3D stage behind the panels: ground, sky, sun, rain and the
// garage's turntable with the five vehicle models (models only, no physics;
// only the one the garage opens on is built with the stage, the others when first shown).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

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
    std::shared_ptr<engine::Material> skyDay;
    std::shared_ptr<engine::Material> skyRain;
    glm::vec4 dayAmbient{1.0f};
    glm::vec4 rainAmbient{1.0f};
};

MenuStage BuildMenuStage();

}  // namespace scenes
