/*
 * Holds a height grid in a shared block, builds a Bullet height field from it and answers height
 * and hit queries on the same triangles. SetHeights swaps in a whole new block. Queries turn a
 * point into a cell through Locate, which reads data_ unchecked, so callers test it first.
 */
#include "engine/physics/terrain_collider.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

bool TerrainCollider::SetHeights(int countX, int countZ, std::span<const float> heights, glm::vec2 size) {
    // The cast comes before the product so large counts cannot overflow int. Writing the size
    // tests as !(x > 0) also turns away NaN.
    if (countX < 2 || countZ < 2 || heights.size() != static_cast<std::size_t>(countX) * countZ ||
        !(size.x > 0.0f) || !(size.y > 0.0f)) {
        Log::Error("TerrainCollider on " + gameObject().name() + ": heights do not match the grid");
        return false;
    }
    // A new block rather than an edit in place, since a shape built earlier may still be reading
    // the old heights.
    auto d = std::make_shared<Data>();
    d->countX = countX;
    d->countZ = countZ;
    d->size = size;
    d->heights.assign(heights.begin(), heights.end());
    auto [lo, hi] = std::minmax_element(d->heights.begin(), d->heights.end());
    d->minHeight = *lo;
    d->maxHeight = *hi;
    data_ = std::move(d);
    MarkShapeDirty();
    return true;
}

float TerrainCollider::GetHeight(int x, int z) const {
    if (!data_) return 0.0f;
    x = std::clamp(x, 0, data_->countX - 1);
    z = std::clamp(z, 0, data_->countZ - 1);
    return data_->heights[static_cast<std::size_t>(z) * data_->countX + x];
}

glm::vec3 TerrainCollider::ShapeOrigin() const {
    // Bullet centres a height field on its bounding box.
    if (!data_) return glm::vec3(0.0f);
    // Heights from 2 to 6 put the shape's origin at y = 4.
    return {data_->size.x * 0.5f, (data_->minHeight + data_->maxHeight) * 0.5f, data_->size.y * 0.5f};
}

bool TerrainCollider::BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const {
    if (!data_) return false;
    const Data& d = *data_;
    // Bullet keeps the heights pointer without copying. The 1 makes y the up axis, and false keeps
    // the diagonal that Locate assumes.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(d.countX, d.countZ, d.heights.data(),
                                                             d.minHeight, d.maxHeight, 1, false);
    glm::vec3 s = glm::abs(scale);
    // Bullet spaces samples one unit apart, and n samples span n - 1 cells: 5 samples over 100 m
    // are 25 m apart.
    shape->setLocalScaling(btVector3(d.size.x * s.x / (d.countX - 1), s.y, d.size.y * s.z / (d.countZ - 1)));
    out.shape = std::move(shape);
    // Shares ownership so the heights outlive a later SetHeights for as long as the shape's holder
    // keeps this.
    out.data = data_;
    return true;
}

TerrainCollider::Cell TerrainCollider::Locate(glm::vec2 local) const {
    const Data& d = *data_;
    float gx = std::clamp(local.x / d.size.x, 0.0f, 1.0f) * (d.countX - 1);
    float gz = std::clamp(local.y / d.size.y, 0.0f, 1.0f) * (d.countZ - 1);
    Cell c;
    // The far edge belongs to the last cell: with 5 samples gx = 4 gives cell 3 and fx = 1, so x +
    // 1 stays on the grid.
    c.x = std::min(static_cast<int>(gx), d.countX - 2);
    c.z = std::min(static_cast<int>(gz), d.countZ - 2);
    c.fx = gx - c.x;
    c.fz = gz - c.z;
    c.upper = c.fx + c.fz > 1.0f;
    return c;
}

float TerrainCollider::HeightIn(const Cell& c) const {
    float h00 = GetHeight(c.x, c.z), h10 = GetHeight(c.x + 1, c.z);
    float h01 = GetHeight(c.x, c.z + 1), h11 = GetHeight(c.x + 1, c.z + 1);
    // Each triangle is a plane measured from its right-angled corner. On the diagonal both
    // formulas agree: at (0.5, 0.5) each gives the mean of h01 and h10.
    if (!c.upper) return h00 + (h10 - h00) * c.fx + (h01 - h00) * c.fz;
    return h11 + (h01 - h11) * (1.0f - c.fx) + (h10 - h11) * (1.0f - c.fz);
}

float TerrainCollider::SampleHeight(glm::vec3 worldPosition) const {
    if (!data_) return transform().position().y;
    glm::vec3 local = transform().InverseTransformPoint(worldPosition);
    Cell c = Locate({local.x, local.z});
    // Rebuilt from the clamped cell, so a point outside the grid lands on its nearest edge.
    float lx = (c.x + c.fx) * data_->size.x / (data_->countX - 1);
    float lz = (c.z + c.fz) * data_->size.y / (data_->countZ - 1);
    return transform().TransformPoint({lx, HeightIn(c), lz}).y;
}

void TerrainCollider::FillSurface(RaycastHit& hit, int) const {
    if (!data_) return;
    glm::vec3 local = transform().InverseTransformPoint(hit.point);
    Cell c = Locate({local.x, local.z});
    // Two triangles per cell, row by row: with 5 samples along x, the upper half of cell (1, 2) is
    // 2 * (2 * 4 + 1) + 1 = 19.
    hit.triangleIndex = 2 * (c.z * (data_->countX - 1) + c.x) + (c.upper ? 1 : 0);
    // Corners (x, z), (x, z + 1), (x + 1, z) below the diagonal;
    // (x + 1, z), (x, z + 1), (x + 1, z + 1) above it.
    if (!c.upper)
        hit.barycentricCoordinate = {1.0f - c.fx - c.fz, c.fz, c.fx};
    else
        hit.barycentricCoordinate = {1.0f - c.fz, 1.0f - c.fx, c.fx + c.fz - 1.0f};
    hit.textureCoord = {std::clamp(local.x / data_->size.x, 0.0f, 1.0f),
                        std::clamp(local.z / data_->size.y, 0.0f, 1.0f)};
}

}  // namespace engine
