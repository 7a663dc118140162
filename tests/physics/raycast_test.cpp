/*
 * Checks ray queries against boxes, terrain, meshes and a compound body, then the layer name table
 * the masks are built from. Most rays point straight down at objects in known places, so the
 * expected distances and texture coordinates follow from the positions. Except in the compound
 * body test no frame is stepped, so the queries themselves must see objects that were only just
 * created or moved.
 */
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

const glm::vec3 kDown{0, -1, 0};

// Queries take any ray with an origin and a direction, such as a camera's.
struct PickRay {
    glm::vec3 origin;
    glm::vec3 direction;
};

struct RaycastTest : PhysicsTest {
    // 5 x 5 heights over 40 x 40 m: 10 m cells, uneven so the diagonal matters.
    TerrainCollider* Terrain(glm::vec3 origin = {0, 0, 0}) {
        auto* go = GameObject::Create("Terrain");
        go->set_layer(LayerMask::NameToLayer("Ground"));
        go->transform().set_position(origin);
        auto* t = go->AddComponent<TerrainCollider>();
        std::vector<float> h(25);
        // Heights are stored row by row with x running fastest. The 2 m checkerboard keeps every
        // cell from being flat: at a cell's centre its two diagonals are 2 m apart in height, so
        // splitting the cell the wrong way gives a clearly wrong hit.
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 5; ++x) h[z * 5 + x] = 0.3f * x + 0.1f * z * z + ((x + z) % 2 ? 2.0f : 0.0f);
        // EXPECT and not ASSERT, because ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(t->SetHeights(5, 5, h, {40, 40}));
        return t;
    }
};

