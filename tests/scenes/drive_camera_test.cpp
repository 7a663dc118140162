// The tools that drive a vehicle (the sandbox, the level scenes) show it as
// the player sees it in a drive: through the drive's follow camera, tuned the
// same, following the vehicle the scene drives.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/store.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace {

using namespace engine;

struct Follow {
    glm::vec3 offset;
    float heightDamping, rotationSnapTime, distanceSnapTime, distanceMultiplier;
    bool followActivePlayer;
    bool operator==(const Follow&) const = default;
};

struct DriveCameraTest : ::testing::Test {
    std::unique_ptr<Store> store = Store::InMemory();
    World world;
    InputSystem input;
    PhysicsSystem physics;

    DriveCameraTest() {
        Prefs::Use(store.get());
        Prefs::SetInt("Mode", 1);
        Prefs::SetInt("Level", 1);
        world.AddSystem(&input);
        world.AddSystem(&physics);
        scenes::RegisterAll(world);
        scenes::RegisterTools(world);
    }
    ~DriveCameraTest() override {
        world.Clear();
        Prefs::Use(nullptr);
    }

    // The scene's main camera's follow tuning, after a few frames.
    game::SmoothFollowCamera* Load(const std::string& scene) {
        world.LoadSceneNow(world.SceneIndex(scene));
        for (int i = 0; i < 3; ++i) {
            static_cast<ManualClock&>(world.clock()).Advance(0.02);
            world.Frame();
        }
        Camera* main = Camera::main();
        return main ? main->gameObject().GetComponent<game::SmoothFollowCamera>() : nullptr;
    }
    static Follow Tuning(const game::SmoothFollowCamera& c) {
        return {c.offset, c.heightDamping, c.rotationSnapTime, c.distanceSnapTime, c.distanceMultiplier, c.followActivePlayer};
    }
};

TEST_F(DriveCameraTest, TheToolsFollowTheirVehicleAsTheDriveDoes) {
    game::SmoothFollowCamera* drive = Load("PlayScene");
    ASSERT_NE(drive, nullptr);
    const Follow expected = Tuning(*drive);
    for (const char* scene : {"sandbox", "level:1:1", "level:3:2"}) {
        SCOPED_TRACE(scene);
        game::SmoothFollowCamera* cam = Load(scene);
        ASSERT_NE(cam, nullptr) << "no follow camera on the main camera";
        EXPECT_EQ(Tuning(*cam), expected);
        auto* car = vehicle_physics::VehicleController::ActivePlayer();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(cam->target.get(), &car->transform());
        EXPECT_EQ(cam->targetRigidbody.get(), car->body());
    }
}

}  // namespace
