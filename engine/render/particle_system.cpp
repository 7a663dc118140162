/*
 * Simulates particles on the CPU: each step ages and moves the live ones, drops the expired, then
 * emits new ones by time, burst and distance moved. Play, Stop and the emission clock decide
 * whether Simulate emits; Update calls it with the frame's time while the system is alive and its
 * world is drawn. Simulate cuts the step where cycles end and hands each piece to RunCycleSegment,
 * which asks Emit, and through it EmitOne, for whole particles. Fractions left over wait in
 * rateDebt_ and distanceDebt_ for the next step.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kGravity = 9.81f;

}  // namespace

// Holds the end colours outside the keys and blends between the two keys around t: with white at 0
// and red at 0.5, t = 0.25 gives k = 0.5, halfway. The keys must be sorted, since the first key
// not before t ends the search.
glm::vec4 Gradient::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(1.0f);
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            // Keys closer than a millionth count as a jump to the later one, which avoids dividing
            // by a near-zero span.
            float k = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.0f;
            return glm::mix(keys[i - 1].second, keys[i].second, k);
        }
    return keys.back().second;
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float k = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.0f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * k;
        }
    return keys.back().second;
}

// One draw from the shared generator seeds this system's own, so later picks here leave the shared
// sequence alone.
ParticleSystem::ParticleSystem() : rng_(static_cast<std::mt19937::result_type>(Random::Generator()())) {}

void ParticleSystem::Attached() { gameObject().world().Instances<ParticleSystem>().Add(this); }

// Assigns only the settings base: live particles, the clock and the play state stay as they are.
void ParticleSystem::ResetSettings() { static_cast<ParticleSettings&>(*this) = ParticleSettings{}; }

void ParticleSystem::Start() {
    if (main.playOnAwake && !controlled_) Play();
}

// Particles are only ever seen: a world nobody sees neither moves nor makes them.
void ParticleSystem::Update() {
    if (IsAlive() && gameObject().world().drawn()) Simulate(Time::deltaTime());
}

// On a system already emitting this only lifts a pause; the cycle runs on. Otherwise clock and
// debts restart, and forgetting the last position keeps a move made while stopped from counting as
// distance emission. Live particles stay.
void ParticleSystem::Play() {
    controlled_ = true;
    paused_ = false;
    if (playing_ && emitting_) return;
    if (!emitting_) {
        time_ = 0.0f;
        rateDebt_ = 0.0f;
        distanceDebt_ = 0.0f;
    }
    playing_ = emitting_ = true;
    havePosition_ = false;
}

// Clearing paused_ lets the remaining particles age out, as Update keeps simulating while any
// live.
void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    controlled_ = true;
    playing_ = emitting_ = paused_ = false;
    time_ = 0.0f;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

int ParticleSystem::effectiveMaxParticles() const {
    return std::max(1,
                    static_cast<int>(std::lround(main.maxParticles * QualitySettings::particleMultiplier())));
}

void ParticleSystem::Emit(int count) {
    if (!gameObject().world().drawn()) return;
    for (int i = 0; i < count; ++i) EmitOne();
}

// Builds position and direction in the shape's own space, turns them by the shape's rotation, then
// stores them in the simulation space. At the cap the particle is dropped, not queued.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= effectiveMaxParticles()) return;
    std::uniform_real_distribution<float> U(0.0f, 1.0f);
    auto pick = [&](const MinMax& m) { return m.min + (m.max - m.min) * U(rng_); };
    // A height uniform in -1..1 with a uniform angle covers the sphere evenly; random angles for
    // both would crowd the poles.
    auto randomUnit = [&] {
        float z = 2.0f * U(rng_) - 1.0f, phi = kTau * U(rng_), r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return glm::vec3(r * std::cos(phi), z, r * std::sin(phi));
    };

    glm::vec3 pos(0.0f), dir(0.0f, 1.0f, 0.0f);
    if (shape.enabled) {
        float r = std::max(0.0f, shape.radius);
        switch (shape.shape) {
            case ParticleShape::Point: dir = randomUnit(); break;
            case ParticleShape::Cone: {
                float a = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f));
                // The square root spreads points evenly over the disc: a quarter of the draws fall
                // below f = 0.5, and the inner half radius holds a quarter of the area.
                float phi = kTau * U(rng_), f = std::sqrt(U(rng_));
                pos = {std::cos(phi) * f * r, 0.0f, std::sin(phi) * f * r};
                // Particles from the rim leave at the full angle, as from a nozzle.
                float tilt = (r > 1e-4f ? f : std::sqrt(U(rng_))) * a;
                dir = {std::cos(phi) * std::sin(tilt), std::cos(tilt), std::sin(phi) * std::sin(tilt)};
                break;
            }
            case ParticleShape::Box:
                pos = (glm::vec3(U(rng_), U(rng_), U(rng_)) - 0.5f) * shape.boxSize;
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                glm::vec3 d = randomUnit();
                if (shape.shape == ParticleShape::Hemisphere) d.y = std::abs(d.y);
                // Cube root for the same reason in a volume: a draw of 0.125 lands at half the
                // radius.
                pos = d * (shape.emitFromShell ? r : r * std::cbrt(U(rng_)));
                dir = d;
                break;
            }
        }
        glm::quat q = QuatFromEuler(shape.rotation);
        pos = q * pos + shape.position;
        dir = q * dir;
        if (shape.randomizeDirection > 0.0f) {
            glm::vec3 mixed = glm::mix(dir, randomUnit(), std::clamp(shape.randomizeDirection, 0.0f, 1.0f));
            // A random direction opposite dir can cancel it; the unmixed one is kept then.
            if (glm::length(mixed) > 1e-5f) dir = glm::normalize(mixed);
        }
    }

    Particle p;
    // Never zero, as CurrentSize and CurrentColor divide by it.
    p.lifetime = std::max(1e-3f, pick(main.startLifetime));
    p.startSize = pick(main.startSize);
    float ct = U(rng_);
    p.startColor = glm::mix(main.startColor.min, main.startColor.max, ct);
    p.rotation = glm::radians(pick(main.startRotation));
    p.angularVelocity =
        rotationOverLifetime.enabled ? glm::radians(pick(rotationOverLifetime.angularVelocity)) : 0.0f;
    p.seed = U(rng_);
    glm::vec3 vel = dir * pick(main.startSpeed);
    if (main.simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(vel);
    } else {
        p.position = pos;
        p.velocity = vel;
    }
    particles_.push_back(p);
}

// Emits for one stretch of a cycle. The rate adds up as a debt: 10 per second at dt = 0.016 adds
// 0.16 a step, and a particle leaves once the debt reaches 1.
void ParticleSystem::RunCycleSegment(float from, float to, float dt) {
    if (!emission.enabled) return;
    float mult = QualitySettings::particleMultiplier();
    rateDebt_ += std::max(0.0f, emission.rateOverTime) * mult * dt;
    int n = static_cast<int>(rateDebt_);
    rateDebt_ -= static_cast<float>(n);
    Emit(n);
    float duration = std::max(0.01f, main.duration);
    for (const ParticleBurst& b : emission.bursts) {
        // Half-open, so a burst on the seam between two steps fires once; the closing segment
        // takes in its end, or a burst at exactly the duration would be missed.
        bool inside = b.time >= from && (b.time < to || (to >= duration && b.time <= duration));
        // A small burst at a low multiplier still shows: 1 * 0.25 rounds to 0 and is raised to 1.
        if (inside && b.count > 0) Emit(std::max(1, static_cast<int>(std::lround(b.count * mult))));
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f) return;
    dt *= std::max(0.0f, main.simulationSpeed);

    glm::vec3 g(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Gravity pulls down in the world, so local particles need it in the object's axes.
    if (main.simulationSpace == ParticleSpace::Local) g = transform().InverseTransformDirection(g);
    // Exponential decay gives the same slowdown for one long step as for many short ones.
    float keep = main.drag > 0.0f ? std::exp(-main.drag * dt) : 1.0f;
    float freq = noise.frequency * kTau;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity += g * dt;
        if (noise.enabled) {
            // Smooth wandering from each particle's own phase: cheap and never repeats in step.
            glm::vec3 n(std::sin(p.seed * 53.1f + p.age * freq),
                        std::sin(p.seed * 91.7f + p.age * freq * 1.3f),
                        std::sin(p.seed * 27.3f + p.age * freq * 0.7f));
            p.velocity += n * (noise.strength * dt);
        }
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        return false;
    });

    if (emitting_) {
        float duration = std::max(0.01f, main.duration);
        float t = time_, remaining = dt;
        // Splits the step where cycles end: with duration 5, time 4.9 and dt 0.3 it runs 4.9 to 5,
        // then 0 to 0.2, so bursts on both sides of the seam are seen.
        for (int guard = 0; remaining > 0.0f && emitting_ && guard < 1000; ++guard) {
            float end = std::min(t + remaining, duration);
            // A remainder too small to move t in float would spin here to the guard.
            if (end <= t && t < duration) break;
            RunCycleSegment(t, end, end - t);
            remaining -= end - t;
            t = end;
            if (t >= duration) {
                if (main.looping) {
                    t = 0.0f;
                } else {
                    emitting_ = false;
                }
            }
        }
        time_ = t;
        if (emission.enabled && emission.rateOverDistance > 0.0f) {
            glm::vec3 here = transform().position();
            // The first step after Play only records the place, there being no earlier one to
            // measure from.
            if (havePosition_)
                distanceDebt_ += glm::distance(here, lastPosition_) * emission.rateOverDistance *
                                 QualitySettings::particleMultiplier();
            lastPosition_ = here;
            havePosition_ = true;
            int n = static_cast<int>(distanceDebt_);
            distanceDebt_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float s = p.startSize;
    if (sizeOverLifetime.enabled) s *= sizeOverLifetime.size.Evaluate(p.age / p.lifetime);
    return s;
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    glm::vec4 c = p.startColor;
    if (colorOverLifetime.enabled) c *= colorOverLifetime.color.Evaluate(p.age / p.lifetime);
    return c;
}

Bounds ParticleSystem::bounds() const { return ComputeBounds(); }

// The corners start from the first particle, not from the origin, which would stretch the box;
// with no particles it shrinks to the object's position.
Bounds ParticleSystem::ComputeBounds() const {
    bool local = main.simulationSpace == ParticleSpace::Local;
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::vec3 lo(0.0f), hi(0.0f);
    float maxSize = 0.0f;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        glm::vec3 p = local ? glm::vec3(m * glm::vec4(particles_[i].position, 1.0f)) : particles_[i].position;
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
        maxSize = std::max(maxSize, CurrentSize(particles_[i]));
    }
    if (particles_.empty()) lo = hi = transform().position();
    return Bounds::FromMinMax(lo - maxSize, hi + maxSize);
}

// Stays process-wide: a generated texture, the same for every world.
std::shared_ptr<Texture> ParticleSystem::SoftDotTexture() {
    static std::shared_ptr<Texture> tex = [] {
        constexpr int n = 64;
        auto t = std::make_shared<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1: x = 0 gives -0.984, so a falls to 0 at the circle
                // touching the edges.
                float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                t->SetPixel(x, y, {1.0f, 1.0f, 1.0f, Mathf::SmoothStep(a)});
            }
        return t;
    }();
    return tex;
}

// Stays process-wide: shared materials made once for the GL context.
std::shared_ptr<Material> ParticleSystem::DefaultMaterial(BlendMode blend) {
    static std::map<BlendMode, std::shared_ptr<Material>> cache;
    auto& m = cache[blend];
    if (!m) {
        m = Material::Create("particle");
        m->blend = blend;
        m->cull = CullMode::Off;
        // Soft quads overlap; writing depth would let a near one cut out those drawn behind it
        // later.
        m->zWrite = false;
        m->set_mainTexture(SoftDotTexture());
    }
    return m;
}

}  // namespace engine
