/*
 * Holds a triangle mesh for collision and fills in surface details for ray hits. SetMesh checks
 * and copies the arrays into a shared block, BuildShape points Bullet at that block without
 * copying it, and FillSurface reads it again to find where on a triangle the hit lies.
 */
#include "engine/physics/mesh_collider.hpp"

#include "engine/core/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

static_assert(sizeof(btScalar) == sizeof(float), "vertex arrays are handed to Bullet as they are");

bool MeshCollider::SetMesh(std::span<const glm::vec3> positions, std::span<const std::uint32_t> indices,
                           std::span<const glm::vec2> uvs) {
    // Every check comes before data_ is touched, so a refused mesh leaves the previous one in
    // place.
    if (indices.size() % 3 != 0 || (!uvs.empty() && uvs.size() != positions.size())) {
        Log::Error("MeshCollider on " + gameObject().name() + ": indices or uvs do not match the positions");
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= positions.size()) {
            Log::Error("MeshCollider on " + gameObject().name() + ": index out of range");
            return false;
        }
    // A fresh block rather than an edit of the old one, because a shape already built may still
    // point into the old arrays.
    auto d = std::make_shared<Data>();
    d->positions.assign(positions.begin(), positions.end());
    d->indices.assign(indices.begin(), indices.end());
    d->uvs.assign(uvs.begin(), uvs.end());
    data_ = std::move(d);
    MarkShapeDirty();
    return true;
}

void MeshCollider::Clear() {
    data_.reset();
    MarkShapeDirty();
}

bool MeshCollider::BuildShape(detail::ShapeBuild& out, glm::vec3 scale) const {
    // An empty mesh has no shape to offer, and false tells the caller so.
    if (!data_ || data_->indices.empty()) return false;
    auto* d = data_.get();
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(d->positions.size()), reinterpret_cast<btScalar*>(d->positions.data()),
        static_cast<int>(sizeof(glm::vec3)));
    // Scaling is set before the shape is created, since the shape builds its bounding tree from
    // the scaled triangles.
    mesh->setScaling(detail::ToBt(scale));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    out.mesh = std::move(mesh);
    // The shape keeps raw pointers to the mesh interface, which points into the arrays; both must
    // live as long as it does.
    out.data = data_;
    return true;
}

void MeshCollider::FillSurface(RaycastHit& hit, int tri) const {
    // The mesh may have been cleared or replaced, so the triangle number is checked against the
    // current data.
    if (!data_ || tri < 0 || static_cast<std::size_t>(tri) >= triangleCount()) return;
    const auto& d = *data_;
    int i0 = d.indices[3 * tri], i1 = d.indices[3 * tri + 1], i2 = d.indices[3 * tri + 2];
    const Transform& t = transform();
    glm::vec3 a = t.TransformPoint(d.positions[i0]);
    glm::vec3 b = t.TransformPoint(d.positions[i1]);
    glm::vec3 c = t.TransformPoint(d.positions[i2]);
    // Barycentric coordinates of the hit point in the world-space triangle.
    glm::vec3 e0 = b - a, e1 = c - a, p = hit.point - a;
    // Solves p = v * e0 + w * e1 by dot products. With a at the origin, b (1, 0, 0), c (0, 1, 0)
    // and a hit at (0.25, 0.5, 0), v is 0.25, w is 0.5 and a's weight is 0.25.
    float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    float d20 = glm::dot(p, e0), d21 = glm::dot(p, e1);
    float den = d00 * d11 - d01 * d01;
    // A triangle without area has no solution; the hit is left as it was.
    if (den == 0.0f) return;
    float v = (d11 * d20 - d01 * d21) / den;
    float w = (d00 * d21 - d01 * d20) / den;
    hit.triangleIndex = tri;
    hit.barycentricCoordinate = glm::vec3(1.0f - v - w, v, w);
    if (!d.uvs.empty()) hit.textureCoord = d.uvs[i0] * (1.0f - v - w) + d.uvs[i1] * v + d.uvs[i2] * w;
}

}  // namespace engine
