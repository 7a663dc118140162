#pragma once
// What the vehicle model's builders share: mesh shaping, the paints, the
// part objects, and where a style puts its lamps. Inside the package only.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "packages/vehicle_physics/vehicle_config.hpp"

namespace engine {
class GameObject;
class WheelCollider;
class Material;
class Mesh;
}  // namespace engine

namespace vehicle_physics {
class VehicleParts;
}

namespace vehicle_physics::model {

using MeshPtr = std::shared_ptr<engine::Mesh>;
using MaterialPtr = std::shared_ptr<engine::Material>;

// Wheel models are made this size and scaled to the wheel: a rig that
// scales the model by its radius factor sets the collider to this times the factor.
inline constexpr float kModelWheelRadius = 0.4f;

// ---------------------------------------------------------------- meshes

MeshPtr Moved(const MeshPtr& m, const glm::mat4& xf);
MeshPtr Merge(std::initializer_list<MeshPtr> parts);
MeshPtr Merge(const std::vector<MeshPtr>& parts);
// Adds `part` to `into` (which may be empty).
void Add(MeshPtr& into, const MeshPtr& part);
MeshPtr BoxAt(glm::vec3 size, glm::vec3 centre);
// A box with bevelled edges (see Mesh::BevelBox) centred at `centre`.
MeshPtr PanelAt(glm::vec3 size, glm::vec3 centre, float bevel, glm::vec2 topScale = glm::vec2(1.0f),
                float topShift = 0.0f);
// A round bar along z from z0 to z1; along x from x0 to x1.
MeshPtr BarZ(float radius, float z0, float z1, int segments = 10);
MeshPtr BarX(float radius, float x0, float x1, int segments = 10);
// A round tube from a to b.
MeshPtr Tube(glm::vec3 a, glm::vec3 b, float radius, int segments = 8);
// A ring turned about z from a closed outline of (radius, z) points, flat
// shaded band by band: tyres, rims, lamp bezels.
MeshPtr Lathe(const std::vector<glm::vec2>& outline, int segments);
// A flat disc of `radius`, `depth` thick, facing +z (or -z), centred at `centre`.
MeshPtr DiscZ(float radius, float depth, glm::vec3 centre, int segments = 16);

// ---------------------------------------------------------------- materials

// A lit paint, shared by every part of that colour, gloss and glow.
MaterialPtr Paint(glm::vec4 colour, float gloss = 0.3f, glm::vec3 glow = glm::vec3(0.0f));

struct Palette {
    MaterialPtr paint, trim, glass, rubber, rim, metal, chrome, head, tail, amber;
};
Palette MakePalette(const VehicleConfig& config);

// ---------------------------------------------------------------- objects

engine::GameObject* Part(engine::GameObject* parent, const std::string& name, glm::vec3 localPos,
                         glm::quat localRot = glm::quat(1, 0, 0, 0));
void Solid(engine::GameObject* go, MeshPtr mesh, MaterialPtr material, bool blobShadow = false);
engine::GameObject* Piece(engine::GameObject* parent, const std::string& name, glm::vec3 pos, MeshPtr mesh,
                          MaterialPtr material);
glm::quat Yaw(float degrees);

// Wheel centres at rest (body axes, y).
float RestHubY(const VehicleConfig& s);

// ---------------------------------------------------------------- lamps

// Where a style's lamps sit, in the body's axes: the left one of each pair
// (the right one mirrors it across x). Head lamps are round or square.
struct LampLayout {
    glm::vec3 head{0.0f};
    glm::vec2 headSize{0.2f};  // width, height (a round lamp: its diameter)
    bool roundHead = false;
    glm::vec3 tail{0.0f};
    glm::vec2 tailSize{0.2f};
};
LampLayout Lamps(const VehicleConfig& s);

// A wheel of kModelWheelRadius, its axle along z: tyre, rim and hub.
void WheelModel(engine::GameObject* wheel, float width, const Palette& pal);

// The body (shell, cabin, the style's own parts) under `body`.
void BodyModel(const VehicleConfig& s, engine::GameObject* body, const Palette& pal);

// The undercarriage under `root` (the cockpit wheel under `body`), with the
// wheel models on `colliders`; fills the parts' wheels and other elements.
void UndercarriageModel(const VehicleConfig& s, engine::GameObject* root, engine::GameObject* body,
                        const std::vector<engine::WheelCollider*>& colliders, VehicleParts& parts, const Palette& pal);

}  // namespace vehicle_physics::model
