#pragma once
#include <string>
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
