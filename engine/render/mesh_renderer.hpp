#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Material;
class Mesh;

// Draws the MeshFilter's mesh on the same object with a material. A world
// lists its renderers in World::Instances<MeshRenderer>().
class MeshRenderer final : public Component {
public:
    explicit MeshRenderer(std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This object's own copy of the material, made on first access (changing
    // its colour then leaves every other user of the shared one alone).
    Material* material();

    // Drawn into the sun's shadow map (shadow quality map); transparent materials never are.
    bool castShadows = true;
    // A soft dark patch on the ground below the object (shadow quality >= blob).
    bool castsBlobShadow = false;
    float blobShadowStrength = 0.55f;

    // The mesh's bounds in world space; empty without a mesh.
    Bounds bounds() const;
    Mesh* mesh() const;  // the MeshFilter's, or nullptr

private:
    void Attached() override;
    std::shared_ptr<Material> material_;
    bool instanced_ = false;
};

}  // namespace engine
