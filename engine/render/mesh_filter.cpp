/*
 * Gives an object its own mesh on first access, empty if none was set.
 */
#include "engine/render/mesh_filter.hpp"

namespace engine {

Mesh* MeshFilter::mesh() {
    if (!owned_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        owned_ = true;
    }
    return mesh_.get();
}

}  // namespace engine
