/*
 * Keeps the copies of an instanced mesh and works out one world-space box around them.
 * Construction and edits take a fresh number from one counter, so whoever holds data made from an
 * older number can tell that it is stale. bounds() relies on that number too, together with the
 * mesh's address and version, to decide whether its cached box still holds.
 */
#include "engine/render/instanced_mesh_renderer.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/gpu.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

namespace {
// Stays process-wide: an id counter; a version never repeats in any world.
std::uint64_t NextVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

InstancedMeshRenderer::InstancedMeshRenderer() : version_(NextVersion()) {}

InstancedMeshRenderer::InstancedMeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
    : mesh(std::move(m)), material(std::move(mat)), version_(NextVersion()) {}

InstancedMeshRenderer::~InstancedMeshRenderer() { gpu::ForgetInstances(*this); }

void InstancedMeshRenderer::Attached() { gameObject().world().Instances<InstancedMeshRenderer>().Add(this); }

void InstancedMeshRenderer::Touch() { version_ = NextVersion(); }

void InstancedMeshRenderer::Add(const glm::mat4& model, glm::vec4 color) {
    instances_.push_back({model, color});
    Touch();
}

void InstancedMeshRenderer::Clear() {
    instances_.clear();
    Touch();
}

Bounds InstancedMeshRenderer::bounds() const {
    if (!mesh || instances_.empty()) return Bounds(transform().position(), glm::vec3(0.0f));
    if (boundsVersion_ != version_ || boundsMesh_ != mesh.get() || boundsMeshVersion_ != mesh->version()) {
        // Starts from a real copy's box, so nothing but the copies shapes the result.
        localBounds_ = mesh->bounds().Transformed(instances_.front().model);
        for (const Instance& i : instances_) localBounds_.Encapsulate(mesh->bounds().Transformed(i.model));
        boundsVersion_ = version_;
        boundsMesh_ = mesh.get();
        boundsMeshVersion_ = mesh->version();
    }
    // The cache is in object space: moving the object costs this transform, not a rebuild.
    return localBounds_.Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
