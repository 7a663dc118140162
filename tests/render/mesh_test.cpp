#include <map>
#include <set>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/mesh.hpp"

using namespace engine;

namespace {

// One row of the table: a label for failure messages, the mesh, and the lowest and highest corners
// its bounds should have.
struct BuilderCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 lo, hi;
};

// Boxes are centred, so a size of {2, 4, 6} spans -1..1, -2..2 and -3..3, and a bevel, even an
// oversized one, must not change that. Terrain starts at the origin instead and scales its heights
// by the y size: 1 * 10 = 10 at the peak.
std::vector<BuilderCase> Builders() {
    std::vector<float> heights = {0, 0, 0, 0.5f, 1, 0.5f, 0, 0, 0};
    // The last segment runs along (0.6, 0, 0.8), so half the width of 2 reaches (0.8, 0, -0.6) to
    // one side. From the end point (3, 0, 8) that gives corners (3.8, 0, 7.4) and (2.2, 0, 8.6),
    // hence the largest x and z expected below.
    std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 4}, {3, 0, 8}};
    return {
        {"box", Mesh::Box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
        {"bevel box", Mesh::BevelBox({2, 4, 6}, 0.3f), {-1, -2, -3}, {1, 2, 3}},
        {"bevel box, bevel too big", Mesh::BevelBox({2, 4, 6}, 5.0f), {-1, -2, -3}, {1, 2, 3}},
        {"tapered bevel box", Mesh::BevelBox({2, 1, 4}, 0.05f, {0.8f, 0.9f}), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 16), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", Mesh::Sphere(2.0f, 20, 12), {-2, -2, -2}, {2, 2, 2}},
        {"plane", Mesh::Plane({10, 4}, 3), {-5, 0, -2}, {5, 0, 2}},
        {"terrain", Mesh::Terrain(heights, 3, 3, {20, 10, 30}), {0, 0, 0}, {20, 10, 30}},
        {"ribbon", Mesh::Ribbon(path, 2.0f), {-1.0f, 0, 0}, {3.8f, 0, 8.6f}},
    };
}

}  // namespace

