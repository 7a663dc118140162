/*
 * Holds the material side of drawing and looks the mesh up through the MeshFilter on each call, so
 * a changed filter needs no notice here.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Material> material) : material_(std::move(material)) {}

void MeshRenderer::Attached() { gameObject().world().Instances<MeshRenderer>().Add(this); }

// Clearing instanced_ makes the next material() call copy the new material instead of editing it
// for all its users.
void MeshRenderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    instanced_ = false;
}

Material* MeshRenderer::material() {
    if (!instanced_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        // Copying a material that is already an instance must not stack the suffix twice.
        if (!material_->name.ends_with(" (Instance)")) material_->name += " (Instance)";
        instanced_ = true;
    }
    return material_.get();
}

Mesh* MeshRenderer::mesh() const {
    auto* f = gameObject().GetComponent<MeshFilter>();
    return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    if (!m) return Bounds(transform().position(), glm::vec3(0.0f));
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
