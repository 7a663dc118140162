/*
 * Runs particle systems inside a test world and checks their counts, motion, shapes and curves
 * against numbers worked out by hand, then plays each effect file in the assets folder. Most tests
 * start from a system that emits nothing and whose particles neither move nor soon die, and change
 * only the settings under test. Time moves in one of two ways: through the world's frames, where
 * playing and stopping matter, or through Simulate on a single system, where an exact step is
 * wanted. Settings are changed before the first step, so the system starts with them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/particle_file.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

namespace {

// A fresh world draws at level 4: a particle multiplier of 1.
struct ParticleTest : WorldTest {

    // A system that emits only what the test asks for.
    ParticleSystem* Make(float rate = 0.0f) {
        // With a lifetime of 100 s and no speed, a count changes only by what is emitted or
        // cleared, and a particle stays where it was born unless a test adds motion.
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = rate;
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        return ps;
    }
};

}  // namespace

TEST_F(ParticleTest, RateEmitsSteadilyAndBurstsFireOncePerCycle) {
    auto* steady = Make(30.0f);
    auto* bursty = Make(0.0f);
    bursty->main.duration = 1.0f;
    bursty->emission.bursts = {{0.0f, 25}, {0.5f, 5}};
    // Frame counts keep clear of cycle boundaries, where a burst may land either side.
    Frames(45);  // 0.75 s; the first frame starts both
    // 30 a second for 0.75 s is 22.5, and the tolerance of 1 takes up the fraction. The bursty
    // system has fired 25 at 0 s and 5 at 0.5 s, making 30.
    EXPECT_NEAR(steady->particleCount(), 22.5, 1.0);
    EXPECT_EQ(bursty->particleCount(), 30);
    Frames(40);  // 1.42 s: the second cycle's first burst only
    EXPECT_NEAR(steady->particleCount(), 42.5, 1.0);
    // The second cycle began at 1 s and fired its 25, giving 30 + 25 = 55; its burst of 5 is not
    // due until 1.5 s.
    EXPECT_EQ(bursty->particleCount(), 55);
    EXPECT_TRUE(steady->isPlaying());
}

TEST_F(ParticleTest, OneShotDiesOutAfterItsDurationAndLifetimes) {
    auto* ps = Make();
    ps->main.looping = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.25f;
    ps->emission.bursts = {{0.0f, 10}};
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    // Carries the system past both limits: the burst dies at 0.25 s and the duration ends at 0.5
    // s.
    Seconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isEmitting());
    Seconds(0.1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
    // The burst sits at time 0, so ten new particles prove that the clock went back to the start.
    ps->Play();  // plays again from the start
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, MaxParticlesCapsAndQualityScalesIt) {
    auto* ps = Make(10000.0f);
    ps->main.maxParticles = 80;
    Seconds(0.5);
    // At 10000 a second a single frame asks for more than 80, so the cap alone decides the count.
    EXPECT_EQ(ps->particleCount(), 80);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(ps->effectiveMaxParticles(), 20);
    // The 80 particles already out would live for 100 s, so they are cleared before counting what
    // the lower cap of 20 lets in.
    ps->Clear();
    Seconds(0.5);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, StopEndsEmissionButLetsParticlesLiveUnlessCleared) {
    auto* ps = Make(60.0f);
    Seconds(0.5);
    int n = ps->particleCount();
    ASSERT_GT(n, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Seconds(0.5);
    // An unchanged count shows two things at once: nothing new was emitted, and nothing living was
    // removed.
    EXPECT_EQ(ps->particleCount(), n);
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);

    auto* quiet = Make(60.0f);
    // Set before the first frame runs, which is early enough to keep the system from starting by
    // itself. Emit still works on it, as it does not need the system to be playing.
    quiet->main.playOnAwake = false;
    Seconds(0.5);
    EXPECT_EQ(quiet->particleCount(), 0);
    quiet->Emit(7);
    EXPECT_EQ(quiet->particleCount(), 7);
}

TEST_F(ParticleTest, GravityAndDragShapeTheFlight) {
    auto* ps = Make();
    ps->main.gravityModifier = 1.0f;
    ps->main.simulationSpace = ParticleSpace::World;
    ps->Emit(1);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    // The particle starts at rest, so after 0.5 s its speed is gravity times time, about -4.9.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f * 0.5f, 1e-3f);

    auto* dragged = Make();
    dragged->main.startSpeed = 10.0f;
    dragged->main.drag = 2.0f;
    dragged->Emit(1);
    dragged->Simulate(1.0f);
    // Drag decays speed exponentially: 10 * e^-2 is about 1.35 after 1 s, even in one big step. A
    // plain 1 - drag * dt would turn the particle round at full speed.
    EXPECT_NEAR(glm::length(dragged->particles()[0].velocity), 10.0f * std::exp(-2.0f), 1e-3f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollow) {
    auto* world = Make();
    world->main.simulationSpace = ParticleSpace::World;
    auto* local = Make();
    for (auto* ps : {world, local}) {
        ps->shape.shape = ParticleShape::Point;
        ps->transform().set_position({5, 0, 0});
        // Emitting between the two moves is the point: the particle is born at x = 5 and the
        // emitter then goes to 50. With a point shape and no speed, nothing else shifts it, so
        // exact comparison works.
        ps->Emit(1);
        ps->transform().set_position({50, 0, 0});
        ps->Simulate(0.1f);
    }
    EXPECT_EQ(world->particles()[0].position, glm::vec3(5, 0, 0));
    EXPECT_EQ(local->particles()[0].position, glm::vec3(0, 0, 0));  // at the emitter, wherever it is
    // Particle positions are in the system's own space, but bounds are in world space for both, so
    // the local one reads 50.
    EXPECT_NEAR(local->bounds().center.x, 50.0f, 1e-4f);
    EXPECT_NEAR(world->bounds().center.x, 5.0f, 1e-4f);
}

TEST_F(ParticleTest, ShapesEmitWhereAndWhichWayTheySay) {
    auto* ps = Make();
    ps->main.startSpeed = 1.0f;
    ps->main.maxParticles = 400;
    struct Case {
        ParticleShape shape;
        float angle;
    };
    for (Case c : {Case{ParticleShape::Cone, 30.0f}, Case{ParticleShape::Box, 0.0f},
                   Case{ParticleShape::Sphere, 0.0f}, Case{ParticleShape::Hemisphere, 0.0f}}) {
        // Without this the second shape would find 300 particles still there, leaving room for
        // only 100 under the cap of 400, and the old ones would be judged by the wrong shape's
        // rules.
        ps->Clear();
        ps->shape.shape = c.shape;
        ps->shape.angle = c.angle;
        ps->shape.radius = 2.0f;
        ps->shape.boxSize = {4, 1, 2};
        ps->Emit(300);
        for (const Particle& p : ps->particles()) {
            EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
            switch (c.shape) {
                case ParticleShape::Cone:
                    // Velocity has length 1, so its y is the cosine of the angle from straight up;
                    // within 30 degrees that is at least 0.866.
                    EXPECT_GE(p.velocity.y, std::cos(glm::radians(30.0f)) - 1e-4f);
                    EXPECT_LE(glm::length(glm::vec2(p.position.x, p.position.z)), 2.0f + 1e-4f);
                    break;
                case ParticleShape::Box:
                    // Half of the box size 4 across x, and below half of 2 across z.
                    EXPECT_LE(std::abs(p.position.x), 2.0f);
                    EXPECT_LE(std::abs(p.position.z), 1.0f);
                    break;
                // Checks the upward half, then falls through to share the sphere's radius check.
                case ParticleShape::Hemisphere: EXPECT_GE(p.velocity.y, 0.0f); [[fallthrough]];
                case ParticleShape::Sphere: EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f); break;
                default: break;
            }
        }
    }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLifetime) {
    auto* ps = Make();
    ps->main.startLifetime = 2.0f;
    ps->main.startSize = 2.0f;
    ps->main.startColor = glm::vec4(1, 0.5f, 1, 1);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient{{{0.0f, {1, 1, 1, 1}}, {1.0f, {0, 1, 1, 0}}}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = Curve{{{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 0.0f}}};
    ps->Emit(1);
    ps->Simulate(0.5f);  // a quarter through its life
    const Particle& p = ps->particles()[0];
    // A quarter through life lies halfway between the size keys at 0 and 0.5, so the curve gives
    // 2, which multiplies the start size of 2.
    EXPECT_NEAR(ps->CurrentSize(p), 2.0f * 2.0f, 1e-4f);
    glm::vec4 c = ps->CurrentColor(p);
    // The gradient multiplies the start colour: red and alpha have gone a quarter of the way from
    // 1 to 0, while green keeps its starting 0.5.
    EXPECT_NEAR(c.x, 0.75f, 1e-4f);
    EXPECT_NEAR(c.y, 0.5f, 1e-4f);
    EXPECT_NEAR(c.w, 0.75f, 1e-4f);
}

// The library is the folder's files: each one reads and makes particles.
TEST_F(ParticleTest, EveryEffectFileReadsAndMakesParticles) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BT_SOURCE_DIR) / "assets/effects"))
        if (entry.path().extension() == ".toml") names.insert(entry.path().stem().string());
    for (const char* needed : {"rain", "dust", "sparks", "smoke", "fire", "snow"})
        EXPECT_TRUE(names.count(needed));
    EXPECT_GE(names.size(), 12u);

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Read directly first, because applying a preset only answers true or false, while this
        // gives the reason a file failed.
        ParticleEffectLoad load = LoadParticleEffectFile(ParticleEffectPath(name));
        EXPECT_TRUE(load.settings) << load.error;
        auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        ASSERT_TRUE(ApplyParticlePreset(*ps, name));
        for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);
        EXPECT_EQ(ps->particleCount(), 0);  // never started, never played
        ps->Play();
        // The highest count over 3 s is kept, since an effect that plays once may be empty again
        // by the end.
        int peak = 0;
        for (int i = 0; i < 180; ++i) {
            ps->Simulate(1.0f / 60.0f);
            peak = std::max(peak, ps->particleCount());
        }
        EXPECT_GT(peak, 0);
        EXPECT_LE(peak, ps->effectiveMaxParticles());
    }
    auto* ps = Make(12.0f);
    EXPECT_FALSE(ApplyParticlePreset(*ps, "Lava Lamp"));
    EXPECT_FALSE(ApplyParticlePreset(*ps, "lava-lamp"));
    // Neither the malformed name nor the missing file touched the system: its rate is still the 12
    // it was made with.
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 12.0f);
}
