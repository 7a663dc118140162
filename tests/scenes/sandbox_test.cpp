// The sandbox scene as a player drives it: headless, on the manual clock.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/event_system.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace {

using namespace engine;
using vehicle_physics::VehicleController;

struct SandboxTest : ::testing::Test {
    World world;
    InputSystem input;
    PhysicsSystem physics;
    ui::EventSystem events;

    SandboxTest() {
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&events);
        scenes::RegisterTools(world);
        world.LoadSceneNow(world.SceneIndex("sandbox"));
    }
    ~SandboxTest() override {
        world.Clear();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) {
            static_cast<ManualClock&>(world.clock()).Advance(0.02);
            world.Frame();
        }
    }
};

// Flat out in a straight line towards each edge of the ground: the vehicle
// ends up held at the boundary, on the ground and inside the area, however
// long it keeps trying.
TEST_F(SandboxTest, FullThrottleStraightOnStaysInsideTheArea) {
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(heading);
        world.LoadSceneNow(world.SceneIndex("sandbox"));
        Seconds(0.5);
        VehicleController* car = VehicleController::ActivePlayer();
        ASSERT_NE(car, nullptr);
        // Face the chosen edge from a clear spot, away from the ramp and the slope.
        car->body()->MovePosition({0.0f, 1.0f, -20.0f});
        car->body()->MoveRotation(glm::angleAxis(heading * Mathf::Deg2Rad, glm::vec3(0, 1, 0)));
        Seconds(0.5);
        car->inputSource = vehicle_physics::InputSource::External;
        car->input = vehicle_physics::DriverInput{0.0f, 1.0f, 0.0f, false};
        Seconds(60);
        glm::vec3 p = car->body()->position();
        EXPECT_LT(std::abs(p.x), 128.0f);
        EXPECT_LT(std::abs(p.z), 128.0f);
        EXPECT_GT(p.y, -3.0f);
        EXPECT_LT(glm::length(car->body()->velocity()), 15.0f);
    }
}

// Each world's tools build the vehicle that world was registered with, even
// with two worlds built side by side: the choice is the world's, not the process's.
TEST(SandboxVehicle, EachWorldBuildsItsOwnVehicle) {
    struct Case {
        int first, second;  // asked for; anything outside 1 .. 5 is the first vehicle
    };
    for (Case c : {Case{1, 5}, Case{3, 2}, Case{0, 4}, Case{9, 1}}) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        auto name = [](World& w) {
            auto* v = w.FindObjectOfType<VehicleController>();
            return v ? v->config().name : std::string("none");
        };
        auto expected = [](int vehicle) {
            return vehicle_physics::PresetConfig(vehicle >= 1 && vehicle <= 5 ? vehicle - 1 : 0).name;
        };
        World a;
        PhysicsSystem pa;
        a.AddSystem(&pa);
        scenes::RegisterTools(a, c.first);
        World b;
        PhysicsSystem pb;
        b.AddSystem(&pb);
        scenes::RegisterTools(b, c.second);
        a.LoadSceneNow(a.SceneIndex("sandbox"));
        b.LoadSceneNow(b.SceneIndex("sandbox"));
        EXPECT_EQ(name(a), expected(c.first));
        EXPECT_EQ(name(b), expected(c.second));
        b.Clear();
        a.Clear();
    }
}

}  // namespace
