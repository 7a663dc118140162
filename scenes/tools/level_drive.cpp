/*
 * Puts a vehicle under autopilot into a level and records how the drive goes. BuildLevelDrive
 * assembles landscape, level and vehicle, then hands the level's parts to a LevelWalker on the
 * vehicle. From there trigger contacts drive everything: a contact updates the walker's progress,
 * and Aim turns that progress into the autopilot's next target. RegisterLevelTools wraps the same
 * builder in named scenes with light, sky and a camera.
 */
#include "scenes/tools/level_drive.hpp"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/drive/LevelIsOnTerrainOrSea.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "scenes/levels/level_file.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/kit/stage_kit.hpp"
#include "scenes/tools/wheel_tracks.hpp"

namespace scenes {

using namespace engine;

void LevelWalker::Start() {
    startTime = Time::timeAsDouble();
    Aim();
}

// Works the target out afresh from next and armed: remaining checkpoints first, then OnFinish
// until it is passed, then the finish. A level without OnFinish goes straight from its last
// checkpoint to the finish. If none of these exists, the earlier target stays.
void LevelWalker::Aim() {
    vehicle_physics::Autopilot* ap = autopilot.get();
    if (!ap) return;
    if (next < parts.checkpoints.size())
        ap->SetTarget(parts.checkpoints[next]->transform().position());
    else if (!armed && parts.onFinish)
        ap->SetTarget(parts.onFinish->transform().position());
    else if (parts.finish)
        ap->SetTarget(parts.finish->transform().position());
}

void LevelWalker::OnTriggerEnter(Collider& other) {
    if (over()) return;
    GameObject& go = other.gameObject();
    // Only the awaited checkpoint object counts, so touching a later one out of turn does not
    // advance the drive.
    if (go.tag() == "CheckPoint" && next < parts.checkpoints.size() && &go == parts.checkpoints[next]) {
        journal.push_back(go.name());
        go.SetActive(false);
        // With three checkpoints, collecting the first makes next 1 and switches on the second;
        // collecting the last makes next 3, switches on nothing, and Aim moves past the
        // checkpoints.
        if (++next < parts.checkpoints.size()) parts.checkpoints[next]->SetActive(true);
    } else if (go.tag() == "Finish") {
        journal.push_back(go.name());
        if (auto* box = go.GetComponent<BoxCollider>()) box->set_enabled(false);
        finished = true;
        endTime = Time::timeAsDouble();
    } else if (go.tag() == "Water") {
        journal.push_back(go.name());
        inWater = true;
        endTime = Time::timeAsDouble();
    } else if (go.name() == "OnFinish") {
        // OnFinish stays active, so it can be entered again; the journal records just the first
        // pass.
        if (!armed) journal.push_back(go.name());
        armed = true;
        if (auto* box = parts.finish->GetComponent<BoxCollider>()) box->set_enabled(true);
        if (auto* line = parts.finish->GetComponentInChildren<SpriteRenderer>(true)) line->set_enabled(true);
    }
    if (over()) {
        // The drive is decided: stop where it ended rather than drive on.
        if (auto* ap = autopilot.get()) ap->set_enabled(false);
        if (auto* car = gameObject().GetComponent<vehicle_physics::VehicleController>()) {
            // The autopilot is switched off before this, so the fixed input set here is not
            // competing with its steering.
            car->inputSource = vehicle_physics::InputSource::External;
            car->input = vehicle_physics::DriverInput{0.0f, 0.0f, 1.0f, true};
        }
        return;
    }
    Aim();
}

LevelWalker* BuildLevelDrive(int mode, int number, int vehicle, const DriveOptions& options) {
    // Mode 3 gets no landscape, so ground is null from here on and has to be checked before use.
    GameObject* ground = mode == 1 || mode == 2 ? Instantiate(TerrainTemplate()) : nullptr;
    std::optional<LevelParts> parts = BuildLevel(mode, number);
    if (!parts) return nullptr;
    // Filled in before the root is switched on, because activation can run the components'
    // start-up code.
    if (parts->terrainOrSea) parts->terrainOrSea->terrain = ground;
    parts->root->SetActive(true);

    vehicle_physics::BuildOptions build;
    build.model = build.audio = build.effects = options.visuals;
    // Vehicle 3 becomes preset 2 and is named car3; a number out of range, such as 9, falls back
    // to car1.
    int preset = vehicle >= 1 && vehicle <= vehicle_physics::kPresetCount ? vehicle - 1 : 0;
    GameObject* car = vehicle_physics::BuildVehicle(vehicle_physics::PresetConfig(preset), "car" + std::to_string(preset + 1),
                                                    parts->start->position(), parts->start->rotation(), build);
    // Ruts in the landscape's snow and mud; a level at sea removes the landscape.
    if (ground && parts->onTerrain) AddWheelTracks(*car, *ground);
    auto* ap = car->AddComponent<vehicle_physics::Autopilot>();
    ap->vehicle = car->GetComponent<vehicle_physics::VehicleController>();
    ap->route = parts->route;
    if (parts->routeSpeed > 0.0f) ap->cruiseSpeed = parts->routeSpeed;
    auto* walker = car->AddComponent<LevelWalker>();
    // The parts are moved out here, so anything that reads them, such as the route and start, must
    // come earlier.
    walker->parts = std::move(*parts);
    walker->autopilot = ap;
    return walker;
}

void RegisterLevelTools(World& world, int vehicle) {
    for (int mode = 1; mode <= 3; ++mode)
        for (int n = 1; n <= 10; ++n) {
            // Missing files are skipped, and the remaining scenes keep their own level numbers.
            if (!engine::FileExists(LevelFilePath(mode, n))) continue;
            // Read once at the start, so that a file the game refuses is named
            // in the log before anyone picks its level.
            LoadLevel(mode, n);
            // Captured by value, since the builder runs when the scene is loaded, long after the
            // loop variables are gone.
            world.AddScene("level:" + std::to_string(mode) + ":" + std::to_string(n), [mode, n, vehicle] {
                Sun("Sun", {42.0f, -35.0f, 0.0f}, 1.05f);
                vehicle_physics::SetGroundWet(false);  // a dry day, whatever the last scene had
                SetSky(DaySky(), glm::vec4{0.42f, 0.45f, 0.52f, 1.0f});
                SetFog(0.0025f, glm::vec4{0.70f, 0.76f, 0.84f, 1.0f});
                // The result is not checked: a level that cannot be built still opens, showing
                // just the sky.
                BuildLevelDrive(mode, n, vehicle, DriveOptions{true});
                DriveCamera(1500.0f);
            });
        }
}

}  // namespace scenes
