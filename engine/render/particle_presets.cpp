// The effect library: looks for weather, the car and celebrations, tuned by eye
// in the effect viewer. Each starts from default settings.
#include <algorithm>

#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"

namespace engine {
namespace {

using PS = ParticleSystem;

// Straight blend over a particle's life. The result multiplies the start colour, so white ends
// leave the hue alone.
Gradient Fade(glm::vec4 from, glm::vec4 to) { return Gradient{{{0.0f, from}, {1.0f, to}}}; }
// Fades in quickly, holds, then out: no popping at either end.
Gradient SoftLife() {
    // White throughout, so only the alpha changes: halfway to the second key, at t = 0.075, it is
    // 0.5, and at 0.85 it is back down to 0.4.
    return Gradient{
        {{0.0f, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.8f}}, {1.0f, {1, 1, 1, 0}}}};
}
Curve Grow(float from, float to) { return Curve{{{0.0f, from}, {1.0f, to}}}; }

// Shared base for the falling effects; callers add speed, life and rate. World space lets
// particles already falling carry on undisturbed when the emitter moves.
void Weather(PS& ps, glm::vec3 box, float height) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.shape.shape = ParticleShape::Box;
    ps.shape.boxSize = box;
    ps.shape.position = {0.0f, height, 0.0f};
    // Box particles start out along +y, and rotation is applied before position, so this flips
    // their direction without moving the box below the emitter.
    ps.shape.rotation = {180.0f, 0.0f, 0.0f};  // emit downwards
}

void Rain(PS& ps) {
    // Height, speed and life belong together: the slowest, shortest-lived drop covers 16 * 0.9 =
    // 14.4 units before gravity adds more, just enough to fall the 14 to the emitter's level.
    Weather(ps, {30, 0, 30}, 14.0f);
    ps.main.startLifetime = {0.9f, 1.1f};
    ps.main.startSpeed = {16.0f, 20.0f};
    ps.main.startSize = {0.03f, 0.05f};
    ps.main.startColor = glm::vec4(0.72f, 0.78f, 0.88f, 0.45f);
    ps.main.gravityModifier = 0.3f;
    ps.main.maxParticles = 3000;
    // With a mean life of 1 second about 1800 drops are alive, well under the cap of 3000. Past
    // the cap, EmitOne skips new drops.
    ps.emission.rateOverTime = 1800.0f;
    ps.renderer.renderMode = ParticleRenderMode::Stretched;
    ps.renderer.velocityScale = 0.04f;
}

void Snow(PS& ps) {
    Weather(ps, {30, 0, 30}, 12.0f);
    ps.main.startLifetime = {7.0f, 9.0f};
    ps.main.startSpeed = {0.8f, 1.6f};
    ps.main.startSize = {0.06f, 0.14f};
    ps.main.maxParticles = 3000;
    // 350 a second times a mean life of 8 seconds keeps about 2800 flakes alive, close to the cap,
    // so a longer life needs a higher cap or a lower rate.
    ps.emission.rateOverTime = 350.0f;
    ps.noise.enabled = true;
    ps.noise.strength = 0.6f;
    ps.noise.frequency = 0.3f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
}

