#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Material;
class Texture;
enum class BlendMode;

// A value picked at random between min and max (equal: a constant).
struct MinMax {
    float min = 0.0f, max = 0.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // implicit: a constant reads as just a number
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ColorRange {
    glm::vec4 min{1.0f}, max{1.0f};
    ColorRange() = default;
    ColorRange(glm::vec4 c) : min(c), max(c) {}  // implicit, likewise
    ColorRange(glm::vec4 a, glm::vec4 b) : min(a), max(b) {}
};

// Piecewise-linear over 0..1; empty: constant 1 (white).
struct Gradient {
    std::vector<std::pair<float, glm::vec4>> keys;  // (time, colour), sorted by time
    glm::vec4 Evaluate(float t) const;
};
struct Curve {
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float Evaluate(float t) const;
};

enum class ParticleSpace { Local, World };
enum class ParticleShape { Point, Cone, Box, Sphere, Hemisphere };
enum class ParticleRenderMode { Billboard, Stretched, Horizontal };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float rotation = 0.0f;         // radians, around the view axis
    float angularVelocity = 0.0f;  // radians per second
    float seed = 0.0f;             // 0..1, fixed per particle
};

// What a particle system looks like and how it moves, grouped the way effect
// editors group it; every default is here. The effect library's files say
// what differs from these.
struct ParticleSettings {
    struct MainModule {
        float duration = 5.0f;
        bool looping = true;
        bool playOnAwake = true;
        MinMax startLifetime{5.0f};
        MinMax startSpeed{5.0f};
        MinMax startSize{1.0f};
        MinMax startRotation{0.0f};  // degrees
        ColorRange startColor{};
        float gravityModifier = 0.0f;  // 1: falls like a stone
        float drag = 0.0f;             // velocity lost per second, as a fraction
        ParticleSpace simulationSpace = ParticleSpace::Local;
        int maxParticles = 1000;
        float simulationSpeed = 1.0f;
    } main{};
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;     // per second
        float rateOverDistance = 0.0f;  // per world unit the object moves
        std::vector<ParticleBurst> bursts{};
    } emission{};
    struct ShapeModule {
        bool enabled = true;
        ParticleShape shape = ParticleShape::Cone;
        float angle = 25.0f;  // cone spread, degrees
        float radius = 1.0f;
        bool emitFromShell = false;  // sphere: surface only
        glm::vec3 boxSize{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};         // degrees
        float randomizeDirection = 0.0f;  // 0..1
    } shape{};
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color{};
    } colorOverLifetime{};
    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size{};
    } sizeOverLifetime{};
    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMax angularVelocity{0.0f};  // degrees per second
    } rotationOverLifetime{};
    struct NoiseModule {
        bool enabled = false;
        float strength = 1.0f;   // acceleration, units per second squared
        float frequency = 0.5f;  // changes per second
    } noise{};
    struct RendererModule {
        ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
        float lengthScale = 1.0f;              // stretched: length over width at rest
        float velocityScale = 0.0f;            // stretched: extra length per unit of speed
        std::shared_ptr<Material> material{};  // nullptr: DefaultMaterial(AlphaBlend)
        int sortingOrder = 0;
    } renderer{};
};

// Particles simulated on the CPU (headless too) and drawn as camera-facing
// quads, with their settings as members (ps.main, ps.emission...). Shapes emit
// along the shape's +y (rotate the shape, or the object, to aim them).
class ParticleSystem final : public Component, public ParticleSettings {
public:
    ParticleSystem();

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances by dt seconds; Update does this with the frame's time.
    void Simulate(float dt);
    // Back to default settings (presets start from here).
    void ResetSettings();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // After the quality multiplier.
    int effectiveMaxParticles() const;
    // World space, round the particles as they are. Worked out when asked (by
    // the renderer's culling, mostly), not on every step.
    Bounds bounds() const;

    // Per-particle values at their current age.
    float CurrentSize(const Particle& p) const;
    glm::vec4 CurrentColor(const Particle& p) const;

    // A shared particle material with the soft round texture below.
    static std::shared_ptr<Material> DefaultMaterial(BlendMode blend);
    static std::shared_ptr<Texture> SoftDotTexture();

    void Start() override;
    void Update() override;

private:
    void Attached() override;
    void EmitOne();
    void RunCycleSegment(float from, float to, float dt);
    Bounds ComputeBounds() const;

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    float time_ = 0.0f;
    float rateDebt_ = 0.0f;
    float distanceDebt_ = 0.0f;
    glm::vec3 lastPosition_{0.0f};
    bool havePosition_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool controlled_ = false;  // Play or Stop was called: playOnAwake steps aside
};

// Sets the system to a look of the effect library ("rain", "dust"...: the
// files of assets/effects/, particle_file.hpp). False, settings untouched, for
// a name with no file or a file with a mistake (an error in the log).
bool ApplyParticlePreset(ParticleSystem& system, const std::string& name);

}  // namespace engine
