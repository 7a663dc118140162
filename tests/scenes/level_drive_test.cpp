// Every shipped level 1 can be finished by each of the five vehicles: the
// autopilot drives it headless and the vehicle's own trigger contacts show
// each checkpoint entered in order, then "OnFinish", then the finish.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/level_drive.hpp"

namespace {

using namespace engine;

struct Drive {
    int mode;
    int vehicle;
};

class LevelDriveTest : public ::testing::TestWithParam<Drive> {
protected:
    World world;
    InputSystem input;
    PhysicsSystem physics;

    LevelDriveTest() {
        InputFeed::Reset();
        vehicle_physics::VehicleSettings::Reset();
        world.AddSystem(&input);
        world.AddSystem(&physics);
    }
    ~LevelDriveTest() override {
        world.Clear();
        Physics::ResetLayerCollisions();
    }
};

TEST_P(LevelDriveTest, TheAutopilotFinishesLevelOneInOrderWithin200Seconds) {
    const Drive d = GetParam();
    world.AddScene("drive", [&] { scenes::BuildLevelDrive(d.mode, 1, d.vehicle); });
    world.LoadSceneNow(0);
    auto* walker = world.FindObjectOfType<scenes::LevelWalker>();
    ASSERT_NE(walker, nullptr);
    const std::size_t checkpoints = walker->parts.checkpoints.size();
    bool armedEarly = false;
    for (int frame = 0; frame < 200 * 50 && !walker->over(); ++frame) {
        static_cast<ManualClock&>(world.clock()).Advance(0.02);
        world.Frame();
        // The finish stays disarmed until "OnFinish" is passed.
        armedEarly = armedEarly || (!walker->armed && walker->parts.finish->GetComponentInChildren<SpriteRenderer>(true)->enabled());
    }
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= checkpoints; ++i) expected.push_back("CheckPoint" + std::to_string(i));
    expected.push_back("OnFinish");
    expected.push_back("Finish");
    EXPECT_EQ(walker->journal, expected);
    EXPECT_TRUE(walker->finished);
    EXPECT_FALSE(armedEarly);
    EXPECT_LE(walker->endTime - walker->startTime, 200.0);
}

std::vector<Drive> AllDrives() {
    std::vector<Drive> out;
    for (int mode = 1; mode <= 3; ++mode)
        for (int v = 1; v <= 5; ++v) out.push_back({mode, v});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndVehicle, LevelDriveTest, ::testing::ValuesIn(AllDrives()),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             return "mode" + std::to_string(info.param.mode) + "_car" + std::to_string(info.param.vehicle);
                         });

}  // namespace
