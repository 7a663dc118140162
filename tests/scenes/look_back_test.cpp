// The player's Look back key turns the drive's camera round while it is held.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/store.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "scenes/build_list.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace {

using namespace engine;

struct LookBackTest : ::testing::Test {
    std::unique_ptr<Store> store = Store::InMemory();
    World world;
    InputSystem input;
    PhysicsSystem physics;

    LookBackTest() {
        Prefs::Use(store.get());
        world.AddSystem(&input);
        world.AddSystem(&physics);
        scenes::RegisterAll(world);
        scenes::RegisterTools(world);
    }
    ~LookBackTest() override {
        world.Clear();
        Prefs::Use(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60.0);
            world.Frame();
        }
    }
    // Where the camera is along the vehicle's length: behind it below zero.
    float CameraAlong() {
        auto* car = vehicle_physics::VehicleController::ActivePlayer();
        Camera* cam = Camera::main();
        if (!car || !cam) return 0.0f;
        return glm::dot(cam->transform().position() - car->transform().position(), car->transform().forward());
    }
};

TEST_F(LookBackTest, TheViewKeyHeldTurnsTheCameraToLookBack) {
    game::PlayerSettings::ApplyAll();
    world.LoadSceneNow(world.SceneIndex("sandbox"));
    Frames(90);
    ASSERT_NE(vehicle_physics::VehicleController::ActivePlayer(), nullptr);
    EXPECT_LT(CameraAlong(), -2.0f);
    // Another key moved to look back; the default one no longer does.
    ASSERT_TRUE(game::PlayerSettings::BindKey(game::PlayerSettings::Id::KeyView, KeyCode::V));
    InputFeed::KeyDown(world, KeyCode::C);
    Frames(90);
    EXPECT_LT(CameraAlong(), -2.0f);
    InputFeed::KeyUp(world, KeyCode::C);
    InputFeed::KeyDown(world, KeyCode::V);
    Frames(90);
    EXPECT_GT(CameraAlong(), 2.0f);  // in front of the vehicle, looking back past it
    InputFeed::KeyUp(world, KeyCode::V);
    Frames(90);
    EXPECT_LT(CameraAlong(), -2.0f);
}

}  // namespace
