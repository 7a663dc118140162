#include "packages/vehicle_physics/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace vehicle_physics {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
// Below this speed the brake-and-reverse pedal stops braking and backs up
// (and the forward pedal ends a reverse), metres per second.
constexpr float kTurnaroundSpeed = 0.5f;
constexpr float kReverseTopSpeed = 25.0f / 3.6f;
// The governor eases the drive off over this share of the top speed.
constexpr float kGovernorBand = 0.02f;
constexpr float kAirDensity = 1.225f;
// In the air the vehicle turns itself level for the landing (per second^2
// per unit of tilt) and its pitch and roll spin die away (per second).
constexpr float kAirLevelling = 3.0f;
constexpr float kAirSpinDamping = 1.5f;
constexpr float kAirMaxAcceleration = 5.0f;
// Anti-lock: past this slip the wheel is locking, and its brake lets off to this share.
constexpr float kLockSlip = 0.2f;
constexpr float kAntiLockRelease = 0.3f;
// Traction control: a driven wheel gets no more torque than this share of
// what its tyre can put down at its present load, so it never spins up; off
// the ground, as if it bore this share of its static load.
constexpr float kTractionShare = 0.85f;
constexpr float kAirborneLoad = 0.3f;
// ... and less the further it slides sideways: all of it up to half the
// sideways grip's peak slip, none from one and a half.
constexpr float kSlideCut = 1.5f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Enabled vehicles are in their world's registry in the order they were
// enabled: the active player is the last player vehicle in it.
VehicleController* LastPlayer(const engine::Registry<VehicleController>& enabled) {
    const auto& l = enabled.all();
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if ((*it)->isPlayer) return *it;
    return nullptr;
}

}  // namespace

VehicleController* VehicleController::ActivePlayer() {
    return LastPlayer(engine::Instances<VehicleController>());
}

void VehicleController::Configure(const VehicleConfig& config, std::vector<VehicleWheel> wheels) {
    config_ = config;
    wheels_ = std::move(wheels);
    powertrain_ = Powertrain(config_.engine, config_.gearbox);
    // Wheelbase from the frontmost steering axle to the mean of the others,
    // for the inner and outer wheel angles.
    float front = 0.0f, rear = 0.0f;
    int fronts = 0, rears = 0;
    for (const AxleConfig& a : config_.axles) {
        if (a.steers) {
            front += a.z;
            ++fronts;
        } else {
            rear += a.z;
            ++rears;
        }
    }
    if (fronts && rears) wheelbase_ = std::max(front / fronts - rear / rears, 0.5f);
}

void VehicleController::set_maxEngineTorque(float newtonMetres) {
    float t = std::isfinite(newtonMetres) ? std::max(newtonMetres, 0.0f) : 0.0f;
    config_.engine.maxTorque = t;
    powertrain_.engine().maxTorque = t;
}

void VehicleController::SetEngineSound(const EngineSoundSettings& sound) {
    if (auto* a = gameObject().GetComponent<EngineAudio>()) a->settings = sound;
}

EngineSoundSettings VehicleController::engineSound() const {
    auto* a = gameObject().GetComponent<EngineAudio>();
    return a ? a->settings : EngineSoundSettings{};
}

engine::Rigidbody* VehicleController::body() const { return body_.get(); }

