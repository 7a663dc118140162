// The effect files: each says only what differs from ParticleSettings'
// defaults, and a mistake is named by file and line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_file.hpp"

using namespace engine;

TEST(ParticleFile, AFileChangesOnlyWhatItSays) {
    // The adjacent literals join into one text of five tables. The noise table is empty on
    // purpose, and the first burst has no time while the second has no count, so each gap has a
    // default to fall back on.
    ParticleEffectLoad load = ParseParticleEffect(
        "[main]\nstart_speed = [1, 3]\nstart_size = 0.5\nstart_color = [[1, 0, 0, 1], [0, 0, 1, 0.5]]\n"
        "[emission]\nbursts = [{ count = 40 }, { time = 0.5 }]\n"
        "[noise]\n"
        "[rotation_over_lifetime]\nenabled = false\nangular_velocity = [-10, 10]\n"
        "[renderer]\nblend = \"additive\"\n",
        "fx.toml");
    // This must stop the test on failure, since the next line dereferences the optional; the
    // parser's message is printed to say why.
    ASSERT_TRUE(load.settings) << load.error;
    const ParticleSettings& s = *load.settings;
    const ParticleSettings defaults;
    EXPECT_EQ(s.main.startSpeed.min, 1.0f);
    EXPECT_EQ(s.main.startSpeed.max, 3.0f);
    EXPECT_EQ(s.main.startSize.min, 0.5f);
    EXPECT_EQ(s.main.startSize.max, 0.5f);  // a number is a constant
    EXPECT_EQ(s.main.startColor.min, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(s.main.startColor.max, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(s.main.startLifetime.min, defaults.main.startLifetime.min);
    // Having an emission table that sets only the bursts leaves the rate beside them at its
    // default.
    EXPECT_EQ(s.emission.rateOverTime, defaults.emission.rateOverTime);
    ASSERT_EQ(s.emission.bursts.size(), 2u);
    EXPECT_EQ(s.emission.bursts[0].count, 40);
    EXPECT_EQ(s.emission.bursts[0].time, 0.0f);
    // A burst fills its own gaps from ParticleBurst's defaults. Comparing with a fresh
    // ParticleBurst keeps the check true if that default changes.
    EXPECT_EQ(s.emission.bursts[1].count, ParticleBurst{}.count);
    EXPECT_EQ(s.emission.bursts[1].time, 0.5f);
    // A module that is off by default is on when the file has its table, unless it says otherwise.
    EXPECT_TRUE(s.noise.enabled);
    EXPECT_EQ(s.noise.strength, defaults.noise.strength);
    // An explicit false wins over the table being there, even with another key set beside it. The
    // next check covers a table that is absent, which leaves its module off.
    EXPECT_FALSE(s.rotationOverLifetime.enabled);
    EXPECT_FALSE(s.colorOverLifetime.enabled);
    // The blend name ends up as a material: the one DefaultMaterial gives for that mode.
    EXPECT_EQ(s.renderer.material, ParticleSystem::DefaultMaterial(BlendMode::Additive));
}

// Each row is a small faulty text and the message it must give: file, line, table, key, then the
// reason. Bursts and keys inside a list are counted from 1, so times of 0.5 then 0.2 blame color
// key 2.
TEST(ParticleFile, BadFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* text;
        const char* expect;  // exactly, or the start of the parser's own words
    };
    const Case cases[] = {
        {"[sparkle]", "bad.toml:1: unknown key \"sparkle\""},
        {"main = 3", "bad.toml:1: main must be a table"},
        {"[main]\nspeed = 3", "bad.toml:2: main: unknown key \"speed\""},
        {"[main]\nstart_speed = [3, 1]", "bad.toml:2: main: start_speed: min must not be more than max"},
        {"[main]\nstart_speed = [1, 2, 3]", "bad.toml:2: main: start_speed must be a number or [min, max]"},
        {"[main]\nstart_lifetime = 0", "bad.toml:2: main: start_lifetime must lie in 0.01 .. 600"},
        {"[main]\nstart_color = [1, 1, 1]", "bad.toml:2: main: start_color must be [red, green, blue, alpha]"},
        {"[main]\nsimulation_space = \"global\"", "bad.toml:2: main: simulation_space must be one of local, world"},
        {"[main]\nmax_particles = 0", "bad.toml:2: main: max_particles must lie in 1 .. 100000"},
        {"[emission]\nbursts = [{ count = -1 }]", "bad.toml:2: emission: burst 1: count must lie in 0 .. 100000"},
        {"[emission]\nbursts = [{ size = 3 }]", "bad.toml:2: emission: burst 1: unknown key \"size\""},
        {"[shape]\nshape = \"torus\"", "bad.toml:2: shape: shape must be one of point, cone, box, sphere, hemisphere"},
        {"[shape]\nbox_size = [1, 1]", "bad.toml:2: shape: box_size must be [x, y, z]"},
        {"[color_over_lifetime]\ncolor = [[0.5, [1, 1, 1, 1]], [0.2, [1, 1, 1, 0]]]",
         "bad.toml:2: color_over_lifetime: color key 2: the keys go by rising time"},
        {"[color_over_lifetime]\ncolor = [[0, [1, 1, 1]]]",
         "bad.toml:2: color_over_lifetime: color key 1 must be [red, green, blue, alpha]"},
        {"[color_over_lifetime]\ncolor = [0, [1, 1, 1, 1]]",
         "bad.toml:2: color_over_lifetime: color key 1 must be [time, [red, green, blue, alpha]]"},
        {"[size_over_lifetime]\nsize = []", "bad.toml:2: size_over_lifetime: size needs at least one key"},
        {"[size_over_lifetime]\nsize = [[1.5, 2]]", "bad.toml:2: size_over_lifetime: size key 1 time must lie in 0 .. 1"},
        {"[noise]\nenabled = \"yes\"", "bad.toml:2: noise: enabled must be true or false"},
        {"[renderer]\nblend = \"glow\"", "bad.toml:2: renderer: blend must be one of alpha, additive, premultiplied, multiply"},
        {"[main\n", "bad.toml:1: "},  // the parser's own fault, with its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParticleEffectLoad load = ParseParticleEffect(c.text, "bad.toml");
        EXPECT_FALSE(load.settings);
        // Only the unclosed table header has an expectation ending in a colon and a space. Its
        // remaining words belong to the TOML parser, so just the start is compared; rfind with
        // position 0 can match nowhere but at the front. Rows with a full message must match
        // exactly.
        if (std::string(c.expect).ends_with(": "))
            EXPECT_EQ(load.error.rfind(c.expect, 0), 0u) << load.error;
        else
            EXPECT_EQ(load.error, c.expect);
    }
}

TEST(ParticleFile, AnEffectWithNoFileIsLoggedOnceAndLeavesNoSettings) {
    // A name with capitals and a space, or one that climbs out of the folder, gets an empty path.
    // A well-formed name such as lava-lamp gets a path even though no file is there, which the
    // message below relies on.
    EXPECT_TRUE(ParticleEffectPath("Lava Lamp").empty());
    EXPECT_TRUE(ParticleEffectPath("../levels/track-01").empty());
    Log::ClearSink();
    // Built from the path function itself, so the expected line holds wherever the assets folder
    // lies.
    const std::string missing = ParticleEffectPath("lava-lamp").string() + ": does not exist";
    EXPECT_EQ(ParticleEffect("lava-lamp"), nullptr);
    EXPECT_EQ(ParticleEffect("lava-lamp"), nullptr);
    // Both lookups above returned null, yet the log holds one line: repeated requests for a
    // missing effect do not flood it.
    EXPECT_EQ(Log::Count(missing), 1u);
    ASSERT_NE(ParticleEffect("rain"), nullptr);
    EXPECT_EQ(ParticleEffect("rain"), ParticleEffect("rain"));  // read once, kept
}