void Dust(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {1.5f, 2.5f};
    ps.main.startSpeed = {0.5f, 1.5f};
    ps.main.startSize = {0.8f, 1.5f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = glm::vec4(0.74f, 0.64f, 0.49f, 0.5f);
    ps.main.drag = 1.5f;
    // Negative gravity lifts: 0.02 * 9.81 is about 0.2 units per second squared, which against a
    // drag of 1.5 settles at a slow rise of about 0.13 units per second.
    ps.main.gravityModifier = -0.02f;
    ps.emission.rateOverTime = 25.0f;
    ps.shape.angle = 40.0f;
    ps.shape.radius = 0.3f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = Grow(0.5f, 2.2f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
    ps.rotationOverLifetime.enabled = true;
    // A range across zero lets puffs turn either way.
    ps.rotationOverLifetime.angularVelocity = {-30.0f, 30.0f};
}

void Mud(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {0.8f, 1.2f};
    ps.main.startSpeed = {4.0f, 7.0f};
    ps.main.startSize = {0.08f, 0.18f};
    // Each particle gets one random blend between the two browns, not a separate pick per channel,
    // so no stray hue appears.
    ps.main.startColor = ColorRange({0.23f, 0.16f, 0.09f, 1.0f}, {0.36f, 0.26f, 0.15f, 1.0f});
    ps.main.gravityModifier = 1.0f;
    ps.emission.rateOverTime = 40.0f;
    ps.shape.angle = 35.0f;
    ps.shape.radius = 0.1f;
}

void Sparks(PS& ps) {
    ps.main.duration = 1.0f;
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {0.3f, 0.7f};
    ps.main.startSpeed = {4.0f, 9.0f};
    ps.main.startSize = {0.03f, 0.06f};
    ps.main.gravityModifier = 0.8f;
    // A zero rate leaves the burst as the only source. When looping it repeats every 1-second
    // cycle, by which time the last sparks, 0.7 seconds old at most, are gone.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 40}};
    ps.shape.shape = ParticleShape::Hemisphere;
    ps.shape.radius = 0.05f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Fade({1.0f, 0.85f, 0.4f, 1.0f}, {1.0f, 0.3f, 0.05f, 0.0f});
    ps.renderer.renderMode = ParticleRenderMode::Stretched;
    ps.renderer.velocityScale = 0.03f;
    // DefaultMaterial hands out one shared instance per blend mode, so changing its properties
    // here would change other systems too.
    ps.renderer.material = PS::DefaultMaterial(BlendMode::Additive);
}

void Smoke(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {3.0f, 5.0f};
    ps.main.startSpeed = {0.6f, 1.2f};
    ps.main.startSize = {0.6f, 1.0f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = glm::vec4(0.32f, 0.32f, 0.33f, 0.55f);
    ps.main.gravityModifier = -0.05f;
    ps.emission.rateOverTime = 12.0f;
    ps.shape.angle = 15.0f;
    ps.shape.radius = 0.2f;
    ps.sizeOverLifetime.enabled = true;
    // Puffs end at 3 times their start size, so up to 3 units across, with about 12 * 4 = 48 alive
    // at once.
    ps.sizeOverLifetime.size = Grow(0.6f, 3.0f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-20.0f, 20.0f};
    ps.noise.enabled = true;
    ps.noise.strength = 0.4f;
}

void Exhaust(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {0.6f, 1.0f};
    ps.main.startSpeed = {1.5f, 2.5f};
    ps.main.startSize = {0.1f, 0.2f};
    ps.main.startColor = glm::vec4(0.5f, 0.5f, 0.52f, 0.35f);
    ps.main.drag = 1.0f;
    ps.emission.rateOverTime = 30.0f;
    ps.shape.angle = 8.0f;
    ps.shape.radius = 0.03f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = Grow(1.0f, 4.0f);
    ps.colorOverLifetime.enabled = true;
    // Unlike SoftLife this starts at full strength, so the plume is visible right at the emitter
    // and only its end fades.
    ps.colorOverLifetime.color = Fade({1, 1, 1, 1}, {1, 1, 1, 0});
}

void Fire(PS& ps) {
    ps.main.startLifetime = {0.6f, 1.1f};
    ps.main.startSpeed = {1.0f, 2.0f};
    ps.main.startSize = {0.4f, 0.8f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.gravityModifier = -0.3f;
    ps.emission.rateOverTime = 60.0f;
    ps.shape.angle = 12.0f;
    ps.shape.radius = 0.3f;
    ps.sizeOverLifetime.enabled = true;
    // Shrinking to a fifth while negative gravity speeds the particles upwards draws the flame to
    // a point.
    ps.sizeOverLifetime.size = Grow(1.0f, 0.2f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient{{{0.0f, {1.0f, 0.9f, 0.5f, 1.0f}},
                                           {0.4f, {1.0f, 0.45f, 0.1f, 0.8f}},
                                           {1.0f, {0.6f, 0.1f, 0.05f, 0.0f}}}};
    ps.noise.enabled = true;
    ps.noise.strength = 0.5f;
    // Additive blending sums overlapping particles, so the fire is brightest where they crowd
    // together.
    ps.renderer.material = PS::DefaultMaterial(BlendMode::Additive);
}

void Embers(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {1.5f, 3.0f};
    ps.main.startSpeed = {0.5f, 2.0f};
    ps.main.startSize = {0.03f, 0.06f};
    ps.main.startColor = glm::vec4(1.0f, 0.55f, 0.15f, 1.0f);
    ps.main.gravityModifier = -0.1f;
    ps.emission.rateOverTime = 15.0f;
    ps.shape.angle = 25.0f;
    ps.shape.radius = 0.4f;
    ps.noise.enabled = true;
    // The noise pushes by up to 1.0 unit per second squared on each axis, about as hard as the
    // lift of 0.1 * 9.81 = 0.98, so embers waver instead of rising straight.
    ps.noise.strength = 1.0f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
    ps.renderer.material = PS::DefaultMaterial(BlendMode::Additive);
}

void Steam(PS& ps) {
    // Smoke must come first, as the lines below overwrite parts of it. Growth, spin, noise and
    // cone shape stay shared, so edits to Smoke change this effect too.
    Smoke(ps);
    ps.main.startColor = glm::vec4(0.92f, 0.94f, 0.96f, 0.35f);
    ps.main.startLifetime = {1.5f, 2.5f};
    ps.main.startSpeed = {1.0f, 1.8f};
    ps.main.gravityModifier = -0.15f;
    ps.emission.rateOverTime = 18.0f;
}

void Splash(PS& ps) {
    ps.main.duration = 1.0f;
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {0.6f, 1.0f};
    ps.main.startSpeed = {3.0f, 6.0f};
    ps.main.startSize = {0.05f, 0.12f};
    ps.main.startColor = glm::vec4(0.75f, 0.85f, 0.95f, 0.7f);
    ps.main.gravityModifier = 1.0f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 60}};
    ps.shape.shape = ParticleShape::Hemisphere;
    ps.shape.radius = 0.2f;
    // Blends each direction a fifth of the way towards a random one, which breaks up the even dome
    // and can send a few drops slightly below the horizontal.
    ps.shape.randomizeDirection = 0.2f;
}

void Confetti(PS& ps) {
    ps.main.duration = 2.0f;
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {3.0f, 4.0f};
    ps.main.startSpeed = {6.0f, 10.0f};
    ps.main.startSize = {0.06f, 0.1f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = ColorRange({1.0f, 0.2f, 0.3f, 1.0f}, {0.2f, 0.6f, 1.0f, 1.0f});
    // Gravity of 0.4 * 9.81 against a drag of 1.0 limits the fall to about 3.9 units per second,
    // so pieces shoot out fast and then flutter down.
    ps.main.gravityModifier = 0.4f;
    ps.main.drag = 1.0f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 150}};
    ps.shape.angle = 30.0f;
    ps.shape.radius = 0.1f;
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {180.0f, 720.0f};
}

void Fireworks(PS& ps) {
    // Longer than the longest life of 2 seconds, so when looping one burst is gone before the
    // next.
    ps.main.duration = 2.5f;
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {1.5f, 2.0f};
    // Nearly equal speeds, started on the surface of a small sphere, keep the burst a round,
    // growing shell; a wide range would fill it in.
    ps.main.startSpeed = {8.0f, 10.0f};
    ps.main.startSize = {0.1f, 0.12f};
    ps.main.startColor = ColorRange({1.0f, 0.4f, 0.8f, 1.0f}, {0.4f, 1.0f, 0.6f, 1.0f});
    ps.main.gravityModifier = 0.5f;
    ps.main.drag = 0.8f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 200}};
    ps.shape.shape = ParticleShape::Sphere;
    ps.shape.radius = 0.1f;
    ps.shape.emitFromShell = true;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient{{{0.0f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.9f}}, {1.0f, {1, 1, 1, 0}}}};
    ps.renderer.renderMode = ParticleRenderMode::Stretched;
    ps.renderer.velocityScale = 0.02f;
    ps.renderer.material = PS::DefaultMaterial(BlendMode::Additive);
}

