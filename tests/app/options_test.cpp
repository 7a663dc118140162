/*
 * Checks how app::ParseOptions turns a list of argument words into options. One test feeds it
 * lists it must accept and compares the resulting fields; the other feeds it lists it must refuse
 * and compares the whole error text. Both walk a table of cases, so a new spelling is usually one
 * more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

namespace {

// The flags read as getopt_long reads long options: "--name=value" is the
// same as "--name value", and "--" ends the flags.
TEST(Options, AValueAfterEqualsAndTheEndOfFlagsAreReadAsGetoptLongDoes) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        long long frames;
        std::string store;
    };
    // 1280x720, no frame count and an empty store path are what an empty list gives, so rows that
    // omit a flag also check that its default survives.
    for (const Case& c : std::vector<Case>{
             {{"--window=800x600"}, 800, 600, -1, ""},
             {{"--window", "800x600"}, 800, 600, -1, ""},
             {{"--frames=5", "--window=640x480", "--"}, 640, 480, 5, ""},
             // Only the first "=" splits: the rest is the value's.
             {{"--store=a=b.sqlite"}, 1280, 720, -1, "a=b.sqlite"},
             // A value word of its own is taken whole, "=" and all.
             {{"--store", "--x=y"}, 1280, 720, -1, "--x=y"},
             {{"--"}, 1280, 720, -1, ""},
             {{}, 1280, 720, -1, ""},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        auto o = app::ParseOptions(c.args, error);
        // Must be an ASSERT: the lines below dereference o.
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_EQ(o->windowWidth, c.width);
        EXPECT_EQ(o->windowHeight, c.height);
        // -1 can stand for "not given" because --frames accepts only 0 to 10000000.
        EXPECT_EQ(o->frames.value_or(-1), c.frames);
        EXPECT_EQ(o->storePath, c.store);
    }
    std::string error;
    auto o = app::ParseOptions({"--headless", "--seed=7", "--level=2:3", "--weather=rain"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->seed, 7u);
    ASSERT_TRUE(o->level.has_value());
    EXPECT_EQ(o->level->mode, 2);
    EXPECT_EQ(o->level->level, 3);
    EXPECT_EQ(o->weather, 1);
}

TEST(Options, WhatGetoptLongRefusesIsRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An empty value still counts as a value: "--help=" is refused for having one, and "--frames="
    // fails as a number, quoting ''. The same word "level" gets a different message before and
    // after "--".
    for (const Case& c : std::vector<Case>{
             {{"--headless=1"}, "--headless takes no value, not '1'"},
             {{"--help="}, "--help takes no value, not ''"},
             {{"--frames="}, "--frames takes a whole number from 0 to 10000000, not ''"},
             {{"--window=800"}, "--window takes WIDTHxHEIGHT from 64 to 16384, like 1280x720, not '800'"},
             {{"--bogus=1"}, "unknown flag '--bogus'"},
             {{"--=1"}, "unknown flag '--'"},
             // After "--" nothing is a flag, and the game takes no other words.
             {{"--", "--headless"}, "unexpected argument '--headless' (brambleton takes flags only)"},
             {{"--headless", "--", "level"}, "unexpected argument 'level' (brambleton takes flags only)"},
             {{"level"}, "unknown flag 'level'"},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Fresh for each case, so a message can't carry over from the previous row.
        std::string error;
        EXPECT_FALSE(app::ParseOptions(c.args, error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