// Every builder: indices in range, one UV and unit normal per vertex, bounds
// as built, and triangles wound so their faces point the way the normals do
// (the wrong winding would make the renderer cull the visible side).
TEST(MeshBuilders, AreWellFormedAndWoundOutwards) {
    for (const auto& c : Builders()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        // An empty mesh would pass the loops below without a single check, so it fails here.
        ASSERT_GT(m.vertexCount(), 0);
        ASSERT_EQ(m.triangles().size() % 3, 0u);
        ASSERT_EQ(m.uv().size(), m.vertices().size());
        ASSERT_EQ(m.normals().size(), m.vertices().size());
        // Fatal, because these indices are used below to read the vertex and normal arrays.
        for (auto i : m.triangles()) ASSERT_LT(i, static_cast<std::uint32_t>(m.vertexCount()));
        for (auto n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (std::size_t t = 0; t < m.triangles().size(); t += 3) {
            auto a = m.triangles()[t], b = m.triangles()[t + 1], cc = m.triangles()[t + 2];
            // The cross product points to the side from which a, b, c run counter-clockwise:
            // (0,0,0), (1,0,0), (0,1,0) gives +z. Its length is twice the triangle's area, so zero
            // means the corners lie on one line.
            glm::vec3 face =
                glm::cross(m.vertices()[b] - m.vertices()[a], m.vertices()[cc] - m.vertices()[a]);
            ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
            // The sum needs no scaling to unit length, since only the sign of the dot product
            // matters.
            glm::vec3 n = m.normals()[a] + m.normals()[b] + m.normals()[cc];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
        // Rounded shapes touch their bounds only at a few vertices.
        EXPECT_NEAR(m.bounds().min().x, c.lo.x, 0.02f);
        EXPECT_NEAR(m.bounds().max().x, c.hi.x, 0.02f);
        EXPECT_NEAR(m.bounds().min().y, c.lo.y, 1e-4f);
        EXPECT_NEAR(m.bounds().max().y, c.hi.y, 1e-4f);
        EXPECT_NEAR(m.bounds().min().z, c.lo.z, 0.02f);
        EXPECT_NEAR(m.bounds().max().z, c.hi.z, 0.02f);
    }
}

TEST(MeshBuilders, TerrainFollowsHeightsAndKeepsUvsWhenReshaped) {
    // A ramp rising along x.
    std::vector<float> ramp = {0, 0.5f, 1, 0, 0.5f, 1};
    auto m = Mesh::Terrain(ramp, 3, 2, {10, 4, 5});
    ASSERT_EQ(m->vertexCount(), 6);
    // Vertices run along x first, then z. Index 4 is the middle column of the second row: x = 10 /
    // 2, y = 0.5 * 4, z = 5.
    EXPECT_EQ(m->vertices()[2], glm::vec3(10, 4, 0));
    EXPECT_EQ(m->vertices()[4], glm::vec3(5, 2, 5));
    EXPECT_EQ(m->uv()[5], glm::vec2(1, 1));
    // The slope faces away from its rise: up and towards -x.
    glm::vec3 n = m->normals()[1];
    EXPECT_LT(n.x, -0.1f);
    EXPECT_GT(n.y, 0.5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);

    // These are copies, so the comparison after reshaping is with the arrays as they were.
    auto uvs = m->uv();
    auto tris = m->triangles();
    std::uint64_t before = m->version();
    std::vector<float> flat(6, 0.25f);
    ASSERT_TRUE(m->SetTerrainHeights(flat, 3, 2, {10, 4, 5}));
    EXPECT_EQ(m->uv(), uvs);
    EXPECT_EQ(m->triangles(), tris);
    EXPECT_NE(m->version(), before);  // so the renderer uploads it again
    // 0.25 of the height 4 is 1.
    for (auto v : m->vertices()) EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_EQ(m->normals()[1], glm::vec3(0, 1, 0));
    // Six heights fit a 2 by 3 grid just as well, so the shape itself has to be compared, not only
    // the count.
    EXPECT_FALSE(m->SetTerrainHeights(flat, 2, 3, {10, 4, 5}));  // another grid shape
}

// A terrain's patches: level 0 of them all is its triangles, each once; every
// coarser level of a patch covers the same ground, faces up, and keeps the
// patch's rim edges as they are, so neighbours drawn at any levels meet
// without cracks. Grids of whole patches, a ragged last row and column, and
// one smaller than a patch.
TEST(MeshBuilders, TerrainPatchesCoverTheGridAtEveryLevelWithoutGaps) {
    struct Case {
        int columns, rows;
        std::size_t patches;
    };
    for (Case c : {Case{65, 65, 4}, Case{70, 40, 6}, Case{3, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        std::vector<float> heights(static_cast<std::size_t>(c.columns * c.rows));
        for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>(i % 7) * 0.1f;
        glm::vec3 size(c.columns - 1.0f, 3.0f, c.rows - 1.0f);  // cells of 1 x 1
        auto m = Mesh::Terrain(heights, c.columns, c.rows, size);
        ASSERT_EQ(m->patches().size(), c.patches);
        std::vector<std::uint32_t> all = m->drawIndices();
        ASSERT_EQ(std::vector<std::uint32_t>(all.begin(), all.begin() + m->triangles().size()), m->triangles());

        using Edge = std::pair<std::uint32_t, std::uint32_t>;
        // A run's area across xz, its faces' least upward part, and its edges used once (its outline).
        auto look = [&](const Mesh::Patch::Run& r, float& area, float& leastUp) {
            std::map<Edge, int> uses;
            area = 0.0f;
            leastUp = 1.0f;
            for (std::uint32_t k = r.first; k < r.first + r.count; k += 3) {
                glm::vec3 a = m->vertices()[all[k]], b = m->vertices()[all[k + 1]], d = m->vertices()[all[k + 2]];
                glm::vec3 face = glm::cross(b - a, d - a);
                leastUp = std::min(leastUp, glm::normalize(face).y);
                area += 0.5f * std::abs(glm::cross(glm::vec3(b.x - a.x, 0, b.z - a.z), glm::vec3(d.x - a.x, 0, d.z - a.z)).y);
                for (int e = 0; e < 3; ++e) {
                    std::uint32_t p = all[k + e], q = all[k + (e + 1) % 3];
                    ++uses[{std::min(p, q), std::max(p, q)}];
                }
            }
            std::set<Edge> outline;
            for (auto [e, n] : uses)
                if (n == 1) outline.insert(e);
            return outline;
        };
        std::size_t fine = 0;
        float ground = 0.0f;
        for (const Mesh::Patch& p : m->patches()) {
            float area0 = 0.0f, up = 0.0f;
            std::set<Edge> outline0 = look(p.levels[0], area0, up);
            EXPECT_GT(up, 0.0f);
            fine += p.levels[0].count;
            ground += area0;
            for (int level = 1; level < Mesh::Patch::kLevels; ++level) {
                const Mesh::Patch::Run& r = p.levels[static_cast<std::size_t>(level)];
                ASSERT_LE(r.first + r.count, all.size());
                EXPECT_LE(r.count, p.levels[static_cast<std::size_t>(level - 1)].count);
                float area = 0.0f;
                EXPECT_EQ(look(r, area, up), outline0) << "level " << level;
                EXPECT_NEAR(area, area0, 1e-3f) << "level " << level;
                EXPECT_GT(up, 0.0f) << "level " << level;
            }
            // Its bounds hold its vertices.
            for (std::uint32_t k = p.levels[0].first; k < p.levels[0].first + p.levels[0].count; ++k) {
                glm::vec3 v = m->vertices()[all[k]];
                EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v - p.bounds.center), p.bounds.extents + 1e-4f)));
            }
        }
        EXPECT_EQ(fine, m->triangles().size());
        EXPECT_NEAR(ground, size.x * size.z, 1e-2f);
    }
    // A whole patch drawn coarser sends fewer triangles each level.
    std::vector<float> flat(65 * 65, 0.0f);
    auto m = Mesh::Terrain(flat, 65, 65, {64, 1, 64});
    const Mesh::Patch& p = m->patches().front();
    EXPECT_LT(p.levels[1].count * 2, p.levels[0].count);
    EXPECT_LT(p.levels[2].count * 2, p.levels[1].count);
    // Bounds follow new heights.
    std::vector<float> raised(65 * 65, 1.0f);
    ASSERT_TRUE(m->SetTerrainHeights(raised, 65, 65, {64, 5, 64}));
    EXPECT_FLOAT_EQ(m->patches().back().bounds.center.y, 5.0f);
    // New triangles are no patches any more.
    m->set_triangles({0, 65, 1});
    EXPECT_TRUE(m->patches().empty());
    EXPECT_EQ(m->drawIndices(), m->triangles());
}

