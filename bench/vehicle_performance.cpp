// Performance of the five vehicle presets on flat ground, in simulated time,
// with the engine at both settings the play screen offers (190 and 250 N m):
// 0-40, 0-60 and 0-100 km/h, the speed after 6 s, braking distance from
// 60 km/h and top speed. The table is the reference to compare tuning against.
//
//   build/bench/bench_vehicle_performance
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"

using namespace engine;
using namespace vehicle_physics;

namespace {

constexpr double kStep = 0.02;  // one fixed step per frame
constexpr float kKmh = 1.0f / 3.6f;
constexpr double kTopSpeedRun = 90.0;  // seconds flat out, long enough to level off

struct Run {
    World world;
    PhysicsSystem physics;
    VehicleController* car = nullptr;

    Run(int preset, float torque) {
        world.AddSystem(&physics);
        // A long flat road: a two-triangle mesh 200 m wide and 12 km long.
        GameObject* ground = GameObject::Create("Ground");
        ground->set_layer(LayerMask::NameToLayer("Ground"));
        const glm::vec3 corners[] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 12000}, {-100, 0, 12000}};
        const std::uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
        ground->AddComponent<MeshCollider>()->SetMesh(corners, triangles);
        BuildOptions plain;
        plain.audio = plain.effects = false;
        car = BuildVehicle(PresetConfig(preset), "car", {0, 0, 0}, glm::quat(1, 0, 0, 0), plain)
                  ->GetComponent<VehicleController>();
        car->inputSource = InputSource::External;
        car->set_maxEngineTorque(torque);
        Seconds(1.0);  // settle on the springs
    }
    ~Run() { world.Clear(); }

    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(kStep);
        world.Frame();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kStep + 0.5); ++i) Frame();
    }
    float Speed() const { return glm::length(car->body()->velocity()); }
};

struct Result {
    std::optional<double> to40, to60, to100;
    float at6 = 0.0f;
    float braking = 0.0f;
    float top = 0.0f;
};

Result Measure(int preset, float torque) {
    Result r;
    {
        Run run(preset, torque);
        run.car->input.throttle = 1.0f;
        for (int i = 1; i <= static_cast<int>(kTopSpeedRun / kStep); ++i) {
            run.Frame();
            double t = i * kStep;
            float v = run.Speed();
            if (!r.to40 && v >= 40.0f * kKmh) r.to40 = t;
            if (!r.to60 && v >= 60.0f * kKmh) r.to60 = t;
            if (!r.to100 && v >= 100.0f * kKmh) r.to100 = t;
            if (i == static_cast<int>(6.0 / kStep)) r.at6 = v / kKmh;
            r.top = std::max(r.top, v / kKmh);
        }
    }
    {
        Run run(preset, torque);
        run.car->input.throttle = 1.0f;
        for (double t = 0.0; t < 60.0 && run.Speed() < 60.0f * kKmh; t += kStep) run.Frame();
        glm::vec3 start = run.car->transform().position();
        run.car->input = DriverInput{0.0f, 0.0f, 1.0f, false};
        for (double t = 0.0; t < 20.0 && run.Speed() > 0.05f; t += kStep) run.Frame();
        r.braking = glm::distance(run.car->transform().position(), start);
    }
    return r;
}

std::string Time(const std::optional<double>& s) {
    if (!s) return "-";
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", *s);
    return b;
}

}  // namespace

int main() {
    for (float torque : {190.0f, 250.0f}) {
        std::printf("engine %.0f N m\n", torque);
        std::printf("%-14s %8s %8s %8s %12s %14s %10s\n", "vehicle", "0-40 s", "0-60 s", "0-100 s", "km/h at 6 s",
                    "brake 60-0 m", "top km/h");
        for (int p = 0; p < kPresetCount; ++p) {
            Result r = Measure(p, torque);
            std::printf("%-14s %8s %8s %8s %12.1f %14.1f %10.1f\n", PresetConfig(p).name.c_str(), Time(r.to40).c_str(),
                        Time(r.to60).c_str(), Time(r.to100).c_str(), r.at6, r.braking, r.top);
        }
        std::printf("\n");
    }
    return 0;
}
