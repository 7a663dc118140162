#pragma once
// A headless world with input, physics and the UI's event system on a manual
// clock, ground to drive on, and vehicles built from the presets.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/ui/event_system.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace vehicletest {

using namespace engine;
using namespace vehicle_physics;

inline constexpr float kKmh = 1.0f / 3.6f;
inline constexpr float kPi = std::numbers::pi_v<float>;

struct VehicleTest : ::testing::Test {
    World world;
    InputSystem input;
    PhysicsSystem physics;
    ui::EventSystem events;
    double frameTime = 0.02;  // one fixed step per frame unless a test says otherwise

    VehicleTest() {
        InputFeed::SetScreenSize(world, {1280, 720});
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&events);
    }
    ~VehicleTest() override {
        world.Clear();
        Time::set_timeScale(1.0f);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            static_cast<ManualClock&>(world.clock()).Advance(frameTime);
            world.Frame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / frameTime + 0.5)); }

    // A flat rectangle of ground (a two-triangle mesh on the "Ground" layer)
    // from `corner` along the rotated +x by size.x and +z by size.y.
    GameObject* Ground(glm::vec3 corner = {-500, 0, -500}, glm::vec2 size = {1000, 1000},
                       glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        auto* go = GameObject::Create("Ground");
        go->set_layer(LayerMask::NameToLayer("Ground"));
        go->transform().set_position(corner);
        go->transform().set_rotation(rotation);
        const glm::vec3 v[] = {{0, 0, 0}, {size.x, 0, 0}, {size.x, 0, size.y}, {0, 0, size.y}};
        const std::uint32_t t[] = {0, 2, 1, 0, 3, 2};
        go->AddComponent<MeshCollider>()->SetMesh(v, t);
        return go;
    }

    VehicleController* Spawn(int preset, glm::vec3 at = {0, 0, 0}, glm::quat rotation = glm::quat(1, 0, 0, 0),
                             const std::string& name = "car1", BuildOptions options = {}) {
        GameObject* go = BuildVehicle(PresetConfig(preset), name, at, rotation, options);
        auto* car = go->GetComponent<VehicleController>();
        car->inputSource = InputSource::External;
        return car;
    }

    static void Drive(VehicleController* car, float throttle, float steer = 0.0f, float brake = 0.0f,
                      bool handbrake = false) {
        car->input = DriverInput{steer, throttle, brake, handbrake};
    }
    static float GroundKmh(VehicleController* car) { return glm::length(car->body()->velocity()) / kKmh; }
    // Runs until the vehicle goes at least `kmh` (or the time is up); the seconds it took.
    double UntilKmh(VehicleController* car, float kmh, double limit) {
        double t = 0.0;
        while (t < limit && GroundKmh(car) < kmh) {
            Frames(1);
            t += frameTime;
        }
        return t;
    }
    // Full throttle until `kmh`, then lightly on and off to hold it, for `seconds`.
    void Cruise(VehicleController* car, float kmh, float steer, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / frameTime + 0.5); ++i) {
            car->input.throttle = GroundKmh(car) < kmh ? 1.0f : 0.0f;
            car->input.steer = steer;
            Frames(1);
        }
    }
};

// The five presets by index, for tables over them.
struct PresetTest : VehicleTest, ::testing::WithParamInterface<int> {};

inline std::string PresetName(const ::testing::TestParamInfo<int>& info) { return PresetConfig(info.param).name; }

}  // namespace vehicletest
