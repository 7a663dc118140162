#include "packages/vehicle_physics/autopilot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace vehicle_physics {

using namespace engine;

namespace {

glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

constexpr float kReach = 7.0f;          // a route point this near counts as reached
constexpr float kStuckSpeed = 0.8f;     // m/s: slower than this while pushing is stuck
constexpr float kStuckTime = 2.0f;      // s of that before backing out
constexpr float kBackOutTime = 1.6f;    // s of reversing
constexpr float kGripFeel = 0.5f;       // s over which a change of grip is felt
constexpr float kLookAhead = 45.0f;     // m of route it slows for
constexpr float kBendLength = 12.0f;    // m of route whose turning makes one bend
constexpr std::size_t kMostPointsAhead = 64;

}  // namespace

void Autopilot::SetTarget(glm::vec3 target) {
    target_ = target;
    hasTarget_ = true;
}

VehicleController* Autopilot::Driven() const {
    if (VehicleController* v = vehicle.get()) return v;
    return VehicleController::ActivePlayer();
}

void Autopilot::OnEnable() {
    placed_ = false;
    stuckTime_ = 0.0f;
    backing_ = 0.0f;
    grip_ = -1.0f;
}

void Autopilot::OnDisable() {
    if (VehicleController* v = Driven()) {
        v->input = DriverInput{};
        v->inputSource = InputSource::Player;
    }
}

void Autopilot::Advance(glm::vec2 position, glm::vec2 forward) {
    if (!placed_) {
        // Start from the route point nearest ahead of where the vehicle stands.
        float best = 1e30f;
        for (std::size_t i = 0; i < route.size(); ++i) {
            glm::vec2 d = Flat(route[i]) - position;
            float cost = glm::length(d) + (glm::dot(d, forward) < 0.0f ? 1000.0f : 0.0f);
            if (cost < best) best = cost, next_ = i;
        }
        placed_ = true;
    }
    // A point is passed when the vehicle is near it, or beyond the line across
    // the route there.
    while (next_ < route.size()) {
        glm::vec2 p = Flat(route[next_]);
        glm::vec2 dir = next_ + 1 < route.size() ? Flat(route[next_ + 1]) - p
                                                 : (next_ > 0 ? p - Flat(route[next_ - 1]) : forward);
        bool near = glm::distance(p, position) < kReach;
        bool beyond = glm::length(dir) > 1e-3f && glm::dot(position - p, glm::normalize(dir)) > 0.0f &&
                      glm::distance(p, position) < 25.0f;
        if (!near && !beyond) break;
        ++next_;
    }
}

// A point `lookahead` metres on along the route from the vehicle's place on it.
glm::vec2 Autopilot::AimPoint(glm::vec2 position, float lookahead) const {
    glm::vec2 goal = hasTarget_ ? Flat(target_) : (route.empty() ? position : Flat(route.back()));
    if (next_ >= route.size()) return goal;
    glm::vec2 from = position;
    float left = lookahead;
    for (std::size_t i = next_; i < route.size(); ++i) {
        glm::vec2 to = Flat(route[i]);
        float len = glm::distance(from, to);
        if (len >= left) return from + (to - from) * (left / std::max(len, 1e-3f));
        left -= len;
        from = to;
    }
    return goal;
}

// How fast to go: slow enough for the sharpest bend of the next stretch, a
// bend being all the turning within kBendLength of the road (a hairpin drawn
// as several points is one tight bend, not several gentle ones). On ground
// that grips less (`grip`, a share of a dry road's) a bend is taken slower,
// in proportion, and there is less room to brake; a straight is driven as fast.
float Autopilot::SpeedFor(glm::vec2 position, glm::vec2 forward, float grip) const {
    const float pace = std::clamp(grip, 0.0f, 1.0f);
    const float bend = bendSpeed * pace;
    // The turn at each point ahead and the way to it.
    std::array<float, kMostPointsAhead> turns{}, at{};
    std::size_t n = 0;
    glm::vec2 heading = forward;
    glm::vec2 from = position;
    float travelled = 0.0f;
    for (std::size_t i = next_; i < route.size() && travelled < kLookAhead + kBendLength && n < turns.size(); ++i) {
        glm::vec2 to = Flat(route[i]);
        glm::vec2 d = to - from;
        float len = glm::length(d);
        if (len < 1e-3f) continue;
        d /= len;
        turns[n] = std::acos(std::clamp(glm::dot(heading, d), -1.0f, 1.0f)) * Mathf::Rad2Deg;
        at[n++] = travelled;
        travelled += len;
        heading = d;
        from = to;
    }
    float speed = cruiseSpeed;
    for (std::size_t k = 0; k < n && at[k] < kLookAhead; ++k) {
        float turn = 0.0f;
        for (std::size_t j = k; j < n && at[j] - at[k] <= kBendLength; ++j) turn += turns[j];
        // A bend further on needs less slowing now: there is room to brake.
        float allowed = Mathf::Lerp(cruiseSpeed, bend, std::min(turn / 90.0f, 1.0f)) + 0.25f * pace * at[k];
        speed = std::min(speed, allowed);
    }
    // Near the end of the route, come up to the target calmly.
    if (hasTarget_ && next_ >= route.size()) speed = std::min(speed, 0.5f * glm::distance(position, Flat(target_)) + 4.0f);
    return std::max(speed, 3.0f);
}

