#include <cmath>
#include <numbers>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

TEST_F(PhysicsTest, BoxFallsUnderGravityAndComesToRestOnAStaticBox) {
    Floor();
    Rigidbody* box = DynamicBox("Crate", {0, 5, 0}, {1, 1, 1}, 10.0f);
    Seconds(0.5);
    // Free fall so far: 5 - g t^2 / 2 (Bullet's integrator runs a little ahead).
    EXPECT_NEAR(box->transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(box->velocity().y, -4.0f);
    Seconds(4.0);
    glm::vec3 p = box->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);  // resting on the top face at y = 0
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(box->velocity()), 0.01f);
    EXPECT_LT(Angle(box->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.5f);
    EXPECT_TRUE(box->IsSleeping());
}

// Game code sees +y up, +z forward, positive yaw turning right; Bullet gets the
// same numbers. A body pushed along its own forward goes where the Transform
// says forward is, and a positive spin about +y turns forward towards +x.
TEST_F(PhysicsTest, YawedBodyMovesAlongItsTransformForward) {
    Rigidbody* rb = DynamicBox("Yawed", {0, 0, 0}, {1, 1, 1}, 2.0f);
    rb->set_useGravity(false);
    rb->transform().set_rotation(QuatFromEuler({0, 30, 0}));
    glm::vec3 forward = rb->transform().forward();
    ASSERT_GT(forward.x, 0.4f);  // 30 degrees to the right of +z
    for (int i = 0; i < 50; ++i) {
        rb->AddRelativeForce({0, 0, 4});
        Frames(1);
    }
    glm::vec3 moved = rb->transform().position();
    EXPECT_NEAR(glm::length(moved), 0.5f * 2.0f * 1.0f * 1.0f, 0.05f);  // a = 2 m/s^2 for 1 s
    EXPECT_GT(glm::dot(glm::normalize(moved), forward), 0.9999f);
    EXPECT_NEAR(rb->transform().eulerAngles().y, 30.0f, 0.01f);
}

TEST_F(PhysicsTest, PositiveSpinAboutUpTurnsForwardTowardsRight) {
    Rigidbody* rb = DynamicBox("Spinner", {0, 0, 0}, {1, 1, 1});
    rb->set_useGravity(false);
    rb->set_angularDrag(0.0f);
    rb->set_angularVelocity({0, std::numbers::pi_v<float> / 2.0f, 0});  // a quarter turn per second
    Seconds(1.0);
    glm::vec3 f = rb->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 0.01f);
    EXPECT_NEAR(f.z, 0.0f, 0.02f);
}

TEST_F(PhysicsTest, FixedStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        std::size_t steps;  // over one second of real time
    };
    frameTime = 1.0 / 60.0;
    for (Case c : {Case{1.0f, 50}, Case{0.3f, 15}, Case{0.0001f, 0}}) {
        SCOPED_TRACE(c.scale);
        Time::set_timeScale(c.scale);
        std::size_t before = physics.stepCount();
        Seconds(1.0);
        EXPECT_NEAR(static_cast<double>(physics.stepCount() - before), static_cast<double>(c.steps), 1.0);
    }
}

TEST_F(PhysicsTest, AlmostZeroTimeScaleLeavesAFallingBodyAlmostStill) {
    Rigidbody* rb = DynamicBox("Falling", {0, 10, 0}, {1, 1, 1});
    rb->set_velocity({0, -20, 0});
    Time::set_timeScale(0.0001f);
    frameTime = 1.0 / 60.0;
    Seconds(10.0);
    EXPECT_LT(std::abs(rb->transform().position().y - 10.0f), 0.01f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float dv;        // along x, for 10 units on a 2 kg body
        bool immediate;  // visible before any step
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f, false},
        {ForceMode::Acceleration, 10.0f * 0.02f, false},
        {ForceMode::Impulse, 10.0f / 2.0f, true},
        {ForceMode::VelocityChange, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = DynamicBox("Pushed", {0, 50, 0}, {1, 1, 1}, 2.0f);
        rb->set_useGravity(false);
        Frames(1);  // simulated from here on
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb->velocity().x, c.immediate ? c.dv : 0.0f, 1e-4f);
        Frames(1);
        EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f);
        Destroy(&rb->gameObject());
        Frames(1);
    }
}

TEST_F(PhysicsTest, ForceAtTheCentreOfACompoundBodyDoesNotSpinIt) {
    // Two equal boxes: the centre of mass sits between them, 1 m along x.
    auto* root = Box("Dumbbell", {0, 0, 0}, {1, 1, 1});
    Box("Far", {2, 0, 0}, {1, 1, 1}, root);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    Frames(1);
    EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass());
    Frames(1);
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-5f);
    rb->AddForceAtPosition({0, 0, 10}, {0, 0, 0});  // off centre: it turns
    Frames(1);
    EXPECT_GT(std::abs(rb->angularVelocity().y), 0.01f);
}

