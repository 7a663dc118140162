/*
 * Takes the active terrain at the start, then copies the position of DistanceStartFrom into that
 * terrain's material on every update. A missing object or material throws before the shader value
 * is set.
 */
#include "game/vehicle/ApplyShaderTerrain.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/terrain.hpp"

namespace game {

using namespace engine;

void ApplyShaderTerrain::Start() { loTerrain = Terrain::activeTerrain(); }

void ApplyShaderTerrain::Update() {
    GameObject* from = DistanceStartFrom.get();
    if (!from) throw std::runtime_error("ApplyShaderTerrain: nothing to measure from");
    glm::vec3 p = from->transform().position();
    center.x = p.x;
    center.y = p.y;
    center.z = p.z;
    Terrain* terrain = loTerrain.get();
    // The centre is already stored by now, so centre() follows the object even when this lookup
    // fails.
    Material* material = terrain ? terrain->material() : nullptr;
    if (!material) throw std::runtime_error("ApplyShaderTerrain: no active terrain with a material");
    material->SetVector("_CentrePoint", center);
}

}  // namespace game
