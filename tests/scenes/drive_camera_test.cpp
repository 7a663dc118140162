// The tools that drive a vehicle (the sandbox, the level scenes) show it as
// the player sees it in a drive: through the drive's follow camera, tuned the
// same, following the vehicle the scene drives.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/store.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace {

using namespace engine;

struct Follow {
    glm::vec3 offset, lookOffset;
    float heightDamping, rotationSnapTime, distanceSnapTime, distanceMultiplier;
    bool followActivePlayer, frameVehicle;
    float turnLead, slopeReach, snapDistance;
    int obstacleLayers;
    float clearance, pivotHeight, pivotBack;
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
        return {c.offset,           c.lookOffset,   c.heightDamping, c.rotationSnapTime, c.distanceSnapTime,
                c.distanceMultiplier, c.followActivePlayer, c.frameVehicle, c.turnLead, c.slopeReach,
                c.snapDistance,     c.obstacleLayers, c.clearance,   c.pivotHeight, c.pivotBack};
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

// Each vehicle at the start of track 1, as the drive frames it: the road
// from 30 m ahead shows above its roof, the road 60 m ahead below the HUD's
// top row (the lowest 0.78 of the view), and the vehicle stands in the
// lower half rather than filling the middle.
TEST_F(DriveCameraTest, EachVehicleIsFramedSoTheRoadAheadShowsAboveItsRoof) {
    for (int car = 1; car <= vehicle_physics::kPresetCount; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        Prefs::SetInt("Car", car);
        Load("PlayScene");
        for (int i = 0; i < 60; ++i) {
            static_cast<ManualClock&>(world.clock()).Advance(1.0 / 60);
            world.Frame();
        }
        auto* vehicle = vehicle_physics::VehicleController::ActivePlayer();
        Camera* view = Camera::main();
        ASSERT_TRUE(vehicle && view);
        const Transform& body = vehicle->transform();
        const auto& c = vehicle->config();
        // The highest point of the body on the screen: the corners of its chassis and cabin.
        float top = 0.0f;
        auto corners = [&](glm::vec3 centre, glm::vec3 size) {
            for (int k = 0; k < 8; ++k) {
                glm::vec3 d = 0.5f * size * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                top = std::max(top, view->WorldToViewportPoint(body.TransformPoint(centre + d)).y);
            }
        };
        corners(glm::vec3(0.0f), c.chassisSize);
        corners({0.0f, 0.5f * (c.chassisSize.y + c.cabinSize.y), c.cabinZ}, c.cabinSize);
        auto groundAhead = [&](float metres) {
            glm::vec3 f = body.forward();
            glm::vec3 p = body.position() + glm::normalize(glm::vec3(f.x, 0.0f, f.z)) * metres;
            auto hit = Physics::Raycast(p + glm::vec3(0, 100, 0), {0, -1, 0}, 200.0f, LayerMask::GetMask("Ground"));
            EXPECT_TRUE(hit);
            return view->WorldToViewportPoint(hit ? hit->point : p);
        };
        glm::vec3 near = groundAhead(30.0f), far = groundAhead(60.0f);
        EXPECT_GT(near.y, top) << "the road 30 m ahead is behind the roof";
        EXPECT_LT(far.y, 0.78f) << "the road 60 m ahead is under the HUD's top row";
        EXPECT_GT(far.z, 0.0f);
        EXPECT_LT(top, 0.52f) << "the vehicle reaches over the middle of the view";
    }
}

}  // namespace
