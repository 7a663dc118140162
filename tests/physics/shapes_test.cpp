#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

// Where a ray straight down first meets each shape: centre, scale and axis all count.
TEST_F(PhysicsTest, PrimitiveShapesHonourCentreScaleAndAxis) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> make;
        glm::vec3 scale;
        float top;  // world height of the first hit, object at y = 10
    };
    const Case cases[] = {
        {"box",
         [](GameObject* g) {
             g->AddComponent<BoxCollider>()->set_size({1, 2, 1});
         },
         {1, 1, 1},
         11.0f},
        {"box off centre",
         [](GameObject* g) {
             auto* b = g->AddComponent<BoxCollider>();
             b->set_size({1, 2, 1});
             b->set_center({0, 0.5f, 0});
         },
         {1, 1, 1},
         11.5f},
        {"scaled box", [](GameObject* g) { g->AddComponent<BoxCollider>(); }, {1, 3, 1}, 11.5f},
        {"sphere",
         [](GameObject* g) { g->AddComponent<SphereCollider>()->set_radius(0.75f); },
         {1, 1, 1},
         10.75f},
        {"scaled sphere uses its largest axis",
         [](GameObject* g) { g->AddComponent<SphereCollider>(); },
         {1, 1, 4},
         12.0f},
        {"upright capsule",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->set_radius(0.3f);
             c->set_height(2.0f);
         },
         {1, 1, 1},
         11.0f},
        {"capsule along x",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->set_radius(0.3f);
             c->set_height(2.0f);
             c->set_direction(0);
         },
         {1, 1, 1},
         10.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create(c.name);
        go->transform().set_position({0, 10, 0});
        go->transform().set_localScale(c.scale);
        c.make(go);
        auto hit = Physics::Raycast(glm::vec3(0, 20, 0), glm::vec3(0, -1, 0));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.top, 2e-3f);
        EXPECT_GT(hit->normal.y, 0.99f);
        Destroy(go);
        Frames(1);
    }
}

TEST_F(PhysicsTest, ResizingAColliderAtRunTimeTakesEffectAndKeepsTheContact) {
    Floor();
    Rigidbody* rb = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    std::vector<std::string> journal;
    Listen(&rb->gameObject(), journal);
    Seconds(1.0);
    ASSERT_EQ(journal.size(), 1u);
    rb->gameObject().GetComponent<BoxCollider>()->set_size({1, 3, 1});
    rb->WakeUp();
    Seconds(1.0);
    EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.02f);  // pushed up on its taller shape
    EXPECT_EQ(journal.size(), 1u);
}

// The physics system and the world may go away in either order, and a system
// made after the scene picks up what is already there.
TEST(PhysicsLifetimeTest, SystemMadeLatePicksUpTheSceneAndEitherMayGoFirst) {
    for (bool systemFirst : {true, false}) {
        SCOPED_TRACE(systemFirst);
        auto world = std::make_unique<World>();
        auto* floor = GameObject::Create("Floor");
        floor->transform().set_position({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->set_size({10, 1, 10});
        auto* crate = GameObject::Create("Crate");
        crate->transform().set_position({0, 2, 0});
        crate->AddComponent<BoxCollider>();
        auto* rb = crate->AddComponent<Rigidbody>();
        auto physics = std::make_unique<PhysicsSystem>();
        world->AddSystem(physics.get());
        for (int i = 0; i < 100; ++i) {
            static_cast<ManualClock&>(world->clock()).Advance(0.02);
            world->Frame();
        }
        EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
        if (systemFirst) {
            physics.reset();
            world.reset();
        } else {
            world.reset();
            EXPECT_EQ(physics->rigidBodyCount(), 0u);
            EXPECT_EQ(physics->collisionObjectCount(), 0u);
            physics.reset();
        }
    }
}

// Bumpy ground, a ramp and a drop: the test car keeps its wheels down and
// its roof up.
TEST_F(PhysicsTest, CarDrivesOverRoughGroundAndClimbs) {
    // 80 x 80 m of bumps 0.3 m high every 4 m, rising 10 m over its length (7 deg).
    const int n = 81;
    std::vector<float> h(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            h[z * n + x] = 0.15f * std::sin(x * 1.57f) * std::sin(z * 1.3f) + 0.125f * z;
    auto* ground = GameObject::Create("Terrain");
    ground->transform().set_position({-40, 0, 0});
    auto* terrain = ground->AddComponent<TerrainCollider>();
    ASSERT_TRUE(terrain->SetHeights(n, n, h, {80, 80}));

    auto* root = GameObject::Create("Car");
    root->transform().set_position({0, terrain->SampleHeight({0, 0, 5}) + 1.0f, 5});
    auto* box = root->AddComponent<BoxCollider>();
    box->set_size({1.8f, 0.5f, 4.2f});
    box->set_center({0, 0.1f, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->set_mass(1500.0f);
    rb->set_centerOfMass({0, -0.2f, 0});
    std::vector<WheelCollider*> wheels;
    for (glm::vec3 m : {glm::vec3(-0.8f, -0.2f, 1.35f), glm::vec3(0.8f, -0.2f, 1.35f),
                        glm::vec3(-0.8f, -0.2f, -1.35f), glm::vec3(0.8f, -0.2f, -1.35f)}) {
        auto* w = GameObject::Create("Wheel", root);
        w->transform().set_localPosition(m);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->set_radius(0.4f);
        wc->set_suspensionSpring({50000.0f, 5000.0f, 0.5f});
        wc->set_motorTorque(600.0f);
        wheels.push_back(wc);
    }
    float lowestUp = 1.0f, widestYaw = 0.0f;
    int airborneFrames = 0;
    for (int i = 0; i < 350; ++i) {
        Frames(1);
        lowestUp = std::min(lowestUp, root->transform().up().y);
        glm::vec3 f = root->transform().forward();
        widestYaw = std::max(widestYaw, std::abs(std::atan2(f.x, f.z)) * Mathf::Rad2Deg);
        bool any = false;
        for (auto* w : wheels) any = any || w->isGrounded();
        airborneFrames += any ? 0 : 1;
    }
    glm::vec3 p = root->transform().position();
    EXPECT_GT(p.z, 40.0f);  // 7 s uphill, gathering speed
    // Nobody steers: the bumps differ left and right, so it wanders a little, no more.
    EXPECT_LT(widestYaw, 8.0f);
    EXPECT_GT(lowestUp, 0.85f);
    EXPECT_LT(airborneFrames, 10);
    // The body never scraped: it rides on its wheels above the ground.
    EXPECT_GT(p.y - terrain->SampleHeight(p), 0.4f);
}

}  // namespace