TEST(MeshBuilders, RibbonIsWidthAcrossAndMeasuresVAlongItsLength) {
    // The segments are 3 and 5 long, the second being the long side of a 3-4-5 triangle.
    std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 3}, {4, 0, 6}};
    auto m = Mesh::Ribbon(path, 1.5f, 0.5f);
    ASSERT_EQ(m->vertexCount(), 6);
    // Each path point makes a pair of vertices, 2i and 2i + 1, one on each edge of the ribbon.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::distance(m->vertices()[2 * i], m->vertices()[2 * i + 1]), 1.5f, 1e-5f);
        EXPECT_EQ(m->uv()[2 * i].x, 0.0f);
        EXPECT_EQ(m->uv()[2 * i + 1].x, 1.0f);
    }
    EXPECT_FLOAT_EQ(m->uv()[2].y, 1.5f);            // 3 units at 0.5 per unit
    EXPECT_FLOAT_EQ(m->uv()[4].y, (3 + 5) * 0.5f);  // then 5 more
    // A single point has no direction to lay a width across, so the result is an empty mesh, not a
    // null pointer.
    EXPECT_EQ(Mesh::Ribbon(std::vector<glm::vec3>{{1, 2, 3}}, 1.0f)->vertexCount(), 0);
}

TEST(Mesh, TrianglesReferringPastTheVerticesAreDroppedWithAWarning) {
    // A warning left in the log by an earlier test would satisfy the check below.
    Log::ClearSink();
    Mesh m;
    m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The first triple is kept, the second refers to vertex 7 of 3, and the last index has no
    // partners to form a triangle.
    m.set_triangles({0, 1, 2, 0, 2, 7, 1});
    EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    bool warned = false;
    for (const auto& l : Log::Lines()) warned |= l.level == LogLevel::Warning;
    EXPECT_TRUE(warned);
}

TEST(Mesh, CopiesAreIndependentAndNeverShareAVersion) {
    auto a = Mesh::Box();
    Mesh b(*a);
    EXPECT_NE(a->version(), b.version());
    // Emptying the copy must not reach the original, which keeps four vertices for each of its six
    // faces.
    b.set_vertices({});
    EXPECT_EQ(a->vertexCount(), 24);
}

TEST(Bounds, TransformedBoxCoversTheRotatedBox) {
    // The second argument is the full size, so the extents start as (1, 2, 3). A quarter turn
    // about y swaps x and z, giving (3, 2, 1), and carries the centre from +x to -z.
    Bounds b({1, 0, 0}, {2, 4, 6});
    glm::mat4 m = glm::mat4_cast(AngleAxis(90.0f, {0, 1, 0}));
    Bounds r = b.Transformed(m);
    EXPECT_NEAR(r.center.z, -1.0f, 1e-5f);
    EXPECT_NEAR(r.extents.x, 3.0f, 1e-5f);
    EXPECT_NEAR(r.extents.y, 2.0f, 1e-5f);
    EXPECT_NEAR(r.extents.z, 1.0f, 1e-5f);
    EXPECT_TRUE(r.Contains({2.9f, 1.9f, -1.9f}));
    EXPECT_FALSE(r.Intersects(Bounds({10, 0, 0}, {1, 1, 1})));
}