TEST_F(RaycastTest, GroundMaskSkipsOtherLayersAndReportsTheTerrainTextureCoordinate) {
    TerrainCollider* terrain = Terrain({-100, 0, 50});
    GameObject* crate = Box("Crate", {-88, 10, 83}, {2, 2, 2});
    // Unmasked, the crate is in the way.
    auto hit = Physics::Raycast(glm::vec3(-88, 50, 83), kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Crate");
    // Texture coordinate and triangle index mean nothing on a box, which reports (0, 0) and -1.
    EXPECT_EQ(hit->textureCoord, glm::vec2(0.0f));
    EXPECT_EQ(hit->triangleIndex, -1);

    // The crate is still in the ray's path, so reaching the terrain shows that the mask filters
    // during the search and does not just reject the nearest hit.
    hit = Physics::Raycast(glm::vec3(-88, 50, 83), kDown, 100.0f, LayerMask::GetMask("Ground"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, terrain);
    // Local (12, 33): cell (1, 3) at (0.2, 0.3) into it, below the diagonal.
    EXPECT_NEAR(hit->textureCoord.x, 12.0f / 40.0f, 1e-4f);
    EXPECT_NEAR(hit->textureCoord.y, 33.0f / 40.0f, 1e-4f);
    // Cells are numbered along x first, four to a row, with two triangles each. Cell (1, 3) is
    // number 13, so its triangles are 26 and 27, and the half next to the cell's origin is the
    // even one.
    EXPECT_EQ(hit->triangleIndex, 2 * (3 * 4 + 1));
    float h00 = terrain->GetHeight(1, 3), h10 = terrain->GetHeight(2, 3), h01 = terrain->GetHeight(1, 4);
    // Height on the plane through three corners. Here h00 = 1.2, h10 = 3.5 and h01 = 3.9, so the
    // hit is at 1.2 + 0.46 + 0.81 = 2.47 and the distance is 47.53.
    EXPECT_NEAR(hit->point.y, h00 + 0.2f * (h10 - h00) + 0.3f * (h01 - h00), 1e-3f);
    EXPECT_NEAR(hit->distance, 50.0f - hit->point.y, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.5f);
    (void)crate;
}

TEST_F(RaycastTest, TerrainHitsAgreeWithSampledHeightOnBothSidesOfEachDiagonal) {
    TerrainCollider* terrain = Terrain();
    // With u and v as fractions into a cell, the two triangles meet where u + v = 1. (1, 1) gives
    // 0.2 and (9, 9) gives 1.8, one on each side, while (2, 8) gives exactly 1 and lands on the
    // shared edge.
    const glm::vec2 points[] = {{1, 1}, {9, 9}, {8, 1}, {2, 8}, {15, 26}, {19, 21}, {33, 38}, {39.5f, 0.5f}};
    for (glm::vec2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        auto hit = Physics::Raycast(glm::vec3(p.x, 100, p.y), kDown);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, terrain->SampleHeight(hit->point), 1e-3f);
        EXPECT_NEAR(hit->textureCoord.x, p.x / 40.0f, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, p.y / 40.0f, 1e-4f);
    }
}

TEST_F(RaycastTest, MeshHitInterpolatesTheTriangleTextureCoordinates) {
    // A 10 x 10 quad, turned and moved; its UVs run 0..1 across it.
    auto* go = GameObject::Create("Ramp");
    go->transform().set_position({5, 2, -3});
    go->transform().set_rotation(QuatFromEuler({0, 90, 0}));
    auto* mesh = go->AddComponent<MeshCollider>();
    const glm::vec3 pos[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // The triangles share the diagonal from corner 0 to corner 2. Triangle 0 covers x > z and
    // triangle 1 covers z > x, and both are wound so that their right-hand normal points up.
    const std::uint32_t idx[] = {0, 2, 1, 0, 3, 2};
    const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_TRUE(mesh->SetMesh(pos, idx, uv));

    struct Case {
        glm::vec3 local;
        int triangle;
    };
    for (Case c : {Case{{7.5f, 0, 2.5f}, 0}, Case{{2.5f, 0, 7.5f}, 1}}) {
        SCOPED_TRACE(c.triangle);
        // The yaw maps local (x, z) to (z, -x), so the first case lands at world (7.5, 2, -10.5)
        // and its ray starts at y = 7.
        glm::vec3 above = go->transform().TransformPoint(c.local) + glm::vec3(0, 5, 0);
        auto hit = Physics::Raycast(above, kDown);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, mesh);
        EXPECT_EQ(hit->triangleIndex, c.triangle);
        // The coordinate follows the mesh's own axes, whatever its rotation. The first case
        // expects (0.75, 0.25); unequal values make swapped axes fail.
        EXPECT_NEAR(hit->textureCoord.x, c.local.x / 10.0f, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, c.local.z / 10.0f, 1e-4f);
        EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    }
    // A mesh without UVs reports (0, 0).
    ASSERT_TRUE(mesh->SetMesh(pos, idx));
    auto hit = Physics::Raycast(go->transform().TransformPoint({2.5f, 5, 7.5f}), kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->textureCoord, glm::vec2(0.0f));
    EXPECT_EQ(hit->triangleIndex, 1);
}

// The boxes are stacked under one ray, with tops at 0, 4, 7 and 10, so each change of settings
// shows up as a different first hit.
TEST_F(RaycastTest, TriggersDisabledCollidersAndIgnoreRaycastAreSkipped) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* zone = Box("Zone", {0, 3, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->set_isTrigger(true);
    GameObject* off = Box("Off", {0, 6, 0}, {2, 2, 2});
    off->GetComponent<BoxCollider>()->set_enabled(false);
    GameObject* ghost = Box("Ghost", {0, 9, 0}, {2, 2, 2});
    ghost->set_layer(Physics::kIgnoreRaycastLayer);

    // Turns a miss into "-", so that hits and misses can be compared the same way.
    auto name = [](const std::optional<RaycastHit>& h) { return h ? h->collider->gameObject().name() : "-"; };
    const glm::vec3 top{0, 20, 0};
    EXPECT_EQ(name(Physics::Raycast(top, kDown)), "Floor");
    // The argument overrides the global trigger setting for this one call.
    EXPECT_EQ(name(Physics::Raycast(top, kDown, 100.0f, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Collide)),
              "Zone");
    Physics::set_queriesHitTriggers(true);
    EXPECT_EQ(name(Physics::Raycast(top, kDown)), "Zone");
    EXPECT_EQ(name(Physics::Raycast(top, kDown, 100.0f, Physics::AllLayers)), "Ghost");
    // Five units from y = 20 reach only y = 15, short of the highest top at 10.
    EXPECT_EQ(name(Physics::Raycast(top, kDown, 5.0f, Physics::AllLayers)), "-");  // out of reach
    off->GetComponent<BoxCollider>()->set_enabled(true);
    EXPECT_EQ(name(Physics::Raycast(top, kDown)), "Off");
}

TEST_F(RaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
    auto* go = GameObject::Create("Floor");
    auto* mesh = go->AddComponent<MeshCollider>();
    const glm::vec3 pos[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    const std::uint32_t idx[] = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(mesh->SetMesh(pos, idx));
    Box("Low", {0, 2, 0}, {1, 1, 1});
    Box("High", {0, 5, 0}, {1, 1, 1});
    // Straight down the quad's shared diagonal: two triangles, one collider.
    auto hits = Physics::RaycastAll(PickRay{{0, 10, 0}, kDown});
    // The floor must count once although the ray touches both of its triangles.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "High");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Low");
    EXPECT_EQ(hits[2].collider, mesh);
    // High's top is at 5 + 0.5, so the distance from y = 10 is 4.5.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 10.0f, 1e-4f);
}

TEST_F(RaycastTest, CompoundBodyIsMaskedColliderByCollider) {
    auto* car = Box("Car", {0, 1, 0}, {2, 1, 4});
    car->AddComponent<Rigidbody>()->set_useGravity(false);
    auto* floater = GameObject::Create("Float", car);
    floater->transform().set_localPosition({5, 0, 0});
    floater->set_layer(LayerMask::NameToLayer("Water"));
    floater->AddComponent<SphereCollider>();
    Frames(1);

    // The ray runs through the car's box before it gets to the sphere. Both belong to one body, so
    // the mask has to be tested against each collider's own layer and not the body's.
    auto water =
        Physics::Raycast(glm::vec3(-10, 1, 0), glm::vec3(1, 0, 0), 100.0f, LayerMask::GetMask("Water"));
    ASSERT_TRUE(water);
    EXPECT_EQ(water->collider->gameObject().name(), "Float");
    EXPECT_EQ(water->rigidbody, car->GetComponent<Rigidbody>());
    // The hit's transform is that of the body, not of the child object holding the collider.
    EXPECT_EQ(water->transform, &car->transform());
    // The sphere's centre is at x = 5 and its default radius is 0.5.
    EXPECT_NEAR(water->point.x, 4.5f, 1e-3f);
    auto any = Physics::Raycast(PickRay{{-10, 1, 0}, {2, 0, 0}});  // any length of direction
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider->gameObject().name(), "Car");
    EXPECT_NEAR(any->point.x, -1.0f, 1e-3f);
}

TEST_F(RaycastTest, WithoutAutoSyncQueriesSeeMovesAfterSyncTransforms) {
    GameObject* crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), kDown));
    Physics::set_autoSyncTransforms(false);
    crate->transform().set_position({5, 0, 0});
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), kDown));  // still where physics last saw it
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0, 10, 0), kDown));
    // New colliders are seen either way.
    Box("Fresh", {0, 0, 0}, {1, 1, 1});
    // Box sets the position before it adds the collider, so no SyncTransforms call is needed here.
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), kDown));
}

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(LayerMask::NameToLayer("Vehicle")), "Vehicle");
    int ground = LayerMask::NameToLayer("Ground"), water = LayerMask::NameToLayer("Water");
    // An unknown name adds no bit: its lookup gives -1, which is no valid shift. Literals and
    // std::string can be mixed in one call.
    EXPECT_EQ(LayerMask::GetMask("Ground", std::string("Water"), "Nope"), (1 << ground) | (1 << water));
    EXPECT_FALSE(LayerMask::SetLayerName(ground, "Dirt"));  // built-in names stay
    EXPECT_TRUE(LayerMask::SetLayerName(12, "Pickup"));
    EXPECT_FALSE(LayerMask::SetLayerName(13, "Pickup"));  // one name, one layer
    EXPECT_EQ(LayerMask::NameToLayer("Pickup"), 12);
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << LayerMask::NameToLayer("IgnoreRaycast")), 0);
}

}  // namespace
