#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.hpp"

namespace engine {

// Triangles with per-vertex positions, normals, UVs and colours. Shared by
// shared_ptr between mesh filters; the renderer uploads it when it changes.
// Missing normals draw as up, missing UVs as 0, missing colours as white.
// Front faces wind counter-clockwise seen from outside.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);  // the data, never the GPU copy
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setting vertices recalculates the bounds.
    void set_vertices(std::vector<glm::vec3> v);
    void set_normals(std::vector<glm::vec3> n);
    void set_uv(std::vector<glm::vec2> uv);
    void set_colors(std::vector<glm::vec4> c);
    // Indices beyond the vertex count are dropped with their triangle, with a warning.
    void set_triangles(std::vector<std::uint32_t> t);
    void Clear();

    void RecalculateBounds();
    void RecalculateNormals();  // smooth, weighted by triangle area
    const Bounds& bounds() const { return bounds_; }

    // A large grid's square patches (Terrain makes them): the renderer culls
    // each on its own and, far from the camera, draws it from fewer vertices.
    // Level 0 is the patch's own triangles within triangles(); each coarser
    // level doubles the step between the vertices it uses but keeps the
    // patch's rim at full detail, so neighbours of any levels meet without gaps.
    struct Patch {
        static constexpr int kLevels = 3;
        struct Run {
            std::uint32_t first = 0, count = 0;  // indices within drawIndices()
        };
        std::array<Run, kLevels> levels;
        Bounds bounds;  // of its vertices, kept up to date as they move
    };
    const std::vector<Patch>& patches() const { return patches_; }
    // What the GPU's index buffer holds: triangles() and then the patches'
    // coarser levels. Drawn whole, a mesh draws triangles() only.
    std::vector<std::uint32_t> drawIndices() const;

    // Meshes rewritten often (deforming terrain) are uploaded as such.
    void MarkDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }
    // Changes with every edit; unique across meshes.
    std::uint64_t version() const { return version_; }

    // --- builders. All centred on the origin unless said otherwise.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // A box with every edge cut off at 45 degrees by `bevel` (a little under half
    // its smallest side at most), faces flat-shaded. The top is scaled by topScale (x, z) and
    // moved topShift along z, for tapered shapes: cabins, bonnets, wedges.
    static std::shared_ptr<Mesh> BevelBox(glm::vec3 size, float bevel, glm::vec2 topScale = glm::vec2(1.0f),
                                          float topShift = 0.0f);
    // Upright along y, capped.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // In the xz plane facing up, size.x by size.y, cut into subdivisions^2 cells.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.0f), int subdivisions = 1);
    // A height-field grid: heights[z * columns + x] scaled by size.y, spanning
    // 0..size.x and 0..size.z from the object's origin; uv 0..1 across it.
    static std::shared_ptr<Mesh> Terrain(std::span<const float> heights, int columns, int rows,
                                         glm::vec3 size);
    // New heights for a grid built by Terrain (same columns and rows): moves
    // the vertices and normals, keeps UVs and triangles.
    bool SetTerrainHeights(std::span<const float> heights, int columns, int rows, glm::vec3 size);
    // A flat strip of `width` along the points, lying in the plane across `up`;
    // u runs across (0..1), v along the path at vPerUnit per world unit.
    static std::shared_ptr<Mesh> Ribbon(std::span<const glm::vec3> path, float width, float vPerUnit = 1.0f,
                                        glm::vec3 up = {0.0f, 1.0f, 0.0f});

    // Renderer bookkeeping: the GPU copy and the version it holds.
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        int indexCount = 0;
        Gpu() = default;
        Gpu(const Gpu&) {}  // a copy of a mesh has no GPU copy of its own yet
        Gpu& operator=(const Gpu&) { return *this; }
    };
    mutable Gpu gpu;

private:
    void Touch();
    void RecalculatePatchBounds();
    // Orders triangles_ patch by patch and makes the coarser levels (a grid of
    // columns x rows vertices, laid out as Terrain does).
    void MakePatches(int columns, int rows);

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> triangles_;
    std::vector<std::uint32_t> coarse_;  // the patches' levels above 0
    std::vector<Patch> patches_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace engine
