#pragma once
// What a scene editor's 3D tools would make: lit materials and objects that
// draw a mesh. Scene builders call these and then set fields.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace scenes {

// A material of the "lit" shader in one colour.
std::shared_ptr<engine::Material> Lit(glm::vec4 colour, float gloss = 0.1f);

// Gives the object a mesh and the material it is drawn with.
void AddMesh(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material);

// A new object under parent that draws mesh, at a local position and angles.
engine::GameObject* MeshObject(const std::string& name, engine::GameObject* parent, std::shared_ptr<engine::Mesh> mesh,
                               std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 euler = {});

}  // namespace scenes
