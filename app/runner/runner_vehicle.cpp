/*
 * Lets a script drive and place vehicles and check where they are, which way they face, how fast
 * they go, what they stand on and whether they are upright. Place, Speed and SurfaceIs do the
 * longer work, and the entries at the end hand them the runner and the script's words. Paths may
 * name a part of a vehicle: the helpers climb the parents to the body or controller. "at",
 * "facing" and "upright" instead measure the named object itself. Positions are given as X and Z
 * on the ground plane, with Y up.
 */
#include "app/runner/runner_vehicle.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/runner/scenario_runner.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace app {
namespace {

// Takes a value already in km/h and converts nothing. A number too long for the buffer is cut
// short by snprintf, not written past its end.
std::string Kmh(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f km/h", v);
    return b;
}

// The body that carries the object: its own, or the nearest one above it.
engine::Rigidbody* BodyOf(engine::GameObject& go) {
    // Starts at the object itself, so a body of its own wins over one further up.
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) return rb;
    return nullptr;
}

// On its wheels: tilted no more than this from level.
constexpr float kUprightDegrees = 45.0f;

// The vehicle on the object at PATH (or the nearest one above it).
vehicle_physics::VehicleController* VehicleOn(engine::GameObject& go) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* car = t->gameObject().GetComponent<vehicle_physics::VehicleController>()) return car;
    return nullptr;
}

// Level files place things within a few kilometres of the origin.
constexpr double kMaxPlace = 100000.0;
// "facing PATH X Z": the heading points there within this.
constexpr float kFacingDegrees = 5.0f;

// "place PATH X Z HEADING [ROLL]": on the ground there, still.
Outcome Place(ScenarioRunner& r, const Args& a) {
    auto x = static_cast<float>(a.Real("X", -kMaxPlace, kMaxPlace));
    auto z = static_cast<float>(a.Real("Z", -kMaxPlace, kMaxPlace));
    auto heading = static_cast<float>(a.Real("HEADING", -360, 360));
    // ROLL may be left out, which means level.
    auto roll = a.Has("ROLL") ? static_cast<float>(a.Real("ROLL", -360, 360)) : 0.0f;
    Failure why;
    engine::GameObject* go = r.Resolve(a.Word("PATH"), why);
    if (!go) return why;
    auto* car = VehicleOn(*go);
    if (!car) return Failure{"a vehicle on " + a.Word("PATH"), "none"};
    // The ray starts at a height of 10000 and is twice that long, so it finds ground at any height
    // from 10000 down to -10000.
    constexpr float kAbove = 10000.0f;
    // What the vehicle would stand on: what it collides with, but itself.
    const int vehicleLayer = engine::LayerMask::NameToLayer("Vehicle");
    // Clears the vehicle layer's own bit: with layer 3 and a mask of binary 1011, 0011 is left.
    // Without this the ray could hit the roof of the vehicle being placed, or another one, and set
    // it on top.
    const int stands = engine::Physics::GetLayerCollisionMask(vehicleLayer) & ~(1 << vehicleLayer);
    auto ground = engine::Physics::Raycast(glm::vec3(x, kAbove, z), {0.0f, -1.0f, 0.0f}, 2.0f * kAbove, stands,
                                           engine::QueryTriggerInteraction::Ignore);
    // Returns before ResetPose, so a failed placement leaves the vehicle where it was.
    if (!ground) return Failure{"ground under " + a.Word("X") + " " + a.Word("Z"), "none"};
    const auto& c = car->config();
    // On its wheels it stands at its ride height; over on its side or roof it
    // is let down from clear of the ground.
    bool upright = std::cos(glm::radians(roll)) > std::cos(glm::radians(kUprightDegrees));
    // Comparing cosines needs no wrapping of the roll: 350 degrees gives 0.98, above the 0.71 of
    // 45 degrees, so it counts as upright, while 90 gives 0. With a rest height of 0.6, a chassis
    // 0.5 high and a cabin of 0.6, the lift is 0.65 upright, and otherwise the larger of 0.6 and
    // 0.85 plus 0.1, so 0.95.
    float lift = upright ? c.RestHeight() + 0.05f
                         : std::max(c.RestHeight(), 0.5f * c.chassisSize.y + c.cabinSize.y) + 0.1f;
    // The right-hand turn applies first: the vehicle rolls about its own length, then is turned to
    // its heading. The other order would roll it about the world's Z axis whatever the heading.
    glm::quat pose = engine::AngleAxis(heading, {0.0f, 1.0f, 0.0f}) * engine::AngleAxis(roll, {0.0f, 0.0f, 1.0f});
    car->ResetPose(ground->point + glm::vec3(0.0f, lift, 0.0f), pose);
    return std::nullopt;
}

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
    // Metres per second to km/h: 10 becomes 36. The length covers all three axes, so falling
    // counts as speed too.
    float kmh = glm::length(rb->velocity()) * 3.6f;
    // Both comparisons are strict, so a speed equal to the limit satisfies neither. The failure
    // rounds to one decimal: 49.98 against "> 50" is shown as 50.0 on both sides.
    if (above ? kmh > limit : kmh < limit) return std::nullopt;
    return Failure{"speed of " + path + (above ? " > " : " < ") + Kmh(limit), Kmh(kmh)};
}

