/*
 * Lets a scenario script drive the active player's car and check how fast and how level objects
 * are. The drive command writes its values into the car and returns without running a frame, so a
 * script needs later lines that run frames before the motion can respond. The speed and upright
 * conditions find their object through the runner's Resolve and measure it at the moment of the
 * check.
 */
#include "app/runner_vehicle.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/scenario_runner.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace app {
namespace {

// The whole word must be a number, and "inf" and "nan", which from_chars accepts, are refused.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// One decimal is shown, while the check uses the full value: 49.96 fails "> 50" yet is reported as
// 50.0 km/h.
std::string Kmh(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f km/h", v);
    return b;
}

// The body that carries the object: its own, or the nearest one above it.
engine::Rigidbody* BodyOf(engine::GameObject& go) {
    // The search starts at the object itself and climbs to the root, so naming a part below the
    // car measures the car's body. Null means that nothing on that path has one.
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) return rb;
    return nullptr;
}

// On its wheels: tilted no more than this from level.
constexpr float kUprightDegrees = 45.0f;

}  // namespace

void AddVehicleCommands(ScenarioRunner& runner) {
    // The conditions keep this pointer and are themselves stored in the runner, so the runner must
    // stay at the same address while they are in use.
    ScenarioRunner* r = &runner;

    runner.AddCommand("drive", [](const std::vector<Token>& a) -> Outcome {
        float throttle = 0, steer = 0, brake = 0;
        // Without a third word brake stays 0, so "drive 1 0" also releases a brake that an earlier
        // line applied.
        if ((a.size() != 2 && a.size() != 3) || !ParseFloat(a[0].text, throttle) || !ParseFloat(a[1].text, steer) ||
            (a.size() == 3 && !ParseFloat(a[2].text, brake)))
            return Failure{"drive THROTTLE STEER [BRAKE]", "other words"};
        if (throttle < -1 || throttle > 1 || steer < -1 || steer > 1 || brake < 0 || brake > 1)
            return Failure{"throttle and steer in -1..1, brake in 0..1", a[0].text + " " + a[1].text};
        auto* car = vehicle_physics::VehicleController::ActivePlayer();
        if (!car) return Failure{"an active player vehicle to drive", "none"};
        car->inputSource = vehicle_physics::InputSource::External;
        // The script gives throttle first but the input takes steer first: "drive 1 0.5" is stored
        // as {0.5, 1, 0, false}. The values and the External source stay set after the command;
        // nothing here puts them back.
        car->input = vehicle_physics::DriverInput{steer, throttle, brake, false};
        return std::nullopt;
    });

    runner.AddCondition("speed", [r](const std::vector<Token>& a) -> Outcome {
        float limit = 0;
        if (a.size() != 3 || (a[1].text != ">" && a[1].text != "<") || !ParseFloat(a[2].text, limit))
            return Failure{"speed PATH > KMH or speed PATH < KMH", "other words"};
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        engine::Rigidbody* rb = BodyOf(*go);
        if (!rb) return Failure{"a rigid body on " + a[0].text, "none"};
        // The length covers all three axes, so falling counts as speed. The factor turns metres
        // per second into km/h: 10 becomes 36.
        float kmh = glm::length(rb->velocity()) * 3.6f;
        bool holds = a[1].text == ">" ? kmh > limit : kmh < limit;
        if (holds) return std::nullopt;
        return Failure{"speed of " + a[0].text + " " + a[1].text + " " + Kmh(limit), Kmh(kmh)};
    });

    runner.AddCondition("upright", [r](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Failure{"upright PATH", "other words"};
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        glm::vec3 up = go->transform().up();
        // up.y is the cosine of the angle from vertical. Rounding can push it just past 1, where
        // acos gives NaN and the comparison below would fail, hence the clamp. An up.y of 0.8 is
        // about 37 degrees and holds; 0.5 is 60 degrees and fails.
        float tilt = std::acos(std::fmax(-1.0f, std::fmin(1.0f, up.y))) * 57.2957795f;
        if (tilt <= kUprightDegrees) return std::nullopt;
        char b[48];
        std::snprintf(b, sizeof b, "tilted %.0f degrees", tilt);
        return Failure{a[0].text + " upright", b};
    });
}

}  // namespace app
