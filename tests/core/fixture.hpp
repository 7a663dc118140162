#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.hpp"

// A world on a manual clock with a helper to run frames of a fixed length.
struct WorldTest : ::testing::Test {
    engine::World world;
    double frameTime = 1.0 / 60.0;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            static_cast<engine::ManualClock&>(world.clock()).Advance(frameTime);
            world.Frame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / frameTime + 0.5)); }
};

// Runs fn with `world` current, as the world's own code runs: how a test of
// two worlds side by side reaches one world's state through the free functions
// game code calls. It is a scene load, so the world's objects not kept across
// loads go.
inline void InWorld(engine::World& world, std::function<void()> fn) {
    world.AddScene("in world " + std::to_string(world.sceneCount()), std::move(fn));
    world.LoadSceneNow(world.sceneCount() - 1);
}

// Writes every hook it receives into a shared journal as "name:Hook".
struct Recorder : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};
