#include "engine/physics/wheel_collider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/core/mathf.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

using detail::BodyState;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Slip ratios divide by the rolling speed; below this they would blow up.
constexpr float kSlipSpeedFloor = 0.5f;
// Passes over the wheels of one vehicle; they share the body, so each pass
// corrects for what the others did.
constexpr int kIterations = 8;
// A bottomed-out wheel is a rigid, dead contact: it stops the closing speed
// and pushes out only overlap beyond a centimetre, gently, so hitting the
// bump stop never throws the car back up.
constexpr float kBumpStopSlop = 0.01f;
constexpr float kBumpStopBias = 0.1f;
constexpr float kBumpStopMaxSpeed = 0.5f;

}  // namespace

// ---------------------------------------------------------------- curve

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    float v;
    if (s <= extremumSlip)
        v = extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
    else if (s < asymptoteSlip)
        v = extremumValue +
            (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    else
        v = asymptoteValue;
    return v * stiffness;
}

float WheelFrictionCurve::Capacity(float slip) const {
    return std::abs(slip) <= extremumSlip ? extremumValue * stiffness : Evaluate(slip);
}

// ---------------------------------------------------------------- component

WheelCollider::~WheelCollider() {
    if (system_) system_->RemoveWheel(this);
}

void WheelCollider::OnEnable() {
    if (PhysicsSystem* s = gameObject().world().System<PhysicsSystem>()) s->AddWheel(this);
}

void WheelCollider::set_radius(float r) { radius_ = std::max(std::abs(r), 0.01f); }

void WheelCollider::set_suspensionDistance(float d) {
    suspension_distance_ = std::max(d, 0.0f);
    if (!grounded_) travel_ = suspension_distance_;
    travel_ = std::min(travel_, suspension_distance_);
}

void WheelCollider::set_suspensionSpring(JointSpring s) {
    s.spring = std::max(s.spring, 0.0f);
    s.damper = std::max(s.damper, 0.0f);
    s.targetPosition = Mathf::Clamp01(s.targetPosition);
    spring_ = s;
}

void WheelCollider::set_center(glm::vec3 c) { center_ = c; }
void WheelCollider::set_mass(float kg) { mass_ = std::max(kg, 0.01f); }
void WheelCollider::set_wheelDampingRate(float r) { damping_rate_ = std::max(r, 0.0f); }
void WheelCollider::set_forceAppPointDistance(float d) { force_app_distance_ = d; }

