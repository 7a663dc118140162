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
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/sandbox.hpp"

namespace {

using namespace engine;
using vehicle_physics::VehicleController;

struct SandboxTest : ::testing::Test {
    World world;
    InputSystem input;
    PhysicsSystem physics;
    ui::EventSystem events;

    SandboxTest() {
        InputFeed::Reset();
        vehicle_physics::VehicleSettings::Reset();
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&events);
        scenes::RegisterTools(world);
        world.LoadSceneNow(world.SceneIndex("sandbox"));
    }
    ~SandboxTest() override {
        world.Clear();
        Physics::ResetLayerCollisions();
        vehicle_physics::VehicleSettings::Reset();
        InputFeed::Reset();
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

}  // namespace