float VehicleController::speed() const {
    engine::Rigidbody* rb = body_.get();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

float VehicleController::speedKmh() const {
    engine::Rigidbody* rb = body_.get();
    return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
}

float VehicleController::MaxSteerAngle(float v) const {
    float fade = Clamp01(std::abs(v) * 3.6f / std::max(config_.steerFadeKmh, 1.0f));
    return config_.maxSteerAngle * engine::Mathf::Lerp(1.0f, config_.highSpeedSteer, fade);
}

float VehicleController::SteerTime(float v) const {
    float fade = Clamp01(std::abs(v) * 3.6f / std::max(config_.steerFadeKmh, 1.0f));
    return engine::Mathf::Lerp(config_.steerTime, config_.highSpeedSteerTime, fade);
}

float VehicleController::grip() const {
    float sum = 0.0f, all = 0.0f;
    int n = 0;
    for (const VehicleWheel& w : wheels_) {
        all += w.grip;
        if (w.collider && w.collider->isGrounded()) {
            sum += w.grip;
            ++n;
        }
    }
    if (n) return sum / static_cast<float>(n);
    return wheels_.empty() ? 1.0f : all / static_cast<float>(wheels_.size());
}

int VehicleController::groundedWheels() const {
    int n = 0;
    for (const VehicleWheel& w : wheels_)
        if (w.collider && w.collider->isGrounded()) ++n;
    return n;
}

bool VehicleController::IsUpright(float degrees) const {
    return transform().up().y >= std::cos(degrees * engine::Mathf::Deg2Rad);
}

void VehicleController::ResetPose(glm::vec3 position, glm::quat rotation) {
    transform().set_position(position);
    transform().set_rotation(rotation);
    if (engine::Rigidbody* rb = body_.get()) {
        rb->set_velocity(glm::vec3(0.0f));
        rb->set_angularVelocity(glm::vec3(0.0f));
    }
    powertrain_.Reset();
    reversing_ = false;
    steer_ = 0.0f;
    steerShare_ = 0.0f;
    flipTimer_ = 0.0f;
}

void VehicleController::Awake() { body_ = gameObject().GetComponent<engine::Rigidbody>(); }

void VehicleController::OnEnable() { gameObject().world().Instances<VehicleController>().Add(this); }

void VehicleController::OnDisable() {
    gameObject().world().Instances<VehicleController>().Remove(this);
    // Nothing keeps pushing a vehicle nobody drives.
    for (VehicleWheel& w : wheels_)
        if (w.collider) w.collider->set_motorTorque(0.0f);
}

void VehicleController::Update() {
    if (inputSource != InputSource::Player) return;
    if (LastPlayer(gameObject().world().Instances<VehicleController>()) == this) input = ReadPlayerInput();
}

void VehicleController::FixedUpdate() {
    engine::Rigidbody* rb = body_.get();
    if (!rb) return;
    const float dt = engine::Time::fixedDeltaTime();
    const DriverInput in = input.Clamped();
    const float v = speed();
    Tyres();

    // The pedals: which way to go, and whether to brake first.
    float drive = 0.0f;
    float brake = in.brake;
    if (in.throttle > 0.0f) {
        if (reversing_ && v < -kTurnaroundSpeed) {
            brake = std::max(brake, in.throttle);
        } else {
            reversing_ = false;
            drive = in.throttle;
        }
    } else if (in.throttle < 0.0f) {
        if (!reversing_ && v > kTurnaroundSpeed) {
            brake = std::max(brake, -in.throttle);
        } else {
            reversing_ = true;
            drive = -in.throttle;
        }
    }
    // The handbrake declutches, so it always stops the car.
    if (in.handbrake) drive = 0.0f;
    // The governor holds the top speed.
    float top = reversing_ ? std::min(kReverseTopSpeed, config_.topSpeedKmh / 3.6f) : config_.topSpeedKmh / 3.6f;
    drive *= Clamp01((top - std::abs(v)) / std::max(top * kGovernorBand, 0.1f));
    appliedThrottle_ = drive;
    appliedBrake_ = brake;

    int driven = 0;
    float wheelRpm = 0.0f, radius = 0.0f;
    for (const VehicleWheel& w : wheels_)
        if (w.drives && w.collider) {
            wheelRpm += w.collider->rpm();
            radius += w.collider->radius();
            ++driven;
        }
    if (driven) {
        wheelRpm /= static_cast<float>(driven);
        radius /= static_cast<float>(driven);
    }
    float roadRpm = radius > 0.0f ? v / (kTwoPi * radius) * 60.0f : 0.0f;
    Powertrain::Output out = powertrain_.Step(dt, drive, reversing_, wheelRpm, roadRpm);

    for (VehicleWheel& w : wheels_) {
        engine::WheelCollider* c = w.collider.get();
        if (!c) continue;
        float motor = 0.0f, braking = brake * config_.brakeTorque * w.brakeShare;
        engine::WheelHit hit;
        if (config_.antiLock && braking > 0.0f && c->GetGroundHit(hit) && hit.forwardSlip < -kLockSlip)
            braking *= kAntiLockRelease;
        if (w.drives && driven) {
            motor = out.driveTorque / static_cast<float>(driven);
            braking += out.engineBrake / static_cast<float>(driven);
            if (config_.tractionControl) {
                bool grounded = c->GetGroundHit(hit);
                float load = grounded ? hit.force * std::max(glm::dot(hit.normal, c->transform().up()), 0.0f)
                                      : kAirborneLoad * config_.mass * 9.81f / static_cast<float>(wheels_.size());
                float cap = kTractionShare * load * config_.forwardFriction.extremumValue *
                            config_.forwardFriction.stiffness * w.grip * c->radius();
                // A tyre sliding sideways needs its grip to hold the line:
                // power there would spin the vehicle round.
                if (grounded) {
                    float side = std::abs(hit.sidewaysSlip) / std::max(config_.sidewaysFriction.extremumSlip, 1e-3f);
                    cap *= Clamp01(kSlideCut - side);
                }
                motor = Clamp(motor, -cap, cap);
            }
        }
        if (in.handbrake && w.handbrake) braking += config_.handbrakeTorque;
        c->set_motorTorque(motor);
        c->set_brakeTorque(braking);
    }
    Steer(dt, in.steer, v);

    AntiRoll();
    // Air drag, which with the engine's power sets how fast it can go.
    glm::vec3 vel = rb->velocity();
    rb->AddForce(-0.5f * kAirDensity * config_.dragArea * glm::length(vel) * vel);
    int grounded = groundedWheels();
    AirControl(grounded);
    AutoFlip(dt);
}

// Each tyre grips as the ground under it lets it: the surface it stood on at
// the last step, wet or dry, and the tyre's own share on that surface.
void VehicleController::Tyres() {
    engine::World& world = gameObject().world();
    const SurfaceTable& table = SurfacesOf(world);
    const bool wet = GroundOf(world).wet;
    for (VehicleWheel& w : wheels_) {
        engine::WheelCollider* c = w.collider.get();
        if (!c) continue;
        engine::WheelHit hit;
        if (c->GetGroundHit(hit)) w.surface = SurfaceUnder(hit);
        w.grip = config_.tyres.GripOn(table, w.surface, wet);
        engine::WheelFrictionCurve forward = config_.forwardFriction, sideways = config_.sidewaysFriction;
        forward.stiffness *= w.grip;
        sideways.stiffness *= w.grip;
        c->set_forwardFriction(forward);
        c->set_sidewaysFriction(sideways);
        c->set_rollingResistance(config_.tyres.DragOn(table, w.surface));
    }
}

// The steering follows the input at a pace set by the speed: a flick of a key
// at speed turns the wheels a little, standing still they reach full lock in
// a moment; back towards straight they come twice as fast.
void VehicleController::Steer(float dt, float input, float v) {
    float time = SteerTime(v);
    bool returning = std::abs(input) < std::abs(steerShare_) || input * steerShare_ < 0.0f;
    if (returning) time *= 0.5f;
    steerShare_ = time > 0.0f ? engine::Mathf::MoveTowards(steerShare_, input, dt / time) : input;
    steer_ = steerShare_ * MaxSteerAngle(v);
    // The inner wheel turns tighter than the outer one, so in a tight turn
    // neither scrubs sideways.
    float a = std::abs(steer_) * engine::Mathf::Deg2Rad;
    float inner = steer_, outer = steer_;
    if (a > 1e-3f) {
        float radius = wheelbase_ / std::tan(a);
        float half = 0.5f * config_.track;
        float sign = steer_ > 0.0f ? 1.0f : -1.0f;
        inner = sign * std::atan(wheelbase_ / std::max(radius - half, 0.1f)) * engine::Mathf::Rad2Deg;
        outer = sign * std::atan(wheelbase_ / (radius + half)) * engine::Mathf::Rad2Deg;
    }
    for (VehicleWheel& w : wheels_) {
        if (!w.steers || !w.collider) continue;
        bool isInner = (steer_ > 0.0f) == (w.side > 0);
        w.collider->set_steerAngle(isInner ? inner : outer);
    }
}

void VehicleController::AntiRoll() {
    engine::Rigidbody* rb = body_.get();
    if (config_.antiRoll <= 0.0f) return;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel& l = wheels_[i];
        if (l.side > 0 || !l.collider) continue;
        for (std::size_t j = 0; j < wheels_.size(); ++j) {
            const VehicleWheel& r = wheels_[j];
            if (r.axle != l.axle || r.side < 0 || !r.collider) continue;
            // How far each wheel hangs below its mount: the bar pushes the
            // side standing higher down and the lower side up.
            auto hang = [](const engine::WheelCollider& w, glm::vec3& mount) {
                mount = w.transform().TransformPoint(w.center());
                return glm::dot(mount - w.worldPosition(), w.transform().up());
            };
            glm::vec3 ml, mr;
            float force = (hang(*l.collider, ml) - hang(*r.collider, mr)) * config_.antiRoll;
            glm::vec3 up = transform().up();
            if (l.collider->isGrounded()) rb->AddForceAtPosition(-up * force, ml);
            if (r.collider->isGrounded()) rb->AddForceAtPosition(up * force, mr);
        }
    }
}

