// Two worlds in one process, side by side and one after another: the physics
// settings one world's scene sets leave the other world's as they were.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"

using namespace engine;

namespace {

// Runs `fn` as a scene of `w` builds, with `w` the current world (as game code runs).
void Build(World& w, const std::function<void()>& fn) {
    w.AddScene("scene " + std::to_string(w.sceneCount()), fn);
    w.LoadSceneNow(w.sceneCount() - 1);
}

bool Seen(World& w, bool (*changed)()) {
    bool seen = false;
    Build(w, [&] { seen = changed(); });
    return seen;
}

const int kVehicle = LayerMask::NameToLayer("Vehicle"), kGround = LayerMask::NameToLayer("Ground");

TEST(PhysicsTwoWorlds, EachWorldKeepsItsOwnSettings) {
    struct Case {
        const char* what;
        void (*change)();
        bool (*changed)();
    };
    const Case cases[] = {
        {"gravity", [] { Physics::set_gravity({0.0f, -1.0f, 0.0f}); },
         [] { return Physics::gravity() == glm::vec3(0.0f, -1.0f, 0.0f); }},
        {"layer matrix", [] { Physics::IgnoreLayerCollision(kVehicle, kGround); },
         [] { return Physics::GetIgnoreLayerCollision(kVehicle, kGround); }},
        {"queries hit triggers", [] { Physics::set_queriesHitTriggers(true); },
         [] { return Physics::queriesHitTriggers(); }},
        {"transforms sync by hand", [] { Physics::set_autoSyncTransforms(false); },
         [] { return !Physics::autoSyncTransforms(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            World a, b;
            Build(a, c.change);
            EXPECT_TRUE(Seen(a, c.changed));
            EXPECT_FALSE(Seen(b, c.changed));
            EXPECT_TRUE(Seen(a, c.changed));
        }
        World later;
        EXPECT_FALSE(Seen(later, c.changed));
    }
}

// Each physics system steps by its own world's gravity, whichever world
// last built a scene.
TEST(PhysicsTwoWorlds, EachSystemFallsByItsOwnWorldsGravity) {
    World a, b;
    PhysicsSystem pa, pb;
    a.AddSystem(&pa);
    b.AddSystem(&pb);
    Rigidbody* inA = nullptr;
    Rigidbody* inB = nullptr;
    auto body = [](Rigidbody*& out) {
        GameObject* go = GameObject::Create("Crate");
        go->transform().set_position({0.0f, 10.0f, 0.0f});
        go->AddComponent<BoxCollider>();
        out = go->AddComponent<Rigidbody>();
    };
    Build(a, [&] {
        Physics::set_gravity({0.0f, 0.0f, 0.0f});
        body(inA);
    });
    Build(b, [&] { body(inB); });
    for (int i = 0; i < 25; ++i)
        for (World* w : {&a, &b}) {
            static_cast<ManualClock&>(w->clock()).Advance(0.02);
            w->Frame();
        }
    EXPECT_NEAR(inA->transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(inB->transform().position().y, 10.0f - 0.5f * 9.81f * 0.25f, 0.1f);  // half a second's fall
}

}  // namespace
