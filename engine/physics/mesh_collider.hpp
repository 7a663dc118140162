#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

// A static triangle mesh from plain arrays, in the object's local space. Keeps
// the texture coordinates so ray hits can report where on the texture they
// landed. Never moves with a body: under a Rigidbody it stays static.
class MeshCollider final : public Collider {
public:
    // Copies the arrays. indices: three per triangle; uvs: empty or one per
    // position. False (and nothing changes) when they do not fit together.
    bool SetMesh(std::span<const glm::vec3> positions, std::span<const std::uint32_t> indices,
                 std::span<const glm::vec2> uvs = {});
    void Clear();

    std::size_t vertexCount() const { return data_ ? data_->positions.size() : 0; }
    std::size_t triangleCount() const { return data_ ? data_->indices.size() / 3 : 0; }
    bool hasUVs() const { return data_ && !data_->uvs.empty(); }

private:
    struct Data {
        std::vector<glm::vec3> positions;
        std::vector<int> indices;  // Bullet reads 32-bit signed indices
        std::vector<glm::vec2> uvs;
    };

    bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const override;
    bool CanMove() const override { return false; }
    float Volume(glm::vec3) const override { return 0.0f; }
    void FillSurface(RaycastHit& hit, int shapeTriangle) const override;

    // Shared with the Bullet shape, which points into it, so neither outlives the arrays.
    std::shared_ptr<Data> data_;
};

}  // namespace engine