void Autopilot::FixedUpdate() {
    VehicleController* car = Driven();
    if (!car) return;
    car->inputSource = InputSource::External;
    const Transform& t = car->transform();
    glm::vec3 fwd3 = t.forward();
    glm::vec2 forward = glm::length(Flat(fwd3)) > 1e-3f ? glm::normalize(Flat(fwd3)) : glm::vec2(0, 1);
    glm::vec2 position = Flat(t.position());
    const float dt = Time::fixedDeltaTime();
    const float speed = car->speed();

    Advance(position, forward);
    float lookahead = std::clamp(4.0f + 0.9f * std::abs(speed), 6.0f, 22.0f);
    glm::vec2 aim = AimPoint(position, lookahead);
    glm::vec2 to = aim - position;
    float dist = glm::length(to);
    float angle = 0.0f;  // signed degrees from forward to the aim, right positive
    if (dist > 1e-3f) {
        glm::vec2 d = to / dist;
        angle = std::atan2(-Cross(forward, d), glm::dot(forward, d)) * Mathf::Rad2Deg;
    }

    DriverInput in;
    if (backing_ > 0.0f) {
        backing_ -= dt;
        in.throttle = -1.0f;
        in.steer = backSteer_;
        car->input = in;
        return;
    }

    // Steer towards the aim point (pure pursuit in the ground plane).
    float maxSteer = std::max(car->MaxSteerAngle(std::abs(speed)), 1.0f);
    // An aim further off than the lookahead (a target past the route's end, a
    // gate missed wide) is steered for as if it were at the lookahead: pure
    // pursuit of a far point would circle it at a crawl instead of turning to it.
    float wanted =
        std::atan(2.0f * 2.6f * std::sin(glm::radians(angle)) / std::clamp(dist, 1.0f, lookahead)) * Mathf::Rad2Deg;
    in.steer = std::clamp(wanted / maxSteer, -1.0f, 1.0f);

    // Grip is felt through the seat, not known ahead: smoothed, so one wheel on
    // a patch of mud does not stamp on the brake.
    const float grip = car->grip();
    grip_ = grip_ < 0.0f ? grip : grip_ + (grip - grip_) * std::min(1.0f, dt / kGripFeel);
    float target = SpeedFor(position, forward, grip_);
    if (std::abs(angle) > 60.0f) target = std::min(target, 4.0f);
    float error = target - speed;
    if (error > 0.0f) {
        in.throttle = std::clamp(0.35f + 0.25f * error, 0.0f, 1.0f);
        // Out of a bend it waits for the wheels to come straight before it
        // presses on: power with the wheels turned swings the tail out on
        // slippery ground.
        const float turned = Mathf::Clamp01(2.5f * (std::abs(car->steerShare()) - 0.1f));
        in.throttle = std::min(in.throttle, Mathf::Lerp(1.0f, 0.35f, turned));
    } else {
        in.throttle = 0.0f;
        in.brake = std::clamp(-0.3f * error, 0.0f, 1.0f);
    }

    // Pushing and not moving: back out, steering the other way, then try again.
    if (in.throttle > 0.3f && std::abs(speed) < kStuckSpeed) {
        stuckTime_ += dt;
        if (stuckTime_ > kStuckTime) {
            stuckTime_ = 0.0f;
            backing_ = kBackOutTime;
            backSteer_ = in.steer >= 0.0f ? -1.0f : 1.0f;
        }
    } else {
        stuckTime_ = std::max(0.0f, stuckTime_ - dt);
    }
    car->input = in;
}

}  // namespace vehicle_physics