// "surface PATH == NAME": what the front-left wheel of the vehicle stands on,
// as the vehicle's tyres found it at the last step.
Outcome SurfaceIs(ScenarioRunner& r, const Args& a) {
    const std::string& path = a.Word("PATH");
    const std::string& name = a.Word("NAME");
    // Checked first, so a misspelled surface is reported as such and not as a mismatch under the
    // wheel. The names in the message are written by hand and must follow those SurfaceNamed
    // accepts.
    if (!vehicle_physics::SurfaceNamed(name))
        return Failure{"a surface (road, grass, mud, snow, sand, wood, rock)", name};
    Failure why;
    engine::GameObject* go = r.Resolve(path, why);
    if (!go) return why;
    const vehicle_physics::VehicleController* car = nullptr;
    // Stops at the first vehicle found going up; the test of car in the loop's condition keeps a
    // parent's result from replacing it.
    for (engine::Transform* t = &go->transform(); t && !car; t = t->parent())
        car = t->gameObject().GetComponent<vehicle_physics::VehicleController>();
    if (!car) return Failure{"a vehicle at " + path, "none"};
    for (const vehicle_physics::VehicleWheel& w : car->wheels()) {
        // Axle 0 with a side of 0 or less passes, so an axle 0 wheel with side 1 is skipped. The
        // first wheel that passes settles the answer, as each path below returns.
        if (w.axle != 0 || w.side > 0) continue;
        // A wheel off the ground fails for whatever surface was named, and its surface value is
        // not read.
        if (!w.collider || !w.collider->isGrounded()) return Failure{"surface of " + path + " == " + name, "in the air"};
        std::string under(vehicle_physics::SurfaceName(w.surface));
        if (under == name) return std::nullopt;
        return Failure{"surface of " + path + " == " + name, under};
    }
    return Failure{"a front-left wheel on " + path, "none"};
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
             // The vehicle is switched to External together with the new input. No entry here
             // switches it back.
             car->inputSource = vehicle_physics::InputSource::External;
             // The fields are in a different order from the script's words: "drive 1 -0.5" becomes
             // steer -0.5, throttle 1, brake 0.
             car->input = vehicle_physics::DriverInput{steer, throttle, brake, false};
             return std::nullopt;
         }},
        {Command, "place PATH X Z HEADING [ROLL]", [r](const Args& a) { return Place(*r, a); }},
        {Condition, "at PATH X Z within METRES",
         [r](const Args& a) -> Outcome {
             auto x = static_cast<float>(a.Real("X", -kMaxPlace, kMaxPlace));
             auto z = static_cast<float>(a.Real("Z", -kMaxPlace, kMaxPlace));
             auto within = static_cast<float>(a.Real("METRES", 0, kMaxPlace));
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             glm::vec3 p = go->transform().position();
             // Height is left out: an object at X 3, Z 4 is 5 m from "0 0" however high it is.
             float off = glm::distance(glm::vec2(p.x, p.z), glm::vec2(x, z));
             if (off <= within) return std::nullopt;
             char b[96];
             std::snprintf(b, sizeof b, "at %.1f %.1f, %.1f m away", p.x, p.z, off);
             return Failure{a.Word("PATH") + " within " + a.Word("METRES") + " m of " + a.Word("X") + " " + a.Word("Z"), b};
         }},
        {Condition, "facing PATH X Z",
         [r](const Args& a) -> Outcome {
             auto x = static_cast<float>(a.Real("X", -kMaxPlace, kMaxPlace));
             auto z = static_cast<float>(a.Real("Z", -kMaxPlace, kMaxPlace));
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             glm::vec3 p = go->transform().position(), f = go->transform().forward();
             // With X first in atan2, 0 degrees points along +Z and 90 along +X. Both angles are
             // taken this way, so they can be compared.
             float heading = glm::degrees(std::atan2(f.x, f.z));
             float wanted = glm::degrees(std::atan2(x - p.x, z - p.z));
             // The shorter way round: a heading of 179 and a wanted -179 are 2 degrees apart, not
             // 358.
             float off = std::abs(engine::Mathf::DeltaAngle(heading, wanted));
             if (off <= kFacingDegrees) return std::nullopt;
             char b[96];
             // atan2 gives -180 to 180, and the text shows a compass-like figure, so -90 is
             // written as 270.
             std::snprintf(b, sizeof b, "heading %.0f, %.0f degrees off", heading < 0 ? heading + 360 : heading, off);
             return Failure{a.Word("PATH") + " facing " + a.Word("X") + " " + a.Word("Z"), b};
         }},
        {Condition, "speed PATH > X", [r](const Args& a) { return Speed(*r, a, true); }},
        {Condition, "speed PATH < X", [r](const Args& a) { return Speed(*r, a, false); }},
        {Condition, "surface PATH == NAME", [r](const Args& a) { return SurfaceIs(*r, a); }},
        {Condition, "upright PATH",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             glm::vec3 up = go->transform().up();
             // The angle between the object's up and the world's, so pitch and roll both count: an
             // up.y of 0.5 is 60 degrees. Rounding can push up.y slightly past 1, where acos gives
             // NaN and the test below would fail for a level object, hence the clamp.
             float tilt = glm::degrees(std::acos(std::fmax(-1.0f, std::fmin(1.0f, up.y))));
             if (tilt <= kUprightDegrees) return std::nullopt;
             char b[48];
             std::snprintf(b, sizeof b, "tilted %.0f degrees", tilt);
             return Failure{a.Word("PATH") + " upright", b};
         }},
    });
}

}  // namespace app