void Leaves(PS& ps) {
    // A smaller, lower box than rain or snow; 8 a second over a mean life of 8 seconds gives about
    // 64 leaves.
    Weather(ps, {12, 0, 12}, 6.0f);
    ps.main.startLifetime = {7.0f, 9.0f};
    ps.main.startSpeed = {0.5f, 1.0f};
    ps.main.startSize = {0.15f, 0.25f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = ColorRange({0.85f, 0.45f, 0.1f, 1.0f}, {0.45f, 0.6f, 0.15f, 1.0f});
    ps.main.gravityModifier = 0.05f;
    ps.emission.rateOverTime = 8.0f;
    ps.noise.enabled = true;
    ps.noise.strength = 1.5f;
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-120.0f, 120.0f};
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
}

void Mist(PS& ps) {
    ps.main.simulationSpace = ParticleSpace::World;
    ps.main.startLifetime = {7.0f, 9.0f};
    ps.main.startSpeed = {0.05f, 0.2f};
    ps.main.startSize = {4.0f, 6.0f};
    ps.main.startRotation = {0.0f, 360.0f};
    ps.main.startColor = glm::vec4(0.85f, 0.88f, 0.9f, 0.12f);
    // Only about 3 * 8 = 24 particles are alive, but at 4 to 6 units across they overlap within
    // the 20 by 20 area, and the low alpha lets the layers build up softly.
    ps.emission.rateOverTime = 3.0f;
    ps.shape.shape = ParticleShape::Box;
    ps.shape.boxSize = {20.0f, 0.5f, 20.0f};
    // At 1 the random direction fully replaces the box's upward one, so mist drifts all ways.
    ps.shape.randomizeDirection = 1.0f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = SoftLife();
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {-5.0f, 5.0f};
}

}  // namespace

// Built once on first call and then shared, so the reference stays good for callers to keep. A new
// effect needs an entry here to be found by name.
const std::vector<ParticlePreset>& ParticlePresets() {
    static const std::vector<ParticlePreset> presets = {
        {"Rain", Rain},           {"Snow", Snow},     {"Dust", Dust},       {"Mud", Mud},
        {"Sparks", Sparks},       {"Smoke", Smoke},   {"Exhaust", Exhaust}, {"Fire", Fire},
        {"Embers", Embers},       {"Steam", Steam},   {"Splash", Splash},   {"Confetti", Confetti},
        {"Fireworks", Fireworks}, {"Leaves", Leaves}, {"Mist", Mist},
    };
    return presets;
}

// The match is exact, including case. An unknown name returns false before anything is changed.
// The reset comes first because presets set only what they need: without it, Snow applied after
// Rain would keep the stretched render mode.
bool ApplyParticlePreset(ParticleSystem& system, const std::string& name) {
    const auto& all = ParticlePresets();
    auto it = std::find_if(all.begin(), all.end(), [&](const ParticlePreset& p) { return p.name == name; });
    if (it == all.end()) return false;
    system.ResetSettings();
    it->apply(system);
    return true;
}

}  // namespace engine
