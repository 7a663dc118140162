#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Material;
class Mesh;

// One mesh drawn many times with one material in a single draw call: trees,
// rocks, fence posts. Each copy has its own matrix (in this object's space)
// and a colour the mesh's vertex colours are multiplied by. The whole set is
// culled as one against the camera and against `drawDistance`, so scenery is
// best split into sets of a patch of ground each. Opaque materials only; the
// shader draws it through its "INSTANCED" variant (see lit.vert). Headless
// the copies are kept and nothing is drawn.
class InstancedMeshRenderer final : public Component {
public:
    InstancedMeshRenderer();
    InstancedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~InstancedMeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    // A soft dark patch on the ground under each copy near the camera (shadow quality blob).
    bool castsBlobShadow = false;
    float blobShadowStrength = 0.45f;
    // Not drawn when the camera is farther than this from every copy, in metres
    // (scaled by the quality level's scenery distance); 0: always drawn.
    float drawDistance = 0.0f;

    struct Instance {
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
    };
    void Add(const glm::mat4& model, glm::vec4 color = glm::vec4(1.0f));
    void Clear();
    const std::vector<Instance>& instances() const { return instances_; }
    int count() const { return static_cast<int>(instances_.size()); }

    // Around every copy, in world space; empty (at the object) without a mesh or copies.
    Bounds bounds() const;

    // Changes with every edit; the renderer uploads the copies when it does.
    std::uint64_t version() const { return version_; }

    // Renderer bookkeeping: the GPU copy of the instances and the mesh buffer its arrays point at.
    struct Gpu {
        unsigned vao = 0, vbo = 0, meshVbo = 0;
        std::uint64_t version = 0;
    };
    mutable Gpu gpu;


private:
    void Attached() override;
    void Touch();

    std::vector<Instance> instances_;
    mutable Bounds localBounds_;
    mutable std::uint64_t boundsVersion_ = 0;
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable std::uint64_t boundsMeshVersion_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace engine
