// Sphere casts and overlaps: what a camera keeping clear of the scenery asks.
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

std::string Name(const std::optional<RaycastHit>& hit) { return hit ? hit->collider->gameObject().name() : "-"; }

std::string Names(const std::vector<Collider*>& cs) {
    std::string s;
    for (Collider* c : cs) s += (s.empty() ? "" : " ") + c->gameObject().name();
    return s.empty() ? "-" : s;
}

struct SphereQueryTest : PhysicsTest {};

// A 2 m post whose near face is at x = 10, centred on the line z = 0.
TEST_F(SphereQueryTest, ACastStopsWhereTheSphereFirstTouches) {
    Box("Post", {11, 0, 0}, {2, 2, 2});
    struct Case {
        const char* what;
        glm::vec3 origin;
        float radius;
        float distance;  // expected travel of the centre; < 0: a miss
    };
    const Case cases[] = {
        {"head on", {0, 0, 0}, 0.5f, 9.5f},
        // A ray along this line passes 0.3 m above the post; the sphere does not.
        {"grazing the top edge", {0, 1.3f, 0}, 0.5f, 9.6f},
        {"clear of the top", {0, 1.6f, 0}, 0.5f, -1.0f},
        {"a bigger sphere stops sooner", {0, 0, 0}, 2.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = Physics::SphereCast(c.origin, c.radius, {1, 0, 0}, 50.0f);
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(Name(hit), "Post");
        // The grazing case touches the rounded corner a little further on.
        EXPECT_NEAR(hit->distance, c.distance, 0.06f);
        EXPECT_NEAR(hit->point.x, 10.0f, 0.06f);
        EXPECT_LT(hit->normal.x, -0.3f);
    }
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0, 1.3f, 0), glm::vec3(1, 0, 0), 50.0f)) << "the ray should pass";
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 9.0f)) << "out of reach";
}

TEST_F(SphereQueryTest, ASphereStartingInsideMeetsThatColliderAtOnce) {
    Box("Near", {0.3f, 0, 0}, {0.2f, 0.2f, 0.2f});
    Box("Far", {10, 0, 0}, {1, 1, 1});
    auto hit = Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(Name(hit), "Near");
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_EQ(hit->point, glm::vec3(0.0f));
}

// Triggers and layers are left out as a ray leaves them; inside a body each
// collider is taken or left by its own layer.
TEST_F(SphereQueryTest, TriggersLayersAndABodysCollidersAreSortedOutOneByOne) {
    GameObject* water = Box("Water", {5, 0, 0}, {1, 4, 4});
    water->GetComponent<BoxCollider>()->set_isTrigger(true);
    GameObject* fence = Box("Fence", {8, 0, 0}, {1, 4, 4});
    fence->set_layer(LayerMask::NameToLayer("Ground"));
    Rigidbody* car = DynamicBox("Car", {12, 0, 0}, {1, 1, 1});
    car->set_isKinematic(true);
    GameObject* cabin = Box("Cabin", {12, 1.5f, 0}, {1, 1, 1}, &car->gameObject());
    cabin->set_layer(LayerMask::NameToLayer("Vehicle"));
    Box("Wall", {16, 0, 0}, {1, 4, 4});
    Frames(1);

    const glm::vec3 from{0, 0, 0}, high{0, 1.5f, 0}, east{1, 0, 0};
    EXPECT_EQ(Name(Physics::SphereCast(from, 0.4f, east, 50.0f)), "Fence");
    EXPECT_EQ(Name(Physics::SphereCast(from, 0.4f, east, 50.0f, Physics::AllLayers, QueryTriggerInteraction::Collide)),
              "Water");
    const int noGround = ~LayerMask::GetMask("Ground");
    EXPECT_EQ(Name(Physics::SphereCast(from, 0.4f, east, 50.0f, noGround)), "Car");
    EXPECT_EQ(Name(Physics::SphereCast(high, 0.4f, east, 50.0f, noGround)), "Cabin");
    EXPECT_EQ(Name(Physics::SphereCast(high, 0.4f, east, 50.0f, noGround & ~LayerMask::GetMask("Vehicle"))), "Wall");

    // The same sorting for overlaps.
    EXPECT_EQ(Names(Physics::OverlapSphere({5, 0, 0}, 0.5f)), "-");
    EXPECT_EQ(Names(Physics::OverlapSphere({5, 0, 0}, 0.5f, Physics::AllLayers, QueryTriggerInteraction::Collide)),
              "Water");
    EXPECT_EQ(Names(Physics::OverlapSphere({12, 1, 0}, 0.6f)), "Car Cabin");
    EXPECT_EQ(Names(Physics::OverlapSphere({12, 1, 0}, 0.6f, LayerMask::GetMask("Default"))), "Car");
    EXPECT_EQ(Names(Physics::OverlapSphere({12, 1.6f, 0}, 0.6f)), "Cabin");
    EXPECT_EQ(Names(Physics::OverlapSphere({12, 1.6f, 0}, 0.6f, ~LayerMask::GetMask("Vehicle"))), "-");
}

TEST_F(SphereQueryTest, AnOverlapCountsWhatReachesIntoTheSphereOnly) {
    Box("Crate", {0, 0, 0}, {2, 2, 2});  // faces at +-1
    struct Case {
        glm::vec3 at;
        float radius;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, true},     // inside
        {{1.25f, 0, 0}, 0.3f, true},  // 0.25 m off the face
        {{1.35f, 0, 0}, 0.3f, false},
        {{1.2f, 1.2f, 0}, 0.3f, true},  // off the edge by 0.28 m
        {{1.25f, 1.25f, 0}, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " r " << c.radius);
        EXPECT_EQ(!Physics::OverlapSphere(c.at, c.radius).empty(), c.overlaps);
    }
}

TEST_F(SphereQueryTest, TheTerrainStopsASphereOneRadiusAboveIt) {
    auto* go = GameObject::Create("Terrain");
    auto* t = go->AddComponent<TerrainCollider>();
    std::vector<float> h(25);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[z * 5 + x] = 0.5f * x;  // rising 1 in 20 along x
    ASSERT_TRUE(t->SetHeights(5, 5, h, {40, 40}));
    auto hit = Physics::SphereCast({20, 30, 20}, 0.5f, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(Name(hit), "Terrain");
    float ground = 0.5f * 2.0f;  // local x = 20: the third height
    // A sphere resting on a slope of 1 in 20 touches a little up the slope.
    EXPECT_NEAR(30.0f - hit->distance, ground + 0.5f, 0.03f);
    EXPECT_TRUE(Physics::OverlapSphere({20, ground + 0.4f, 20}, 0.5f).size() == 1);
    EXPECT_TRUE(Physics::OverlapSphere({20, ground + 0.6f, 20}, 0.5f).empty());
}

}  // namespace
