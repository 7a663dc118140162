#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

// A height field: a grid of heights over the object's local x-z plane, from
// the object's origin to (size.x, size.y) along +x and +z. Each grid cell is
// split into two triangles along the diagonal from (x, z + 1) to (x + 1, z).
// Texture coordinates are grid coordinates over the size: (0, 0) at the
// origin corner, (1, 1) at the far one. Always static.
class TerrainCollider final : public Collider {
public:
    // heights: countX * countZ values in metres, row after row along +z (the
    // height at grid point (x, z) is heights[z * countX + x]). Copies them.
    // False (and nothing changes) when the counts are under 2 or do not match.
    bool SetHeights(int countX, int countZ, std::span<const float> heights, glm::vec2 size);

    int countX() const { return data_ ? data_->countX : 0; }
    int countZ() const { return data_ ? data_->countZ : 0; }
    glm::vec2 size() const { return data_ ? data_->size : glm::vec2(0.0f); }
    float GetHeight(int x, int z) const;  // local metres, clamped to the grid
    // World height of the surface straight above or below a world point, as
    // the collider's triangles have it; the nearest edge outside the grid.
    float SampleHeight(glm::vec3 worldPosition) const;

private:
    struct Data {
        int countX = 0, countZ = 0;
        glm::vec2 size{0.0f};
        std::vector<float> heights;
        float minHeight = 0.0f, maxHeight = 0.0f;
    };

    bool BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const override;
    glm::vec3 ShapeOrigin() const override;
    bool CanMove() const override { return false; }
    float Volume(glm::vec3) const override { return 0.0f; }
    void FillSurface(RaycastHit& hit, int shapeTriangle) const override;

    // Cell, position inside it (0..1 each way) and which of its two triangles.
    struct Cell {
        int x, z;
        float fx, fz;
        bool upper;
    };
    Cell Locate(glm::vec2 local) const;
    float HeightIn(const Cell& c) const;

    std::shared_ptr<Data> data_;
};

}  // namespace engine