void VehicleController::AirControl(int grounded) {
    if (grounded > 0) return;
    engine::Rigidbody* rb = body_.get();
    glm::vec3 tilt = glm::cross(transform().up(), kWorldUp);
    glm::vec3 w = rb->angularVelocity();
    glm::vec3 pitchRoll = w - kWorldUp * glm::dot(w, kWorldUp);
    glm::vec3 a = tilt * kAirLevelling - pitchRoll * kAirSpinDamping;
    float m = glm::length(a);
    if (m > kAirMaxAcceleration) a *= kAirMaxAcceleration / m;
    rb->AddTorque(a, engine::ForceMode::Acceleration);
}

void VehicleController::AutoFlip(float dt) {
    engine::Rigidbody* rb = body_.get();
    bool stuck = transform().up().y < 0.3f && glm::length(rb->velocity()) < 1.0f &&
                 glm::length(rb->angularVelocity()) < 1.0f;
    flipTimer_ = stuck ? flipTimer_ + dt : 0.0f;
    if (autoFlipDelay <= 0.0f || flipTimer_ < autoFlipDelay) return;
    glm::vec3 f = transform().forward();
    f.y = 0.0f;
    glm::quat heading = glm::length(f) > 1e-3f ? engine::LookRotation(glm::normalize(f)) : glm::quat(1, 0, 0, 0);
    ResetPose(transform().position() + glm::vec3(0.0f, config_.RestHeight() + 0.5f, 0.0f), heading);
}

void VehicleController::LateUpdate() {
    // The models only show where the wheels are.
    if (!gameObject().world().drawn()) return;
    for (const VehicleWheel& w : wheels_) {
        engine::WheelCollider* c = w.collider.get();
        engine::GameObject* m = w.model.get();
        if (!c || !m) continue;
        glm::vec3 p;
        glm::quat q;
        c->GetWorldPose(p, q);
        // The wheel models are built with their axle along z.
        static const glm::quat kAxleAlongZ = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
        m->transform().set_position(p);
        m->transform().set_rotation(q * kAxleAlongZ);
    }
}

}  // namespace vehicle_physics
