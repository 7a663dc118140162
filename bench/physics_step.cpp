// The cost of one fixed step (0.02 s of game time) with five vehicles, one of
// each preset, driving round on a 257 x 257 height-field terrain; and how many
// simulated seconds that makes per second of real time.
//
//   build/bench/bench_physics_step
//
// complete: the vehicles as the game has them (model, sound, tyre effects);
// bare: bodies, wheels and controllers only.
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"

using namespace engine;
using namespace vehicle_physics;

namespace {

constexpr double kStep = 0.02;
constexpr int kGrid = 257;
constexpr float kSize = 512.0f;  // metres a side: a sample every 2 m

struct DrivingScene {
    World world;
    PhysicsSystem physics;
    std::vector<VehicleController*> cars;

    explicit DrivingScene(bool complete) {
        world.AddSystem(&physics);
        // Rolling ground with bumps a vehicle feels.
        std::vector<float> heights(static_cast<std::size_t>(kGrid * kGrid));
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x) {
                float fx = static_cast<float>(x) * 2.0f, fz = static_cast<float>(z) * 2.0f;
                heights[static_cast<std::size_t>(z * kGrid + x)] =
                    1.5f * std::sin(fx * 0.03f) * std::cos(fz * 0.025f) + 0.3f * std::sin(fx * 0.21f + 1.0f) * std::sin(fz * 0.17f);
            }
        GameObject* terrain = GameObject::Create("Terrain");
        terrain->set_layer(LayerMask::NameToLayer("Ground"));
        terrain->transform().set_position({-0.5f * kSize, 0.0f, -0.5f * kSize});
        terrain->AddComponent<TerrainCollider>()->SetHeights(kGrid, kGrid, heights, {kSize, kSize});

        BuildOptions options;
        options.model = options.audio = options.effects = complete;
        for (int i = 0; i < kPresetCount; ++i) {
            glm::vec3 at{-60.0f + 30.0f * static_cast<float>(i), 3.0f, 0.0f};
            auto* car = BuildVehicle(PresetConfig(i), "car" + std::to_string(i + 1), at, glm::quat(1, 0, 0, 0), options)
                            ->GetComponent<VehicleController>();
            car->inputSource = InputSource::External;
            // Each drives its own circle, some tighter than others.
            car->input = DriverInput{0.3f + 0.1f * static_cast<float>(i), 0.6f, 0.0f, false};
            cars.push_back(car);
        }
        for (int i = 0; i < 150; ++i) Step();  // dropped in, settled and rolling
    }
    ~DrivingScene() { world.Clear(); }

    void Step() {
        static_cast<ManualClock&>(world.clock()).Advance(kStep);
        world.Frame();
    }
};

void FixedStepFiveVehicles(benchmark::State& state) {
    DrivingScene scene(state.range(0) != 0);
    const std::size_t before = scene.physics.stepCount();
    for (auto _ : state) scene.Step();
    if (scene.physics.stepCount() - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a frame did not run exactly one fixed step");
    state.counters["sim_s_per_s"] = benchmark::Counter(kStep * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "complete" : "bare");
}

}  // namespace

BENCHMARK(FixedStepFiveVehicles)->ArgName("complete")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
