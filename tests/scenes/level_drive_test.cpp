// Every shipped level can be finished by each vehicle its file names: the
// autopilot drives it headless and the vehicle's own trigger contacts show
// each checkpoint entered in order, then "OnFinish", then the finish, within
// 200 s of game time. Obstacles fall as a seeded run drops them.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/tools/level_drive.hpp"
#include "scenes/levels/level_file.hpp"

namespace {

using namespace engine;

struct Drive {
    int mode;
    int level;
    int vehicle;
    bool onTerrain;
};

void PrintTo(const Drive& d, std::ostream* os) {
    *os << "mode " << d.mode << " level " << d.level << " car" << d.vehicle << (d.onTerrain ? "" : " at sea");
}

class LevelDriveTest : public ::testing::TestWithParam<Drive> {
protected:
    World world;
    InputSystem input;
    PhysicsSystem physics;

    LevelDriveTest() {
        Random::InitState(1);
        world.AddSystem(&input);
        world.AddSystem(&physics);
    }
    ~LevelDriveTest() override { world.Clear(); }
};

TEST_P(LevelDriveTest, TheAutopilotFinishesInOrderWithin200Seconds) {
    const Drive d = GetParam();
    world.AddScene("drive", [&] { scenes::BuildLevelDrive(d.mode, d.level, d.vehicle); });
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
        // A level at sea has no landscape from its first frame on.
        if (frame == 0 && d.mode != 3) {
            EXPECT_EQ(world.FindWithTag("Terrain") != nullptr, d.onTerrain);
        }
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

// Each level of each mode with each vehicle its file says it is meant for.
std::vector<Drive> AllDrives() {
    std::vector<Drive> out;
    for (int mode = 1; mode <= 3; ++mode)
        for (int n = 1; n <= 10; ++n) {
            scenes::LevelLoad load = scenes::LoadLevelFile(scenes::LevelFilePath(mode, n));
            if (!load.level) {
                // A missing or bad file still gets a case, which fails by name.
                out.push_back({mode, n, 1, true});
                continue;
            }
            for (int v : load.level->vehicles) out.push_back({mode, n, v, load.level->onTerrain});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndItsVehicles, LevelDriveTest, ::testing::ValuesIn(AllDrives()),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             return "mode" + std::to_string(info.param.mode) + "_level" + std::to_string(info.param.level) +
                                    "_car" + std::to_string(info.param.vehicle);
                         });

}  // namespace
