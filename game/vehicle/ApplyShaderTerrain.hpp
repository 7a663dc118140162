#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class Terrain;
}  // namespace engine

namespace game {

// Tells the active terrain's shader, every frame, the world position it
// measures distances from ("_CentrePoint"), normally the player's vehicle.
class ApplyShaderTerrain : public engine::Component {
public:
    engine::Ref<engine::GameObject> DistanceStartFrom;

private:
    glm::vec4 center{0.0f};  // w stays 0
    engine::Ref<engine::Terrain> loTerrain;  // taken once, at set-up

public:
    void Start() override;
    void Update() override;

    glm::vec4 centre() const { return center; }
};

}  // namespace game