float WheelCollider::rpm() const { return omega_ * 60.0f / kTwoPi; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

glm::vec3 WheelCollider::worldPosition() const {
    const Transform& t = transform();
    return t.TransformPoint(center_) - t.up() * travel_;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    position = worldPosition();
    rotation = t.rotation() * glm::angleAxis(steer_angle_ * Mathf::Deg2Rad, glm::vec3(0, 1, 0)) *
               glm::angleAxis(spin_, glm::vec3(1, 0, 0));
}

Rigidbody* WheelCollider::attachedRigidbody() const { return PhysicsSystem::FindBody(*this, body_lookup_); }

// ---------------------------------------------------------------- solver

// Raycast wheels of one body, solved together as velocity constraints on a
// private copy of the body's velocity, then handed to Bullet as forces.
//
// Per wheel: the spring and damper give the load; the tyre is two friction
// constraints in the ground plane (rolling and sideways), each soft with the
// stiffness of its curve's linear part and capped by the friction the curve
// allows at the current slip, the two caps combined in an ellipse. The
// softness grows with speed and is zero at rest, so a parked car sticks
// exactly instead of creeping. The wheel's spin is a third body in the
// rolling constraint; a brake strong enough locks it, which takes the light
// wheel out of the solve so the car stops as firmly as the grip allows.
struct VehicleSolver {
    struct Work {
        WheelCollider* w = nullptr;
        glm::vec3 up{0.0f}, contact{0.0f}, r{0.0f}, n{0.0f}, fwd{0.0f}, side{0.0f};
        glm::vec3 groundVelocity{0.0f};
        glm::vec3 from{0.0f};  // the ray: from the top of the wheel at full compression
        float length = 0.0f;   // to its bottom at full extension
        btRigidBody* ground = nullptr;
        float R = 0.5f, I = 1.0f;
        float suspension = 0.0f;  // N
        float capL = 0.0f, capS = 0.0f, gammaL = 0.0f, gammaS = 0.0f;
        float kL = 0.0f, kS = 0.0f, kN = 0.0f;
        // The tyre's fixed divisors, worked out once for all the passes.
        float sideDiv = 0.0f, heldDiv = 0.0f, rollDiv = 0.0f;
        float brakeMax = 0.0f;
        bool friction = false;
        bool bottomed = false;
        float bias = 0.0f;
        float P = 0.0f, Q = 0.0f, B = 0.0f, N = 0.0f;  // accumulated impulses
    };

    // The private copy of the body's motion the wheels push on.
    struct Motion {
        float invMass = 0.0f;
        glm::vec3 linF{1.0f}, angF{1.0f};
        glm::mat3 invI{1.0f};
        glm::vec3 com{0.0f};
        glm::vec3 V0{0.0f}, W0{0.0f};  // as the step began
        glm::vec3 V{0.0f}, W{0.0f};    // as the wheels leave it

        explicit Motion(const btRigidBody& body, float dt) {
            invMass = static_cast<float>(body.getInvMass());
            linF = ToGlm(body.getLinearFactor());
            angF = ToGlm(body.getAngularFactor());
            const btMatrix3x3& bi = body.getInvInertiaTensorWorld();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) invI[c][r] = static_cast<float>(bi[r][c]);
            com = ToGlm(body.getCenterOfMassPosition());
            V0 = ToGlm(body.getLinearVelocity());
            W0 = ToGlm(body.getAngularVelocity());
            // Where the body is heading over this step before the wheels act:
            // gravity and the forces already queued. Solving against that lets the
            // tyres hold a car still on a slope instead of a step behind gravity.
            V = V0 + (ToGlm(body.getGravity()) + ToGlm(body.getTotalForce()) * invMass) * dt * linF;
            W = W0 + angF * (invI * ToGlm(body.getTotalTorque())) * dt;
        }
        void Push(glm::vec3 J, glm::vec3 r) {
            V += J * invMass * linF;
            W += angF * (invI * glm::cross(r, J));
        }
        float InvMassAt(glm::vec3 r, glm::vec3 d) const {
            glm::vec3 rd = glm::cross(r, d);
            return invMass * glm::dot(d, linF * d) + glm::dot(rd, angF * (invI * rd));
        }
    };

    // Each body's wheels solved together, bodies in the order their first
    // wheel was registered, each body's wheels in registration order. The
    // lists are the system's, kept from step to step: a step allocates nothing.
    static void Step(PhysicsSystem& sys, float dt) {
        auto& driven = sys.driven_wheels_;
        driven.clear();
        for (WheelCollider* w : sys.wheels_) {
            BodyState* b = nullptr;
            if (w->isActiveAndEnabled())
                if (Rigidbody* rb = PhysicsSystem::FindBody(*w, w->body_lookup_)) b = sys.StateOf(rb);
            if (!b || !b->inWorld || b->kinematic) {
                w->grounded_ = false;
                w->travel_ = w->suspension_distance_;
                continue;
            }
            driven.push_back({b, w});
        }
        auto& group = sys.wheel_group_;
        for (std::size_t i = 0; i < driven.size(); ++i) {
            BodyState* b = driven[i].first;
            if (!b) continue;  // solved with an earlier wheel's body
            group.clear();
            for (std::size_t j = i; j < driven.size(); ++j)
                if (driven[j].first == b) {
                    group.push_back(driven[j].second);
                    driven[j].first = nullptr;
                }
            Solve(sys, *b, group, dt);
        }
    }

    static void Solve(PhysicsSystem& sys, BodyState& b, const std::vector<WheelCollider*>& wheels, float dt) {
        btRigidBody& body = *b.body;
        if (!Awake(body, wheels)) return;
        Motion m(body, dt);
        // Scratch space reused between steps; holds nothing from one step to the next.
        static thread_local std::vector<Work> work;
        work.clear();
        // The wheels' rays all lie in the box round them: one walk of the
        // broadphase finds what any of them can meet.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (WheelCollider* w : wheels) {
            Work& k = work.emplace_back();
            Aim(*w, k);
            const glm::vec3 to = k.from - k.up * k.length;
            lo = glm::min(lo, glm::min(k.from, to));
            hi = glm::max(hi, glm::max(k.from, to));
        }
        sys.GatherRayCandidates(lo, hi);
        std::vector<PhysicsSystem::RayHitRaw>& hits = sys.ray_hits_;
        std::size_t grounded = 0;
        for (Work& k : work)
            if (CastWheel(sys, b, m, dt, hits, k)) work[grounded++] = k;
        work.resize(grounded);
        for (int it = 0; it < kIterations; ++it)
            for (Work& k : work) SolveWheel(k, m);
        ApplyForces(body, work, m, dt);
        for (WheelCollider* w : wheels) {
            w->spin_ = std::fmod(w->spin_ + w->omega_ * dt, kTwoPi);
            w->last_steer_ = w->steer_angle_;
        }
    }

    // A parked vehicle sleeps like anything else until someone drives it.
    static bool Awake(btRigidBody& body, const std::vector<WheelCollider*>& wheels) {
        bool input = false;
        for (WheelCollider* w : wheels)
            input = input || w->motor_torque_ != 0.0f || w->steer_angle_ != w->last_steer_;
        if (!body.isActive()) {
            if (!input) return false;
            body.activate(true);
        }
        return true;
    }

    // The wheel's axis, size and ray down its travel, from where it is mounted now.
    static void Aim(WheelCollider& w, Work& k) {
        k.w = &w;
        const Transform& t = w.transform();
        k.up = t.up();
        k.R = w.radius_;
        k.I = 0.5f * w.mass_ * k.R * k.R;
        glm::vec3 mount = t.TransformPoint(w.center_);
        k.from = mount + k.up * k.R;
        k.length = w.suspension_distance_ + 2.0f * k.R;
    }

    // Spins the wheel by its motor and drag, casts it down its travel and, on
    // the ground, fills `k` with its contact, suspension and tyre. False for a
    // wheel in the air.
    static bool CastWheel(PhysicsSystem& sys, BodyState& b, Motion& m, float dt,
                          std::vector<PhysicsSystem::RayHitRaw>& hits, Work& k) {
        WheelCollider& w = *k.w;
        const float travelMax = w.suspension_distance_;

        // Motor and the wheel's own drag act on the spin whether or not it touches anything.
        w.omega_ += w.motor_torque_ * dt / k.I;
        w.omega_ /= 1.0f + w.damping_rate_ * dt / k.I;
        k.brakeMax = w.brake_torque_ * dt;

        const glm::vec3 from = k.from;
        const float length = k.length;
        const std::uint32_t mask = sys.settings().LayerCollisionMask(w.gameObject().layer());
        sys.CastRayAmongCandidates(from, from - k.up * length, mask, &b, hits);
        if (hits.empty()) {
            w.grounded_ = false;
            w.travel_ = travelMax;
            // A free wheel: the brake alone stops it.
            float stop = k.brakeMax / k.I;
            w.omega_ = std::abs(w.omega_) <= stop ? 0.0f : w.omega_ - std::copysign(stop, w.omega_);
            return false;
        }
        const PhysicsSystem::RayHitRaw& h = hits.front();
        float d = h.fraction * length - 2.0f * k.R;  // wheel centre below the mount
        w.travel_ = std::clamp(d, 0.0f, travelMax);
        w.grounded_ = true;
        k.contact = from - k.up * (h.fraction * length);
        k.n = glm::normalize(h.normal);
        k.r = k.contact + k.up * w.force_app_distance_ - m.com;
        k.bottomed = d <= 0.0f;
        k.bias = std::min(std::max(-d - kBumpStopSlop, 0.0f) * kBumpStopBias / dt, kBumpStopMaxSpeed);
        k.kN = m.InvMassAt(k.r, k.n);

        // The ground may move: measure slip against it and push it back.
        if (Rigidbody* grb = h.collider->attached)
            if (BodyState* gs = sys.StateOf(grb); gs && gs->inWorld) {
                k.ground = gs->body.get();
                k.groundVelocity = ToGlm(
                    k.ground->getVelocityInLocalPoint(ToBt(k.contact) - k.ground->getCenterOfMassPosition()));
            }

        Suspend(w, m, dt, k);
        w.hit_ = WheelHit{};
        w.hit_.point = k.contact;
        w.hit_.normal = k.n;
        w.hit_.force = k.suspension;
        w.hit_.collider = h.collider->collider;
        RaycastHit at;
        at.point = k.contact;
        h.collider->collider->FillSurface(at, h.triangle);
        w.hit_.textureCoord = at.textureCoord;
        Grip(w, m, dt, k);
        return true;
    }

    // Suspension: spring about the target point, damper on the closing speed.
    static void Suspend(const WheelCollider& w, Motion& m, float dt, Work& k) {
        const JointSpring& sp = w.spring_;
        const float travelMax = w.suspension_distance_;
        float compression = travelMax - w.travel_;
        // The damper works on how the body moves now: measured after this
        // step's gravity it would push back a constant c g dt at rest and
        // stand the car higher the stiffer the damper.
        glm::vec3 vPoint = m.V0 + glm::cross(m.W0, k.r) - k.groundVelocity;
        float closing = -glm::dot(vPoint, k.up);
        float kUp = m.InvMassAt(k.r, k.up);
        // An explicit damper stiffer than the body can take would overshoot: cap it.
        float damperCap = kUp > 0.0f ? std::abs(closing) / (dt * kUp) : 0.0f;
        float damp = std::clamp(sp.damper * closing, -damperCap, damperCap);
        k.suspension = std::max(0.0f, sp.spring * (compression - sp.targetPosition * travelMax) + damp);
        m.Push(k.up * (k.suspension * dt), k.r);
    }

    // The tyre: its directions in the ground plane, its slip, and the grip and
    // softness of its two friction constraints. No grip without load.
    static void Grip(WheelCollider& w, const Motion& m, float dt, Work& k) {
        glm::vec3 heading = w.transform().rotation() *
                            glm::angleAxis(w.steer_angle_ * Mathf::Deg2Rad, glm::vec3(0, 1, 0)) *
                            glm::vec3(0, 0, 1);
        glm::vec3 fwd = heading - k.n * glm::dot(heading, k.n);
        float fl = glm::length(fwd);
        float load = k.suspension * std::max(glm::dot(k.up, k.n), 0.0f);
        if (fl < 1e-4f || load <= 0.0f) return;
        k.fwd = fwd / fl;
        k.side = glm::cross(k.n, k.fwd);
        w.hit_.forwardDir = k.fwd;
        w.hit_.sidewaysDir = k.side;

        // Slip and softness from the body as it moves now, before this step's gravity.
        glm::vec3 v0 = m.V0 + glm::cross(m.W0, k.contact - m.com) - k.groundVelocity;
        float vLong = glm::dot(v0, k.fwd);
        float vLat = glm::dot(v0, k.side);
        float ref = std::max(std::abs(vLong), kSlipSpeedFloor);
        float slipL = (w.omega_ * k.R - vLong) / ref;
        float slipS = vLat / ref;
        const WheelFrictionCurve& fc = w.forward_friction_;
        const WheelFrictionCurve& sc = w.sideways_friction_;
        k.capL = load * dt * fc.Capacity(slipL);
        k.capS = load * dt * sc.Capacity(slipS);
        float peakL = load * fc.extremumValue * fc.stiffness * dt;
        float peakS = load * sc.extremumValue * sc.stiffness * dt;
        k.gammaL = peakL > 0.0f ? fc.extremumSlip * std::abs(vLong) / peakL : 0.0f;
        k.gammaS = peakS > 0.0f ? sc.extremumSlip * std::abs(vLong) / peakS : 0.0f;
        k.brakeMax += w.rolling_resistance_ * load * k.R * dt;
        k.kL = m.InvMassAt(k.r, k.fwd);
        k.kS = m.InvMassAt(k.r, k.side);
        k.sideDiv = k.kS + k.gammaS;
        k.heldDiv = k.kL + k.gammaL;
        k.rollDiv = k.kL + k.R * k.R / k.I + k.gammaL;
        k.friction = k.capL > 0.0f && k.capS > 0.0f;
    }

    // One pass over one wheel: the bump stop, then the tyre with its brake.
    static void SolveWheel(Work& k, Motion& m) {
        WheelCollider& w = *k.w;
        glm::vec3 v = m.V + glm::cross(m.W, k.r) - k.groundVelocity;
        if (k.bottomed) {
            // Out of travel: the wheel is a rigid contact.
            float vn = glm::dot(v, k.n);
            float N = std::max(0.0f, k.N + (k.bias - vn) / k.kN);
            m.Push(k.n * (N - k.N), k.r);
            k.N = N;
            v = m.V + glm::cross(m.W, k.r) - k.groundVelocity;
        }
        if (!k.friction) return;
        float vLong = glm::dot(v, k.fwd);
        float vLat = glm::dot(v, k.side);
        float dQ = -(vLat + k.gammaS * k.Q) / k.sideDiv;

        bool locked = false;
        float dP = 0.0f;
        if (k.brakeMax > 0.0f) {
            // Try the wheel held still by the brake.
            dP = -(vLong + k.gammaL * k.P) / k.heldDiv;
            float need = -k.I * w.omega_ + dP * k.R;
            if (std::abs(k.B + need) <= k.brakeMax) {
                locked = true;
            } else {
                // It slips: the brake gives what it has against the spin.
                float B = std::clamp(k.B - k.I * w.omega_, -k.brakeMax, k.brakeMax);
                w.omega_ += (B - k.B) / k.I;
                k.B = B;
            }
        }
        if (!locked) {
            float u = vLong - w.omega_ * k.R;
            dP = -(u + k.gammaL * k.P) / k.rollDiv;
        }

        // The friction ellipse: rolling and sideways grip share one budget.
        float P = k.P + dP, Q = k.Q + dQ;
        float e = (P / k.capL) * (P / k.capL) + (Q / k.capS) * (Q / k.capS);
        if (e > 1.0f) {
            float s = 1.0f / std::sqrt(e);
            P *= s;
            Q *= s;
        }
        dP = P - k.P;
        dQ = Q - k.Q;
        if (locked) {
            float need = -k.I * w.omega_ + dP * k.R;
            float B = std::clamp(k.B + need, -k.brakeMax, k.brakeMax);
            w.omega_ += (B - k.B - dP * k.R) / k.I;
            k.B = B;
        } else {
            w.omega_ -= dP * k.R / k.I;
        }
        m.Push(k.fwd * dP + k.side * dQ, k.r);
        k.P = P;
        k.Q = Q;
    }

    // The solved impulses to Bullet as forces, on the body and on moving
    // ground, and the slip each wheel ends the step with.
    static void ApplyForces(btRigidBody& body, std::vector<Work>& work, const Motion& m, float dt) {
        for (Work& k : work) {
            WheelCollider& w = *k.w;
            glm::vec3 J = k.up * (k.suspension * dt) + k.fwd * k.P + k.side * k.Q + k.n * k.N;
            body.applyForce(ToBt(J / dt), ToBt(k.r));
            if (k.ground) {
                k.ground->applyForce(ToBt(-J / dt), ToBt(k.contact) - k.ground->getCenterOfMassPosition());
                k.ground->activate(true);
            }
            if (k.friction) {
                glm::vec3 v = m.V + glm::cross(m.W, k.r) - k.groundVelocity;
                float vLong = glm::dot(v, k.fwd);
                float ref = std::max(std::abs(vLong), kSlipSpeedFloor);
                w.hit_.forwardSlip = (w.omega_ * k.R - vLong) / ref;
                w.hit_.sidewaysSlip = glm::dot(v, k.side) / ref;
            }
        }
    }
};

void PhysicsSystem::StepWheels(float dt) { VehicleSolver::Step(*this, dt); }

}  // namespace engine
