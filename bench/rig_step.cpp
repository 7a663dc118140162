// What the suspension rig's animation costs in one physics step, on each of
// the five vehicles, driving in a circle on flat ground so every part moves.
//
//   build/bench/bench_rig_step
#include <cstdint>

#include <benchmark/benchmark.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "scenes/drive/vehicle_rig.hpp"

using namespace engine;
using namespace vehicle_physics;

namespace {

void BM_RigStep(benchmark::State& state) {
    const int preset = static_cast<int>(state.range(0));
    World world;
    PhysicsSystem physics;
    world.AddSystem(&physics);
    GameObject* ground = GameObject::Create("Ground");
    ground->set_layer(LayerMask::NameToLayer("Ground"));
    const glm::vec3 corners[] = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
    const std::uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    ground->AddComponent<MeshCollider>()->SetMesh(corners, triangles);
    BuildOptions plain;
    plain.audio = plain.effects = false;
    GameObject* go = BuildVehicle(PresetConfig(preset), "car1", {0, 0, 0}, glm::quat(1, 0, 0, 0), plain);
    auto* car = go->GetComponent<VehicleController>();
    car->inputSource = InputSource::External;
    car->input.throttle = 0.6f;
    car->input.steer = 0.5f;
    game::SuspensionOffroadCar* rig = scenes::AddSuspensionRig(go);
    rig->set_enabled(false);  // stepped here, alone, between the world's frames
    auto frame = [&] {
        static_cast<ManualClock&>(world.clock()).Advance(0.02);
        world.Frame();
    };
    for (int i = 0; i < 100; ++i) frame();
    int n = 0;
    for (auto _ : state) {
        rig->Animate(0.02f);
        if (++n % 16 == 0) {
            state.PauseTiming();
            frame();  // the wheels move on now and then
            state.ResumeTiming();
        }
    }
    state.SetLabel(PresetConfig(preset).name + ", " + std::to_string(rig->Wheels.size()) + " wheels");
    world.Clear();
}
BENCHMARK(BM_RigStep)->DenseRange(0, kPresetCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
