// Every shipped level driven headless by the autopilot with each vehicle its
// file says it is meant for: wall time, game seconds to the finish, and game
// seconds per wall second; beside it the same figure for the sandbox driven in
// circles, the lightest scene with a vehicle in it.
//
//   build/bench/bench_level_drive            every level, its vehicles
//   build/bench/bench_level_drive 2          mode 2 only
//   build/bench/bench_level_drive 2 5        mode 2, level 5
//   build/bench/bench_level_drive 2 5 4      mode 2, level 5, vehicle 4 only (with its trail)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "scenes/tools/level_drive.hpp"
#include "scenes/levels/level_file.hpp"
#include "scenes/tools/tool_scenes.hpp"

using namespace engine;

namespace {

// Read once, before main runs. At the default 0.02 a drive is given up after 200 / 0.02 = 10,000
// frames.
const double kStep = std::getenv("STEP") ? std::atof(std::getenv("STEP")) : 0.02;
constexpr double kLimit = 200.0;  // game seconds

// A Result left at its defaults means the scene held no LevelWalker; main prints it as "failed"
// with zero times.
struct Result {
    double wall = 0.0, game = 0.0;
    bool finished = false;
    bool inOrder = false;  // every checkpoint in turn, then "OnFinish", then the finish
    std::string journal;
};

// Plays one level in a world of its own and sums up what the walker recorded. Loading the scene
// falls outside the wall time; only the frame loop is measured.
Result DriveLevel(int mode, int number, int vehicle, bool trail) {
    // The seed the level-drive test uses: the same obstacles fall at the same times.
    Random::InitState(1);
    World world;
    InputSystem input;
    PhysicsSystem physics;
    world.AddSystem(&input);
    world.AddSystem(&physics);
    // The first scene added, hence index 0 in the load below. VISUALS counts as on whenever it is
    // set, even to an empty value or to 0.
    world.AddScene("drive", [&] { scenes::BuildLevelDrive(mode, number, vehicle, scenes::DriveOptions{std::getenv("VISUALS") != nullptr}); });
    world.LoadSceneNow(0);
    auto* walker = world.FindObjectOfType<scenes::LevelWalker>();
    Result r;
    if (!walker) return r;
    auto begin = std::chrono::steady_clock::now();
    int frames = 0;
    while (!walker->over() && frames * kStep < kLimit) {
        // Game time moves only by this call, so a drive advances kStep a frame however long the
        // frame takes to compute. It has to come before Frame, which then sees the new time.
        static_cast<ManualClock&>(world.clock()).Advance(kStep);
        world.Frame();
        // The frame is counted inside this condition when there is a trail and in the branch below
        // when there is none, so one frame adds one either way. With the default step a line
        // appears each 50 * 0.02 = 1 s of game time.
        if (trail && ++frames % 50 == 0) {
            glm::vec3 p = walker->transform().position();
            auto* car = walker->gameObject().GetComponent<vehicle_physics::VehicleController>();
            std::printf("  t=%5.1f pos=(%6.1f %5.1f %6.1f) v=%5.1f route=%zu next=%zu%s\n", frames * kStep, p.x, p.y, p.z,
                        car->speed(), walker->autopilot->routeIndex(), walker->next,
                        walker->autopilot->backingOut() ? " backing" : "");
        } else if (!trail) {
            ++frames;
        }
    }
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // A drive that ended is timed by the walker's own clock marks; one stopped by the limit
    // reports the time simulated so far.
    r.game = walker->over() ? walker->endTime - walker->startTime : frames * kStep;
    r.finished = walker->finished;
    for (const auto& j : walker->journal) r.journal += (r.journal.empty() ? "" : " ") + j;
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= walker->parts.checkpoints.size(); ++i) expected.push_back("CheckPoint" + std::to_string(i));
    expected.push_back("OnFinish");
    expected.push_back("Finish");
    // Two checkpoints give CheckPoint1, CheckPoint2, OnFinish, Finish. The lists must be equal, so
    // a skipped, repeated or extra entry also counts as out of order.
    r.inOrder = walker->journal == expected;
    // Last use of the walker is above this line. The two systems are declared after the world and
    // so are destroyed before it; clearing here happens while both still exist.
    world.Clear();
    return r;
}

// Simulates 60 game seconds, 3000 frames at the default step, and divides by the wall time they
// took.
double SandboxRate() {
    World world;
    InputSystem input;
    PhysicsSystem physics;
    world.AddSystem(&input);
    world.AddSystem(&physics);
    scenes::RegisterTools(world);
    world.LoadSceneNow(world.SceneIndex("sandbox"));
    auto begin = std::chrono::steady_clock::now();
    const int frames = static_cast<int>(60.0 / kStep);
    for (int i = 0; i < frames; ++i) {
        // Looked up afresh each frame, and the input set before Frame so that the same frame can
        // use it; without an active player the frame still runs and is timed.
        if (auto* car = vehicle_physics::VehicleController::ActivePlayer()) {
            car->inputSource = vehicle_physics::InputSource::External;
            car->input = vehicle_physics::DriverInput{0.4f, 0.7f, 0.0f, false};
        }
        static_cast<ManualClock&>(world.clock()).Advance(kStep);
        world.Frame();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    world.Clear();
    return 60.0 / wall;
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or non-numeric argument becomes 0, which the loops below take as no filter.
    int onlyMode = argc > 1 ? std::atoi(argv[1]) : 0;
    int onlyLevel = argc > 2 ? std::atoi(argv[2]) : 0;
    int onlyCar = argc > 3 ? std::atoi(argv[3]) : 0;
    std::printf("%-6s %-5s %-9s %9s %9s %12s  %s\n", "level", "car", "outcome", "wall s", "game s", "game s/wall s",
                "triggers");
    double wallTotal = 0.0;
    for (int mode = 1; mode <= 3; ++mode) {
        if (onlyMode && mode != onlyMode) continue;
        for (int n = 1; n <= 10; ++n) {
            if (onlyLevel && n != onlyLevel) continue;
            scenes::LevelLoad load = scenes::LoadLevelFile(scenes::LevelFilePath(mode, n));
            if (!load.level) continue;
            for (int car : load.level->vehicles) {
                if (onlyCar && car != onlyCar) continue;
                Result r = DriveLevel(mode, n, car, onlyCar != 0);
                wallTotal += r.wall;
                // "unordered" is a drive that reached the finish with a journal other than the
                // expected one.
                std::printf("%d:%-4d car%d  %-9s %9.2f %9.1f %12.1f  %s\n", mode, n, car,
                            !r.finished ? "failed" : r.inOrder ? "complete" : "unordered", r.wall, r.game, r.wall > 0 ? r.game / r.wall : 0.0,
                            r.journal.c_str());
                // Shows each row as soon as its drive ends, even when the output goes to a pipe or
                // a file.
                std::fflush(stdout);
            }
        }
    }
    std::printf("all drives: %.2f wall s\n", wallTotal);
    if (!onlyMode) std::printf("sandbox (60 s in circles, car1): %.1f game s per wall s\n", SandboxRate());
    return 0;
}
