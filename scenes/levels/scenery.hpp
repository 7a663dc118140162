#pragma once
// Trees, bushes, rocks and fences, planted as instanced sets: one draw per
// kind and shape for each patch of ground. Those a vehicle can reach get
// simple colliders of their own, and their trees a crown on the "Foliage"
// layer, which nothing collides with but the camera keeps out of.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "scenes/levels/scenery_meshes.hpp"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace scenes {

struct SceneryItem {
    SceneryKind kind = SceneryKind::Rock;
    int variant = 0;
    glm::vec3 position{0.0f};  // the foot, in the parent's space
    float heading = 0.0f;      // degrees about the vertical
    float scale = 1.0f;
    glm::vec4 tint{1.0f};
    bool solid = false;  // a vehicle stops against it (trees and rocks; fences have one collider a run)
    float length = 3.0f;  // fences: metres along the heading, in whole panels
};

// The white lit material every scenery mesh is drawn with: their colours are their vertices'.
std::shared_ptr<engine::Material> SceneryMaterial();

// Plants every item under `parent`: one "Scenery" child per kind, shape and
// patch of ground drawing its copies, a collider object for each solid one.
void PlantScenery(engine::GameObject* parent, std::span<const SceneryItem> items);

// A fence run's one collider ("FenceCollider" under `parent`): a box along the
// run through `feet` (each panel's foot and the run's far end, in order, in
// the parent's space), tilted with the ground from the first to the last and
// deep enough for every foot between, as tall as the panels at `scale`.
void AddFenceCollider(engine::GameObject* parent, std::span<const glm::vec3> feet, float scale);

}  // namespace scenes
