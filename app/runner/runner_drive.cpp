/*
 * Gives scripts one command, which switches the autopilot, and conditions that read the running
 * level: checkpoint, camera view, engine figures and input type. Handlers find the active objects
 * afresh at each call, and those that take a PATH go through VehicleAt, which climbs from the
 * named object to the vehicle that owns it. A missing object is reported as a Failure of its own,
 * apart from a wrong value. Numbers are compared with Near, because the game keeps floats and the
 * script writes decimals.
 */
#include "app/runner/runner_drive.hpp"

#include <cmath>
#include <string>

#include "app/runner/scenario_runner.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/levelManager.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace app {
namespace {

using vehicle_physics::MobileInputType;

// How scripts name the vehicle package's input types.
const char* InputTypeWord(MobileInputType t) {
    switch (t) {
        case MobileInputType::SteeringWheel: return "wheel";
        case MobileInputType::TouchButtons: return "buttons";
        case MobileInputType::Tilt: return "tilt";
        case MobileInputType::Joystick: return "joystick";
    }
    // Reached for a value outside the four cases; "?" equals none of the script's words, so the
    // condition fails and shows it.
    return "?";
}

// The vehicle on the object at PATH (or the nearest one above it).
vehicle_physics::VehicleController* VehicleAt(ScenarioRunner& r, const Args& a, Failure& why) {
    // On failure Resolve leaves its reason in why, which the caller returns; the reason below is
    // written when the object exists but no vehicle is found.
    engine::GameObject* go = r.Resolve(a.Word("PATH"), why);
    if (!go) return nullptr;
    for (engine::Transform* t = &go->transform(); t; t = t->parent())
        if (auto* car = t->gameObject().GetComponent<vehicle_physics::VehicleController>()) return car;
    why = Failure{"a vehicle on " + a.Word("PATH"), "none"};
    return nullptr;
}

// Values a script writes with a few decimals match what the game stored as floats.
bool Near(double a, double b) { return std::abs(a - b) <= 1e-4 * std::fmax(1.0, std::abs(b)); }

// Upper bound for the torque and engine sound numbers a script may write; the lower one is 0.
constexpr double kMaxValue = 1e9;

// "camera clear": no solid collider this near the main camera.
constexpr float kCameraRoom = 0.3f;

}  // namespace

void AddDriveCommands(ScenarioRunner& runner) {
    using enum EntryKind;
    ScenarioRunner* r = &runner;
    runner.Register({
        {Command, "autopilot on|off",
         [](const Args& a) -> Outcome {
             game::LevelAutopilot* pilot = game::LevelAutopilot::Active();
             if (!pilot) return Failure{"a level with an autopilot", "none"};
             pilot->SetOn(a.Word("on|off") == "on");
             return std::nullopt;
         }},
        {Condition, "checkpoint == N",
         [r](const Args& a) -> Outcome {
             long long want = a.Count("N");
             auto* lm = r->world().FindObjectOfType<game::levelManager>();
             // Without a manager even "checkpoint == 0" fails, so the condition cannot pass before
             // a level is there.
             if (!lm) return Failure{"an active level manager", "none"};
             if (lm->Counter == want) return std::nullopt;
             return Failure{"checkpoint " + a.Word("N"), "checkpoint " + std::to_string(lm->Counter)};
         }},
        {Condition, "camera clear",
         [](const Args&) -> Outcome {
             engine::Camera* view = engine::Camera::main();
             if (!view) return Failure{"a main camera", "none"};
             auto* car = vehicle_physics::VehicleController::ActivePlayer();
             if (!car) return Failure{"an active player vehicle", "none"};
             // The vehicle's own colliders are what the camera looks at, not in its way.
             const engine::Rigidbody* own = car->body();
             glm::vec3 eye = view->transform().position(), body = car->transform().position();
             // First test, around the camera itself. Triggers are ignored in both tests, since a
             // volume without a solid surface blocks no view. The message spells out 0.3 m, so it
             // has to change together with kCameraRoom.
             for (engine::Collider* c : engine::Physics::OverlapSphere(eye, kCameraRoom, engine::Physics::AllLayers,
                                                                      engine::QueryTriggerInteraction::Ignore))
                 if (c->attachedRigidbody() != own)
                     return Failure{"camera clear", c->gameObject().FullPath() + " within 0.3 m of the camera"};
             // Second test, along the line to the vehicle's position. The ray's length is that
             // distance, so things behind the vehicle don't count. All hits are needed, not just
             // one: a hit on the vehicle's own body is skipped and the others must still be looked
             // at.
             for (const engine::RaycastHit& hit :
                  engine::Physics::RaycastAll(eye, body - eye, glm::distance(eye, body), engine::Physics::AllLayers,
                                              engine::QueryTriggerInteraction::Ignore))
                 if (hit.rigidbody != own)
                     return Failure{"camera clear",
                                    hit.collider->gameObject().FullPath() + " between the camera and the vehicle"};
             return std::nullopt;
         }},
        {Condition, "torque PATH == N",
         [r](const Args& a) -> Outcome {
             double want = a.Real("N", 0, kMaxValue);
             Failure why;
             auto* car = VehicleAt(*r, a, why);
             if (!car) return why;
             // The tolerance grows with the wanted value: for 1500 it is 0.15, for anything up to
             // 1 it is 0.0001.
             if (Near(car->maxEngineTorque(), want)) return std::nullopt;
             return Failure{"torque " + a.Word("N"), "torque " + ShownNumber(car->maxEngineTorque())};
         }},
        {Condition, "engine-sound PATH == MAXPITCH MINPITCH IDLE MAX MIN",
         [r](const Args& a) -> Outcome {
             // This order is shared by want, saw and both texts of the failure; changing it in one
             // place would compare a pitch with a volume.
             const char* slots[] = {"MAXPITCH", "MINPITCH", "IDLE", "MAX", "MIN"};
             double want[5];
             for (int i = 0; i < 5; ++i) want[i] = a.Real(slots[i], 0, kMaxValue);
             Failure why;
             auto* car = VehicleAt(*r, a, why);
             if (!car) return why;
             auto s = car->engineSound();
             double saw[5] = {s.maxPitch, s.minPitch, s.idleVolume, s.maxVolume, s.minVolume};
             bool same = true;
             std::string shown;
             // Runs through all five even after a mismatch, so that the failure shows the complete
             // set beside the wanted one.
             for (int i = 0; i < 5; ++i) {
                 same = same && Near(saw[i], want[i]);
                 shown += (i ? " " : "") + ShownNumber(saw[i]);
             }
             if (same) return std::nullopt;
             return Failure{"engine sound " + a.Word("MAXPITCH") + " " + a.Word("MINPITCH") + " " + a.Word("IDLE") +
                                " " + a.Word("MAX") + " " + a.Word("MIN"),
                            "engine sound " + shown};
         }},
        {Condition, "input-type == wheel|buttons|tilt|joystick",
         [r](const Args& a) -> Outcome {
             // Compared as words, so a type that InputTypeWord doesn't know matches none of the
             // four and is shown as "input type ?".
             std::string saw = InputTypeWord(vehicle_physics::VehicleSettings::Of(r->world()).mobileInputType);
             if (saw == a.Word("wheel|buttons|tilt|joystick")) return std::nullopt;
             return Failure{"input type " + a.Word("wheel|buttons|tilt|joystick"), "input type " + saw};
         }},
    });
}

}  // namespace app
