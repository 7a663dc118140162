#include "app/runner/runner_vehicle.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/runner/scenario_runner.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace app {
namespace {

std::string Kmh(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f km/h", v);
    return b;
}

// The body that carries the object: its own, or the nearest one above it.
engine::Rigidbody* BodyOf(engine::GameObject& go) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) return rb;
    return nullptr;
}

// On its wheels: tilted no more than this from level.
constexpr float kUprightDegrees = 45.0f;
// Speeds in conditions beyond this are mistakes in the script.
constexpr double kMaxKmh = 10000.0;

// "speed PATH > X" and "speed PATH < X", in km/h.
Outcome Speed(ScenarioRunner& r, const Args& a, bool above) {
    auto limit = static_cast<float>(a.Real("X", 0, kMaxKmh));
    const std::string& path = a.Word("PATH");
    Failure why;
    engine::GameObject* go = r.Resolve(path, why);
    if (!go) return why;
    engine::Rigidbody* rb = BodyOf(*go);
    if (!rb) return Failure{"a rigid body on " + path, "none"};
    float kmh = glm::length(rb->velocity()) * 3.6f;
    if (above ? kmh > limit : kmh < limit) return std::nullopt;
    return Failure{"speed of " + path + (above ? " > " : " < ") + Kmh(limit), Kmh(kmh)};
}

}  // namespace

void AddVehicleCommands(ScenarioRunner& runner) {
    using enum EntryKind;
    ScenarioRunner* r = &runner;
    runner.Register({
        {Command, "drive THROTTLE STEER [BRAKE]",
         [](const Args& a) -> Outcome {
             auto throttle = static_cast<float>(a.Real("THROTTLE", -1, 1));
             auto steer = static_cast<float>(a.Real("STEER", -1, 1));
             auto brake = a.Has("BRAKE") ? static_cast<float>(a.Real("BRAKE", 0, 1)) : 0.0f;
             auto* car = vehicle_physics::VehicleController::ActivePlayer();
             if (!car) return Failure{"an active player vehicle to drive", "none"};
             car->inputSource = vehicle_physics::InputSource::External;
             car->input = vehicle_physics::DriverInput{steer, throttle, brake, false};
             return std::nullopt;
         }},
        {Condition, "speed PATH > X", [r](const Args& a) { return Speed(*r, a, true); }},
        {Condition, "speed PATH < X", [r](const Args& a) { return Speed(*r, a, false); }},
        {Condition, "upright PATH",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             glm::vec3 up = go->transform().up();
             float tilt = glm::degrees(std::acos(std::fmax(-1.0f, std::fmin(1.0f, up.y))));
             if (tilt <= kUprightDegrees) return std::nullopt;
             char b[48];
             std::snprintf(b, sizeof b, "tilted %.0f degrees", tilt);
             return Failure{a.Word("PATH") + " upright", b};
         }},
    });
}

}  // namespace app
