/*
 * Holds triangle meshes on the CPU and builds the stock shapes: boxes, cylinders, spheres, planes,
 * terrain and ribbons. The setters replace one array each and take a new version number, by which
 * a GPU copy can be told to be out of date. Indices are checked against the vertices present at
 * that moment, so the builders set vertices first and triangles last. Terrain goes further: its
 * grid is cut into patches with coarser index lists, and its heights are filled in afterwards,
 * which also refreshes the boxes of the mesh and its patches.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.hpp"
#include "engine/render/gpu.hpp"

namespace engine {
namespace {

// One counter for every mesh, so a copied version never matches another
// mesh's upload by accident. Stays process-wide: an id counter.
std::uint64_t NextVersion() {
    static std::uint64_t counter = 0;
    // Counts from 1, so 0 is free to mean that no version has been seen yet.
    return ++counter;
}

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

Mesh::Mesh() : version_(NextVersion()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      triangles_(o.triangles_),
      coarse_(o.coarse_),
      patches_(o.patches_),
      bounds_(o.bounds_),
      dynamic_(o.dynamic_),
      version_(NextVersion()) {}

Mesh& Mesh::operator=(const Mesh& o) {
    // Without this, assigning a mesh to itself would change its version though its contents stay
    // the same.
    if (this == &o) return *this;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    triangles_ = o.triangles_;
    coarse_ = o.coarse_;
    patches_ = o.patches_;
    bounds_ = o.bounds_;
    dynamic_ = o.dynamic_;
    // The contents are now o's, but the version must be new: it stands for this mesh's own state.
    Touch();
    return *this;
}

// Runs in the destructor's body, while the mesh's fields are still alive for the call to read.
Mesh::~Mesh() { gpu::ForgetMesh(*this); }

void Mesh::Touch() { version_ = NextVersion(); }

void Mesh::set_vertices(std::vector<glm::vec3> v) {
    vertices_ = std::move(v);
    // Refreshes the patch boxes as well, so moving the vertices of a patched mesh needs no new
    // patches.
    RecalculateBounds();
    Touch();
}
void Mesh::set_normals(std::vector<glm::vec3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::set_uv(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::set_colors(std::vector<glm::vec4> c) {
    colors_ = std::move(c);
    Touch();
}

// Keeps whole triangles whose three indices all name existing vertices, so the vertices must be
// set before this is called. The existing patches and coarse lists are dropped; MakePatches has to
// run again to get them back.
void Mesh::set_triangles(std::vector<std::uint32_t> t) {
    // Integer division cuts off an incomplete last triangle: 8 indices become 8 / 3 * 3 = 6.
    t.resize(t.size() / 3 * 3);
    std::size_t n = vertices_.size();
    // The usual list has no bad index and is moved in as it is; the copy below is made only when
    // one turns up.
    bool bad = std::any_of(t.begin(), t.end(), [n](std::uint32_t i) { return i >= n; });
    if (bad) {
        // Dropping the triangle is kinder than drawing garbage or crashing the driver.
        std::vector<std::uint32_t> kept;
        kept.reserve(t.size());
        for (std::size_t i = 0; i < t.size(); i += 3)
            if (t[i] < n && t[i + 1] < n && t[i + 2] < n) kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
        // Counts triangles, not indices: 9 indices with 6 kept reports (9 - 6) / 3 = 1.
        Log::Warning("mesh '" + name + "': triangles refer to vertices it does not have; dropped " +
                     std::to_string((t.size() - kept.size()) / 3));
        t = std::move(kept);
    }
    triangles_ = std::move(t);
    // Patches refer to the old list.
    coarse_.clear();
    patches_.clear();
    Touch();
}

// Empties the geometry but leaves the name and the dynamic flag as they were.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    coarse_.clear();
    patches_.clear();
    bounds_ = {};
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    RecalculatePatchBounds();
}

// Boxes each patch from its finest run alone. The coarser levels pick from the same patch's
// vertices, so the one box holds for them too.
void Mesh::RecalculatePatchBounds() {
    for (Patch& p : patches_) {
        const Patch::Run& r = p.levels[0];
        bool any = false;
        glm::vec3 lo(0.0f), hi(0.0f);
        // Stops at the end of the list as well as at the end of the run, and the next line passes
        // over indices without a vertex.
        for (std::uint32_t k = r.first; k < r.first + r.count && k < triangles_.size(); ++k) {
            if (triangles_[k] >= vertices_.size()) continue;
            glm::vec3 v = vertices_[triangles_[k]];
            // The first vertex found sets both corners; later ones only widen the box. A run
            // without vertices leaves a zero-sized box at the origin.
            lo = any ? glm::min(lo, v) : v;
            hi = any ? glm::max(hi, v) : v;
            any = true;
        }
        p.bounds = Bounds::FromMinMax(lo, hi);
    }
}

// Joins the lists in the order the patch runs count on: the fine triangles first, then the coarse
// ones. With 600 fine indices, the first coarse index is number 600.
std::vector<std::uint32_t> Mesh::drawIndices() const {
    std::vector<std::uint32_t> all = triangles_;
    all.insert(all.end(), coarse_.begin(), coarse_.end());
    return all;
}

// Adds up the face normals at each vertex. Triangles that share a vertex come out smoothly shaded
// across it, while corners with separate vertices, as in Box, stay hard.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Unnormalised cross product: larger triangles weigh more.
        glm::vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    // A vertex in no triangle, or only in flat ones of no area, has a zero sum that cannot be
    // normalised; it points up instead.
    for (auto& v : n) v = glm::length(v) > 1e-12f ? glm::normalize(v) : glm::vec3(0, 1, 0);
    normals_ = std::move(n);
    Touch();
}

// ---------------------------------------------------------------- builders

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    struct Face {
        glm::vec3 n, u, v;  // u x v == n, so the corners below wind counter-clockwise
    };
    static const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    // Each face has four vertices of its own, 24 in all, because the normals and UVs differ
    // between faces that meet at a corner.
    for (const Face& f : faces) {
        auto base = static_cast<std::uint32_t>(pos.size());
        // For size (2, 4, 6), h is (1, 2, 3). The +x face gets c = (1, 0, 0), u = (0, 0, -3) and v
        // = (0, 2, 0), so its first corner is (1, -2, 3).
        glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        pos.insert(pos.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
        nrm.insert(nrm.end(), 4, f.n);
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    m->set_vertices(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_uv(std::move(uv));
    m->set_triangles(std::move(tri));
    return m;
}

// Gathers the points of each face, edge strip and corner triangle without regard to order and
// leaves the winding to face(). With a bevel that makes 6 + 12 + 8 = 26 flat pieces. Vertices are
// not shared between pieces, so each is shaded flat.
std::shared_ptr<Mesh> Mesh::BevelBox(glm::vec3 size, float bevel, glm::vec2 topScale, float topShift) {
    // The lower limit keeps the taper's division by the height away from zero for a box with no
    // thickness.
    const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-4f));
    // Stopping short of the smallest half-size leaves the main faces some area, however large a
    // bevel is asked for.
    const float b = std::clamp(bevel, 0.0f, 0.98f * std::min({h.x, h.y, h.z}));
    // The corner at signs s keeps three points, one on each of the faces that
    // meet there: on face a it sits at the face, b in from the other two.
    auto point = [&](glm::ivec3 s, int a) {
        // With half-size 1 and b = 0.1, corner (1, 1, 1) on the x face starts as (0.9, 0.9, 0.9),
        // and the next line makes it (1, 0.9, 0.9).
        glm::vec3 p = glm::vec3(s) * (h - b);
        p[a] = static_cast<float>(s[a]) * h[a];
        // Taper: the top's outline shrinks and slides as y rises.
        float t = (p.y + h.y) / (2.0f * h.y);
        // t runs from 0 at the bottom to 1 at the top, so a topScale.x of 0.5 leaves the base
        // alone and halves the top's width.
        p.x *= 1.0f + (topScale.x - 1.0f) * t;
        // The shift is added after the scaling, so the top moves by the full topShift whatever its
        // scale.
        p.z = p.z * (1.0f + (topScale.y - 1.0f) * t) + topShift * t;
        return p;
    };
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    // A flat face through these points, wound counter-clockwise about `out`
    // (which way is outside), its normal from the points themselves.
    auto face = [&](std::vector<glm::vec3> pts, glm::vec3 out) {
        glm::vec3 c(0.0f);
        for (const glm::vec3& p : pts) c += p;
        c /= static_cast<float>(pts.size());
        // The cross product with y vanishes when `out` points along y, so such faces take x as the
        // helper axis.
        glm::vec3 u = glm::normalize(glm::abs(out.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), out)
                                                            : glm::cross(glm::vec3(1, 0, 0), out));
        // With `out` of unit length, u, v and `out` form a right-handed set: growing angles from u
        // towards v run counter-clockwise seen from outside.
        glm::vec3 v = glm::cross(out, u);
        // The points arrive in the order of the corner loops, which would cross over itself as an
        // outline. Sorting by angle about their centre gives a proper polygon.
        std::sort(pts.begin(), pts.end(), [&](const glm::vec3& p, const glm::vec3& q) {
            return std::atan2(glm::dot(p - c, v), glm::dot(p - c, u)) < std::atan2(glm::dot(q - c, v), glm::dot(q - c, u));
        });
        glm::vec3 n(0.0f);  // Newell's normal: right for faces the taper bends a little
        for (std::size_t i = 0; i < pts.size(); ++i) n += glm::cross(pts[i], pts[(i + 1) % pts.size()]);
        n = glm::length(n) > 1e-12f ? glm::normalize(n) : out;
        auto base = static_cast<std::uint32_t>(pos.size());
        for (const glm::vec3& p : pts) {
            pos.push_back(p);
            nrm.push_back(n);
            // Dividing by the box's full diagonal gives all pieces the same texture scale. On an
            // untapered, unshifted box no point lies farther out than length(h), so the values
            // stay within 0 to 1.
            uv.push_back({glm::dot(p, u) / (2.0f * glm::length(h)) + 0.5f, glm::dot(p, v) / (2.0f * glm::length(h)) + 0.5f});
        }
        // A fan from the first point: four points give (0, 1, 2) and (0, 2, 3). This relies on the
        // outline being convex.
        for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) tri.insert(tri.end(), {base, base + i, base + i + 1});
    };
    auto corners = [](int a, int sa, int b2, int sb) {
        std::vector<glm::ivec3> out;
        for (int x : {-1, 1})
            for (int y : {-1, 1})
                for (int z : {-1, 1}) {
                    glm::ivec3 s(x, y, z);
                    // A negative b2 means no second axis: the four corners of a face are returned.
                    // With a second axis it is the two ends of an edge.
                    if (s[a] == sa && (b2 < 0 || s[b2] == sb)) out.push_back(s);
                }
        return out;
    };
    for (int a = 0; a < 3; ++a)
        for (int sa : {-1, 1}) {
            std::vector<glm::vec3> pts;
            for (glm::ivec3 s : corners(a, sa, -1, 0)) pts.push_back(point(s, a));
            glm::vec3 out(0.0f);
            out[a] = static_cast<float>(sa);
            face(pts, out);
        }
    // Without a bevel the points at a corner coincide, and these strips and triangles would have
    // no area.
    if (b > 0.0f) {
        // The cut along each edge: between the faces of axes a and c.
        for (int a = 0; a < 3; ++a)
            for (int c = a + 1; c < 3; ++c)
                for (int sa : {-1, 1})
                    for (int sc : {-1, 1}) {
                        std::vector<glm::vec3> pts;
                        // Two corners with a point on each of the two faces make the strip's four
                        // points.
                        for (glm::ivec3 s : corners(a, sa, c, sc)) pts.push_back(point(s, a)), pts.push_back(point(s, c));
                        glm::vec3 out(0.0f);
                        out[a] = static_cast<float>(sa), out[c] = static_cast<float>(sc);
                        face(pts, glm::normalize(out));
                    }
        // Lists the four corners at x = -1; the inner loop adds the mirror of each at x = 1, which
        // covers all eight.
        for (glm::ivec3 s : corners(0, -1, -1, 0)) {
            for (glm::ivec3 t : {s, glm::ivec3(1, s.y, s.z)})
                face({point(t, 0), point(t, 1), point(t, 2)}, glm::normalize(glm::vec3(t)));
        }
    }
    auto m = std::make_shared<Mesh>();
    m->name = "BevelBox";
    m->set_vertices(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_uv(std::move(uv));
    m->set_triangles(std::move(tri));
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(3, segments);
    float hy = height * 0.5f;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    // Side: one extra column so the seam gets its own u = 1.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments, a = t * 2.0f * kPi;
        // The angle starts at +z and turns towards +x, counter-clockwise seen from above.
        glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
        pos.push_back(dir * radius + glm::vec3(0, -hy, 0));
        pos.push_back(dir * radius + glm::vec3(0, hy, 0));
        nrm.insert(nrm.end(), 2, dir);
        uv.push_back({t, 0.0f});
        uv.push_back({t, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Bottom and top vertices alternate, so column i starts at 2i. For i = 1 the quad is b0 =
        // 2, t0 = 3, b1 = 4, t1 = 5.
        auto b0 = static_cast<std::uint32_t>(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        tri.insert(tri.end(), {b0, b1, t1, b0, t1, t0});
    }
    // The caps repeat the rim's positions because their normals point up or down, not outwards as
    // the side's do.
    for (float side : {1.0f, -1.0f}) {
        // Read before the push, so it is the index of the centre vertex; the rim follows from
        // centre + 1.
        auto centre = static_cast<std::uint32_t>(pos.size());
        pos.push_back({0, side * hy, 0});
        nrm.push_back({0, side, 0});
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / segments * 2.0f * kPi;
            pos.push_back({radius * std::sin(a), side * hy, radius * std::cos(a)});
            nrm.push_back({0, side, 0});
            uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < segments; ++i) {
            auto r0 = centre + 1 + static_cast<std::uint32_t>(i), r1 = r0 + 1;
            // The rim runs counter-clockwise seen from above. The bottom is seen from below, so
            // its triangles take the rim points in reverse.
            if (side > 0)
                tri.insert(tri.end(), {centre, r0, r1});
            else
                tri.insert(tri.end(), {centre, r1, r0});
        }
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    m->set_vertices(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_uv(std::move(uv));
    m->set_triangles(std::move(tri));
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // Two rings are the least that leave a row of vertices between the poles.
    rings = std::max(2, rings);
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    // One column more than there are segments: the last repeats the first's positions with u = 1,
    // so the texture does not run backwards across the seam.
    int cols = segments + 1;
    for (int r = 0; r <= rings; ++r) {
        float phi = static_cast<float>(r) / rings * kPi;  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / segments * 2.0f * kPi;
            // A unit direction, so it serves as the normal as it stands and as the position once
            // scaled.
            glm::vec3 d(std::sin(phi) * std::sin(a), std::cos(phi), std::sin(phi) * std::cos(a));
            pos.push_back(d * radius);
            nrm.push_back(d);
            uv.push_back({static_cast<float>(i) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int i = 0; i < segments; ++i) {
            // With 8 segments a row has 9 vertices: for r = 1 and i = 2, up0 is 11, up1 12, lo0 20
            // and lo1 21.
            auto up0 = static_cast<std::uint32_t>(r * cols + i), up1 = up0 + 1;
            auto lo0 = up0 + static_cast<std::uint32_t>(cols), lo1 = lo0 + 1;
            // The poles' rows collapse to a point: skip the triangles that vanish there.
            if (r != rings - 1) tri.insert(tri.end(), {lo0, lo1, up1});
            if (r != 0) tri.insert(tri.end(), {lo0, up1, up0});
        }
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    m->set_vertices(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_uv(std::move(uv));
    m->set_triangles(std::move(tri));
    return m;
}

namespace {

// Triangles of a (columns x rows) vertex grid laid out row by row along +z.
std::vector<std::uint32_t> GridTriangles(int columns, int rows) {
    std::vector<std::uint32_t> tri;
    // Six indices per cell: a 3 x 3 vertex grid has 2 * 2 cells and needs 24.
    tri.reserve(static_cast<std::size_t>(columns - 1) * (rows - 1) * 6);
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            auto v00 = static_cast<std::uint32_t>(z * columns + x), v10 = v00 + 1;
            auto v01 = v00 + static_cast<std::uint32_t>(columns), v11 = v01 + 1;
            // Counter-clockwise seen from above. In a grid of 3 columns the first cell gives 0, 3,
            // 1 and 1, 3, 4.
            tri.insert(tri.end(), {v00, v01, v10, v10, v01, v11});
        }
    return tri;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int subdivisions) {
    // Counts vertices along a side, one more than the cells. Zero or negative subdivisions give a
    // single cell, which keeps n - 1 below from being zero.
    int n = std::max(1, subdivisions) + 1;
    std::vector<glm::vec3> pos;
    std::vector<glm::vec2> uv;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            glm::vec2 t(static_cast<float>(x) / (n - 1), static_cast<float>(z) / (n - 1));
            // Centred on the origin, unlike Terrain, whose grid starts there.
            pos.push_back({(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y});
            uv.push_back(t);
        }
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // Taken now because pos is moved away on the next line, and the normals need its length.
    std::size_t count = pos.size();
    m->set_vertices(std::move(pos));
    m->set_normals(std::vector<glm::vec3>(count, {0, 1, 0}));
    m->set_uv(std::move(uv));
    m->set_triangles(GridTriangles(n, n));
    return m;
}

// Sorts the triangles of a grid into square patches and gives each one coarser versions of itself.
// The vertices must already lie row by row, `columns` to a row. They are not changed; the levels
// differ only in which of them they use.
void Mesh::MakePatches(int columns, int rows) {
    // 32 cells a side: few enough patches that the draws stay few, small
    // enough that those behind the camera drop out.
    constexpr int kCells = 32;
    auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * columns + x); };
    struct Area {
        int x0, z0, w, h;
    };
    std::vector<Area> areas;
    // Counts in cells, one fewer than the vertices: 41 columns have 40 cells, giving patches 32
    // and 8 wide. Neighbouring patches share the vertices on their border.
    for (int z0 = 0; z0 + 1 < rows; z0 += kCells)
        for (int x0 = 0; x0 + 1 < columns; x0 += kCells)
            areas.push_back({x0, z0, std::min(kCells, columns - 1 - x0), std::min(kCells, rows - 1 - z0)});
    std::vector<std::uint32_t> fine;
    fine.reserve(triangles_.size());
    patches_.assign(areas.size(), {});
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        patches_[i].levels[0].first = static_cast<std::uint32_t>(fine.size());
        for (int z = a.z0; z < a.z0 + a.h; ++z)
            for (int x = a.x0; x < a.x0 + a.w; ++x)
                fine.insert(fine.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1),
                                         at(x + 1, z + 1)});
        patches_[i].levels[0].count = static_cast<std::uint32_t>(fine.size()) - patches_[i].levels[0].first;
    }
    // Each coarser level after the last, patch by patch, so that neighbours
    // in a row at one level are one run of indices: one draw.
    coarse_.clear();
    // Runs index the joined list that drawIndices returns, so coarse runs start counting after the
    // fine indices.
    auto base = static_cast<std::uint32_t>(fine.size());
    for (int level = 1; level < Patch::kLevels; ++level) {
        // Level 1 merges 2 x 2 cells and level 2 merges 4 x 4; half leads to the vertex in the
        // middle of the merged cell.
        const int step = 1 << level, half = step / 2;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const Area& a = areas[i];
            Patch::Run& run = patches_[i].levels[static_cast<std::size_t>(level)];
            // The merged cells must fill the patch exactly. One 20 cells wide divides by 2 and 4
            // but not by 8, so from step 8 on it would go on using the run for step 4.
            if (a.w % step != 0 || a.h % step != 0) {  // a ragged patch at the grid's end keeps the finer level
                run = patches_[i].levels[static_cast<std::size_t>(level - 1)];
                continue;
            }
            run.first = base + static_cast<std::uint32_t>(coarse_.size());
            for (int z = a.z0; z < a.z0 + a.h; z += step)
                for (int x = a.x0; x < a.x0 + a.w; x += step) {
                    // Cells on the patch's border keep all the vertices along it at each level.
                    // Neighbours drawn at different levels then meet at the same points, and no
                    // cracks open between them.
                    bool rim = x == a.x0 || z == a.z0 || x + step == a.x0 + a.w || z + step == a.z0 + a.h;
                    if (!rim) {
                        coarse_.insert(coarse_.end(), {at(x, z), at(x, z + step), at(x + step, z), at(x + step, z),
                                                       at(x, z + step), at(x + step, z + step)});
                        continue;
                    }
                    // A fan around the cell's middle vertex; along the patch's
                    // rim it takes every vertex there, elsewhere the corners.
                    std::uint32_t mid = at(x + half, z + half);
                    struct Edge {
                        int x, z, dx, dz;
                        bool rim;
                    };
                    // Walks round the cell from corner to corner. Each entry has a start, a
                    // direction and whether that side lies on the patch's border.
                    const Edge edges[4] = {{x, z, 1, 0, z == a.z0},
                                           {x + step, z, 0, 1, x + step == a.x0 + a.w},
                                           {x + step, z + step, -1, 0, z + step == a.z0 + a.h},
                                           {x, z + step, 0, -1, x == a.x0}};
                    for (const Edge& e : edges) {
                        // At step 4, a border side is cut into 4 pieces of one cell and an inner
                        // side is one piece of 4 cells. A cell with two border sides thus takes 4
                        // + 4 + 1 + 1 = 10 triangles.
                        int n = e.rim ? step : 1, len = e.rim ? 1 : step;
                        for (int k = 0; k < n; ++k) {
                            std::uint32_t p = at(e.x + e.dx * k * len, e.z + e.dz * k * len);
                            std::uint32_t q = at(e.x + e.dx * (k + 1) * len, e.z + e.dz * (k + 1) * len);
                            coarse_.insert(coarse_.end(), {mid, q, p});  // counter-clockwise seen from above
                        }
                    }
                }
            run.count = base + static_cast<std::uint32_t>(coarse_.size()) - run.first;
        }
    }
    triangles_ = std::move(fine);
    // Has to follow the assignment above: the new runs are positions in the reordered list, not in
    // the old one.
    RecalculatePatchBounds();
    Touch();
}

// The order of the steps matters: set_triangles checks against the vertex count and clears
// patches, so MakePatches follows it. The heights come last, because they need the UVs to
// recognise the grid and give the patches their real boxes.
std::shared_ptr<Mesh> Mesh::Terrain(std::span<const float> heights, int columns, int rows, glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Terrain";
    columns = std::max(2, columns);
    rows = std::max(2, rows);
    std::vector<glm::vec2> uv;
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            uv.push_back({static_cast<float>(x) / (columns - 1), static_cast<float>(z) / (rows - 1)});
    // Placeholder positions so the triangles validate; the heights fill them in.
    m->vertices_.assign(uv.size(), glm::vec3(0.0f));
    m->set_uv(std::move(uv));
    m->set_triangles(GridTriangles(columns, rows));
    m->MakePatches(columns, rows);
    m->SetTerrainHeights(heights, columns, rows, size);
    return m;
}

// Moves the vertices of an existing terrain grid and recomputes its normals. Triangles and patches
// are kept, so the ground can be reshaped again and again. A grid of another shape is refused with
// a warning, and the mesh stays as it was.
bool Mesh::SetTerrainHeights(std::span<const float> heights, int columns, int rows, glm::vec3 size) {
    auto count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // The grid's UVs tell its shape: the second vertex sits one column in.
    bool sameGrid = columns >= 2 && rows >= 2 && vertices_.size() == count && uv_.size() == count &&
                    std::abs(uv_[1].x - 1.0f / static_cast<float>(columns - 1)) < 1e-6f;
    // The count alone cannot tell a 4 x 6 grid from a 6 x 4 one, both of 24 vertices. The second
    // vertex's u can: 1/3 for 4 columns, 1/5 for 6.
    if (!sameGrid) {
        Log::Warning("mesh '" + name + "': terrain heights do not fit its grid");
        return false;
    }
    // Short height arrays read as flat ground rather than out of bounds.
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, columns - 1);
        z = std::clamp(z, 0, rows - 1);
        auto i = static_cast<std::size_t>(z) * columns + x;
        return (i < heights.size() ? heights[i] : 0.0f) * size.y;
    };
    float dx = size.x / (columns - 1), dz = size.z / (rows - 1);
    std::vector<glm::vec3> pos(count), nrm(count);
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            auto i = static_cast<std::size_t>(z) * columns + x;
            pos[i] = {x * dx, h(x, z), z * dz};
            // At the border the missing neighbour is replaced by the vertex itself. The slopes
            // below divide by the actual distance, two cells inside the grid and one at its edge.
            int x0 = std::max(0, x - 1), x1 = std::min(columns - 1, x + 1);
            int z0 = std::max(0, z - 1), z1 = std::min(rows - 1, z + 1);
            float sx = (h(x1, z) - h(x0, z)) / ((x1 - x0) * dx);
            float sz = (h(x, z1) - h(x, z0)) / ((z1 - z0) * dz);
            // The upward normal of a height field: ground rising by 1 per unit along x gives (-1,
            // 1, 0), about (-0.71, 0.71, 0) once normalised.
            nrm[i] = glm::normalize(glm::vec3(-sx, 1.0f, -sz));
        }
    set_vertices(std::move(pos));
    set_normals(std::move(nrm));
    return true;
}

std::shared_ptr<Mesh> Mesh::Ribbon(std::span<const glm::vec3> path, float width, float vPerUnit,
                                   glm::vec3 up) {
    auto m = std::make_shared<Mesh>();
    m->name = "Ribbon";
    // A single point has no direction to lay a strip along, so the mesh is returned with only its
    // name.
    if (path.size() < 2) return m;
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    float along = 0.0f;
    // Used until the path first gives a usable side, for instance when it begins straight along
    // `up`.
    glm::vec3 lastSide(1, 0, 0);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) along += glm::distance(path[i], path[i - 1]);
        // The direction runs from the previous point to the next, so the strip turns evenly at a
        // bend. The first and last points use their only neighbour.
        glm::vec3 t = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        glm::vec3 side = glm::cross(t, up);
        // A point repeated, or a path straight along `up`: keep the last good side.
        if (glm::length(side) > 1e-6f) lastSide = glm::normalize(side);
        side = lastSide;
        glm::vec3 n = glm::length(t) > 1e-6f ? glm::normalize(glm::cross(side, t)) : up;
        pos.push_back(path[i] + side * (width * 0.5f));
        pos.push_back(path[i] - side * (width * 0.5f));
        nrm.insert(nrm.end(), 2, n);
        // v follows the distance travelled, not the point's number, so unevenly spaced points do
        // not stretch the texture. After 10 units at vPerUnit 0.5, v is 5.
        uv.push_back({0.0f, along * vPerUnit});
        uv.push_back({1.0f, along * vPerUnit});
        if (i > 0) {
            // Each point adds two vertices, so a strip section joins the newest pair to the one
            // before: for i = 1, a0 = 0, b0 = 1, a1 = 2, b1 = 3.
            auto a1 = static_cast<std::uint32_t>(2 * i), b1 = a1 + 1, a0 = a1 - 2, b0 = a1 - 1;
            tri.insert(tri.end(), {a0, a1, b0, b0, a1, b1});
        }
    }
    m->set_vertices(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_uv(std::move(uv));
    m->set_triangles(std::move(tri));
    return m;
}

}  // namespace engine