TEST_F(PhysicsTest, SettingTheCentreOfMassDoesNotMoveTheBody) {
    Rigidbody* rb = DynamicBox("Car", {3, 2, 1}, {2, 1, 4}, 1500.0f);
    rb->set_useGravity(false);
    Frames(1);
    rb->set_centerOfMass({0, -0.4f, 0.2f});
    Frames(3);
    EXPECT_LT(glm::distance(rb->transform().position(), glm::vec3(3, 2, 1)), 1e-5f);
    EXPECT_LT(glm::distance(rb->worldCenterOfMass(), glm::vec3(3, 1.6f, 1.2f)), 1e-5f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = DynamicBox("Jumper", {0, 0, 0}, {1, 1, 1});
    rb->set_useGravity(false);
    rb->set_velocity({1, 0, 0});
    Frames(1);
    rb->transform().set_position({100, 0, 0});
    Frames(1);
    EXPECT_NEAR(rb->transform().position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Floor();
    Rigidbody* pusher = DynamicBox("Pusher", {0, 0.5f, 0}, {1, 1, 1});
    pusher->set_isKinematic(true);
    Rigidbody* crate = DynamicBox("Crate", {1.5f, 0.5f, 0}, {1, 1, 1});
    Frames(10);
    for (int i = 0; i < 50; ++i) {  // 2 m/s along x
        pusher->transform().Translate({0.04f, 0, 0}, Space::World);
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);  // no gravity on kinematic bodies
    EXPECT_GT(crate->transform().position().x, 2.4f);            // shoved ahead of it
}

TEST_F(PhysicsTest, FrozenRotationIgnoresSpin) {
    Rigidbody* rb = DynamicBox("Upright", {0, 0, 0}, {1, 1, 1});
    rb->set_useGravity(false);
    rb->set_freezeRotation(true);
    Frames(1);
    rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
    Frames(10);
    EXPECT_LT(Angle(rb->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
}

TEST_F(PhysicsTest, DestroyedOrDeactivatedObjectsLeaveTheWorld) {
    Floor();
    Rigidbody* rb = DynamicBox("Crate", {0, 3, 0}, {1, 1, 1});
    Frames(1);
    ASSERT_EQ(physics.rigidBodyCount(), 1u);
    std::size_t objects = physics.collisionObjectCount();
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0)));
    EXPECT_EQ(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0))->collider->gameObject().name(),
              "Crate");

    rb->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(physics.rigidBodyCount(), 0u);
    EXPECT_EQ(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0))->collider->gameObject().name(),
              "Floor");
    rb->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(physics.rigidBodyCount(), 1u);

    Destroy(&rb->gameObject());
    // Gone from queries at once, from Bullet by the next step, freed at the frame's end.
    EXPECT_EQ(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0))->collider->gameObject().name(),
              "Floor");
    Frames(1);
    EXPECT_EQ(physics.rigidBodyCount(), 0u);
    EXPECT_EQ(physics.collisionObjectCount(), objects - 1);
    EXPECT_EQ(world.Find("Crate"), nullptr);
}

// The body a collider or wheel belongs to is found again whenever something it
// depends on changes: its parents, bodies added, enabled, disabled or destroyed
// on the way up; checked after a step and straight after the change.
TEST_F(PhysicsTest, CollidersAndWheelsFollowTheBodyTheyBelongToAsTheTreeChanges) {
    Floor();
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {5, 5, 0}, {1, 1, 1});
    GameObject* holder = GameObject::Create("Holder", &a->gameObject());
    GameObject* part = Box("Part", {0, 5, 1}, {0.2f, 0.2f, 0.2f}, holder);
    auto* collider = part->GetComponent<BoxCollider>();
    auto* wheel = part->AddComponent<WheelCollider>();
    GameObject* plain = GameObject::Create("Plain");
    auto check = [&](Rigidbody* want, const char* step) {
        SCOPED_TRACE(step);
        physics.SyncTransforms();
        EXPECT_EQ(collider->attachedRigidbody(), want);
        EXPECT_EQ(wheel->attachedRigidbody(), want);
        Frames(1);
        EXPECT_EQ(collider->attachedRigidbody(), want);
        EXPECT_EQ(wheel->attachedRigidbody(), want);
    };
    check(a, "under A, one object between");
    part->transform().SetParent(&b->transform());
    check(b, "moved under B");
    part->transform().SetParent(&plain->transform());
    check(nullptr, "under an object no body is above");
    part->transform().SetParent(&holder->transform());
    check(a, "back under A");
    Rigidbody* between = holder->AddComponent<Rigidbody>();
    check(between, "a body added between");
    between->set_enabled(false);
    check(a, "that body disabled");
    between->set_enabled(true);
    check(between, "enabled again");
    Destroy(between);
    check(a, "that body destroyed");
    holder->transform().SetParent(&b->transform());
    check(b, "an object above it moved under B");
    Rigidbody* own = part->AddComponent<Rigidbody>();
    check(own, "a body on its own object");
    b->gameObject().SetActive(false);
    part->transform().SetParent(&plain->transform());
    own->set_enabled(false);
    check(nullptr, "its own body disabled, under a plain object");
}

}  // namespace

// Bodies made before physics joins their world are picked up from that world,
// whichever world is current when the system is made: here the second world
// is current throughout, and each world's box still falls in its own world.
TEST(PhysicsJoining, BodiesMadeBeforePhysicsFallInTheirOwnWorld) {
    World a, b;  // b is the current world from here on
    auto box = [](World& w) {
        GameObject* go = w.CreateObject("Box");
        go->transform().set_position({0, 10, 0});
        go->AddComponent<BoxCollider>()->set_size({1, 1, 1});
        go->AddComponent<Rigidbody>();
        return go;
    };
    GameObject* inA = box(a);
    GameObject* inB = box(b);
    PhysicsSystem pa, pb;
    a.AddSystem(&pa);
    b.AddSystem(&pb);
    for (int i = 0; i < 25; ++i)
        for (World* w : {&a, &b}) {
            static_cast<ManualClock&>(w->clock()).Advance(0.02);
            w->Frame();
        }
    EXPECT_LT(inA->transform().position().y, 9.0f);
    EXPECT_LT(inB->transform().position().y, 9.0f);
    EXPECT_EQ(inA->GetComponent<Rigidbody>()->velocity(), inB->GetComponent<Rigidbody>()->velocity());
}
