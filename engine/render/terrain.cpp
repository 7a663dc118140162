/*
 * Enters each terrain in its world's instance list on attach; material() looks up the MeshRenderer
 * on each call, so no cached pointer can go stale.
 */
#include "engine/render/terrain.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace engine {

void Terrain::Attached() { gameObject().world().Instances<Terrain>().Add(this); }

Material* Terrain::material() {
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    return renderer ? renderer->material() : nullptr;
}

Terrain* Terrain::activeTerrain() { return Instances<Terrain>().FirstActive(); }

}  // namespace engine
