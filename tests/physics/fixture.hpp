#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/mathf.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"

// A world on a manual clock with physics as its one system.
struct PhysicsTest : ::testing::Test {
    engine::World world;
    // Declared after world, so it is destroyed first, while the world still exists.
    engine::PhysicsSystem physics;
    double frameTime = 0.02;  // one fixed step per frame unless a test says otherwise

    PhysicsTest() { world.AddSystem(&physics); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The cast is unchecked and relies on the world's clock being a ManualClock.
            static_cast<engine::ManualClock&>(world.clock()).Advance(frameTime);
            world.Frame();
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient just under 60 still gives 60.
    void Seconds(double s) { Frames(static_cast<int>(s / frameTime + 0.5)); }

    // pos is in world space even under a parent; size goes to the collider, leaving the
    // transform's scale alone.
    engine::GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size,
                            engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform().set_position(pos);
        go->AddComponent<engine::BoxCollider>()->set_size(size);
        return go;
    }
    engine::Rigidbody* DynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size, float mass = 1.0f) {
        auto* rb = Box(name, pos, size)->AddComponent<engine::Rigidbody>();
        rb->set_mass(mass);
        return rb;
    }
    // A wide static slab whose top face is at y = 0.
    engine::GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }
};

// Writes the contacts it hears about into a shared journal as "label:Hook:other".
struct ContactLog : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::vector<engine::Collision> collisions;

    void OnTriggerEnter(engine::Collider& other) override {
        journal->push_back(label + ":TriggerEnter:" + other.gameObject().name());
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        journal->push_back(label + ":CollisionEnter:" + c.gameObject->name());
        collisions.push_back(c);
    }
};

// The journal is held by pointer and must outlive the callbacks.
inline ContactLog* Listen(engine::GameObject* go, std::vector<std::string>& journal) {
    auto* log = go->AddComponent<ContactLog>();
    log->journal = &journal;
    log->label = go->name();
    return log;
}
