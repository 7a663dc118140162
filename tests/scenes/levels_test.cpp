// Level files: every shipped one loads and builds; bad ones are refused with
// their file, line and what is wrong.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/drive/InstantiateRingHurdles.hpp"
#include "game/drive/LevelIsOnTerrainOrSea.hpp"
#include "game/drive/RingLevelConditions.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/levels/level_file.hpp"
#include "scenes/levels/levels.hpp"
#include "scenes/levels/road.hpp"

namespace {

using namespace engine;
using namespace scenes;

// The smallest good level; each bad case changes one thing in it.
const char* kGood = R"(mode = 1
number = 4
title = "A test"
vehicles = [1, 2]
route = [[0, 0], [0, 100]]
[start]
position = [0, 0]
[[checkpoint]]
position = [0, 40]
[on_finish]
position = [0, 80]
[finish]
position = [0, 100]
)";

// Swaps the first match only, which is why a case whose text occurs more than once in the level
// carries its table header along, as "[start]\nposition = [0, 0]" does. A text that is not found
// fails the test at once but not fatally, and the level comes back unchanged, so a case that no
// longer matches kGood cannot pass unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Loads kGood untouched. The other parser cases in this file are edits of it or additions to it,
// so when this one fails their results mean little.
TEST(LevelFile, TheSmallestLevelLoads) {
    LevelLoad load = ParseLevel(kGood, "good.toml");
    ASSERT_TRUE(load.level) << load.error;
    EXPECT_EQ(load.level->number, 4);
    EXPECT_TRUE(load.level->start.onGround);
    EXPECT_EQ(load.level->checkpoints.size(), 1u);
    // kGood gives its checkpoint no size, so the width seen here is the parser's default.
    EXPECT_GT(load.level->checkpoints[0].size.x, 5.0f);  // a gate wide enough to aim for
}

TEST(LevelFile, BadFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* from;
        const char* to;
        const char* expect;  // "bad.toml:LINE: reason"
    };
    const char* end = "position = [0, 100]";  // the last line: what follows it starts on line 14
    const Case cases[] = {
        {"mode = 1", "mode = 4", "bad.toml:1: mode must lie in 1 .. 3"},
        {"mode = 1", "mode = \"one\"", "bad.toml:1: mode must be a whole number"},
        {"number = 4", "number = 11", "bad.toml:2: number must lie in 1 .. 10"},
        {"title = \"A test\"", "title = \"\"", "bad.toml:3: title must be a text"},
        {"vehicles = [1, 2]", "vehicles = [1, 6]", "bad.toml:4: a vehicle must lie in 1 .. 5"},
        {"vehicles = [1, 2]", "vehicles = [2, 2]", "bad.toml:4: vehicle 2 is listed twice"},
        {"vehicles = [1, 2]", "vehicles = []", "bad.toml:4: vehicles must name at least one vehicle"},
        {"route = [[0, 0], [0, 100]]", "route = [[0, 0]]", "bad.toml:5: route needs at least two points"},
        {"[start]\nposition = [0, 0]", "[start]\nposition = [0]", "bad.toml:7: start: position must be [x, z] or [x, y, z]"},
        {"[start]\nposition = [0, 0]", "[start]\nplace = [0, 0]", "bad.toml:7: start: unknown key \"place\""},
        {"position = [0, 40]", "position = [0, 40]\nheading = 400", "bad.toml:10: checkpoint 1: heading must lie in"},
        {"[[checkpoint]]\nposition = [0, 40]\n", "", "bad.toml:1: a level needs at least one [[checkpoint]]"},
        {"[on_finish]\nposition = [0, 80]\n", "", "bad.toml:1: missing \"on_finish\""},
        {end, "position = [0, 1e9]", "bad.toml:13: finish: position must lie in"},
        {end, "position = [0, 100]\n[[prop]]\nkind = \"tree\"\nposition = [1, 1]\nsize = [1, 1, 1]",
         "bad.toml:15: prop 1: kind must be one of"},
        {end, "position = [0, 100]\n[[prop]]\nkind = \"rock\"\nposition = [1, 1]", "bad.toml:14: prop 1: missing \"size\""},
        {end, "position = [0, 100]\n[road]\nwidth = 8\npoints = [[0, 0, 0], [0, 0, 9]]",
         "bad.toml:14: only mode 3 levels have a road"},
        {"mode = 1", "mode = 3", "bad.toml:1: a mode 3 level needs a [road]"},
        {"title = \"A test\"", "title = \"A test", "bad.toml:3: "},  // the parser's own fault, with its line
        {"number = 4", "number = 4\nspeed = 3", "bad.toml:3: unknown key \"speed\""},
        {"number = 4", "number = 4\non_terrain = 0", "bad.toml:3: on_terrain must be true or false"},
        {end, "position = [0, 100]\n[hurdles]\nposition = [0, 50]\nkinds = []", "bad.toml:16: hurdles: kinds must name"},
        {end, "position = [0, 100]\n[hurdles]\nposition = [0, 50]\nkinds = [\"anvil\"]",
         "bad.toml:16: hurdles: kinds must be barrel, boulder, crate or log"},
        {end, "position = [0, 100]\n[hurdles]\nposition = [0, 50]\nkinds = [\"log\"]\nheight = -2",
         "bad.toml:17: hurdles: height must lie in"},
        {end, "position = [0, 100]\n[[scenery]]\nkind = \"palm\"\nposition = [5, 5]",
         "bad.toml:15: scenery 1: kind must be one of conifer, broadleaf, bush, rock, fence"},
        {end, "position = [0, 100]\n[[scenery]]\nkind = \"fence\"\nposition = [5, 5]", "bad.toml:14: scenery 1: a fence needs \"to\""},
        {end, "position = [0, 100]\n[[scenery]]\nkind = \"rock\"\nposition = [5, 5]\nto = [9, 9]",
         "bad.toml:17: scenery 1: only a fence has \"to\""},
        {end, "position = [0, 100]\n[[scenery]]\nkind = \"rock\"\nposition = [5, 5]\nsize = [1, 1, 1]",
         "bad.toml:17: scenery 1: scenery has a scale, not a size"},
        {end, "position = [0, 100]\n[scatter]\nseed = 1\ncount = 5\nkinds = [\"fence\"]",
         "bad.toml:17: scatter: fences are placed by hand"},
        {end, "position = [0, 100]\n[scatter]\nseed = 1\ncount = 5\nwithin = 10\nclear = 20\nkinds = [\"rock\"]",
         "bad.toml:14: scatter: within must be more than clear"},
        {"number = 4", "number = 4\nstars = [60]", "bad.toml:3: stars must be [three, two]"},
        {"number = 4", "number = 4\nstars = [90, 60]", "bad.toml:3: stars: the time for three stars must be shorter"},
        {"number = 4", "number = 4\nstars = [60, 60]", "bad.toml:3: stars: the time for three stars must be shorter"},
        {"number = 4", "number = 4\nstars = [0.5, 60]", "bad.toml:3: stars must lie in 1 .. 260"},
        {"number = 4", "number = 4\nstars = [60, 300]", "bad.toml:3: stars must lie in 1 .. 260"},
        {"number = 4", "number = 4\nautopilot_time = 261", "bad.toml:3: autopilot_time must lie in 1 .. 260"},
        {"number = 4", "number = 4\nautopilot_time = \"fast\"", "bad.toml:3: autopilot_time must be a number"},
        {end, "position = [0, 100]\n[[chevrons]]\nposition = [5, 60]", "bad.toml:14: chevrons 1: missing \"turn\""},
        {end, "position = [0, 100]\n[[chevrons]]\nposition = [5, 60]\nturn = \"back\"",
         "bad.toml:16: chevrons 1: turn must be \"left\" or \"right\""},
        {end, "position = [0, 100]\n[[chevrons]]\nposition = [5, 60]\nturn = \"left\"\nboards = 13",
         "bad.toml:17: chevrons 1: boards must lie in 1 .. 12"},
        {end, "position = [0, 100]\n[[chevrons]]\nposition = [5, 60]\nturn = \"left\"\nsize = [1, 1, 1]",
         "bad.toml:17: chevrons 1: a row of chevrons has boards, not a size"},
        {end, "position = [0, 100]\n[[chevrons]]\nposition = [5, 60]\nturn = \"left\"\ncolour = 1",
         "bad.toml:17: chevrons 1: unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        LevelLoad load = ParseLevel(Replace(kGood, c.from, c.to), "bad.toml");
        EXPECT_FALSE(load.level);
        // rfind with position 0 can match only at the very start, so this is a prefix test. That
        // lets a case stop short of the full message, as "heading must lie in" does before its
        // range.
        EXPECT_EQ(load.error.rfind(c.expect, 0), 0u) << load.error;
    }
}

// A level's stars come from its own times when it gives them, else from its
// autopilot's time x 1.15 and x 1.5; with neither it has none to give.
TEST(LevelFile, StarTimesComeFromTheFileElseFromTheAutopilotsTime) {
    struct Case {
        const char* lines;
        std::optional<std::pair<int, int>> times;  // hundredths for three and two stars
    };
    // With 61.52 s from the autopilot, three stars need 61.52 x 1.15 = 70.748 s, kept as 7075
    // hundredths, so the fraction is not simply cut off; two stars need 61.52 x 1.5 = 92.28 s,
    // kept as 9228. The second case gives both sources and the level's own times win. At 200 s the
    // derived 300 s passes the limit of 260 that holds for times written under stars.
    const Case cases[] = {
        {"stars = [50, 75.5]", std::pair{5000, 7550}},
        {"stars = [50, 75.5]\nautopilot_time = 61.52", std::pair{5000, 7550}},
        {"autopilot_time = 61.52", std::pair{7075, 9228}},
        {"autopilot_time = 200", std::pair{23000, 30000}},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The lines go in right after the number because a key belongs to the table opened last:
        // put at the end of the text, they would be read as keys of [finish].
        LevelLoad load = ParseLevel(Replace(kGood, "number = 4", std::string("number = 4\n") + c.lines), "stars.toml");
        ASSERT_TRUE(load.level) << load.error;
        auto times = StarTimesOf(*load.level);
        // Stops the test when only one side has times. Past this point both have them or neither
        // does, so the skip below also covers the case that expects none.
        ASSERT_EQ(times.has_value(), c.times.has_value());
        if (!times) continue;
        EXPECT_EQ(times->three, c.times->first);
        EXPECT_EQ(times->two, c.times->second);
    }
}

// Joins n copies of the text, which must bring its own line breaks. A count of 0 or less gives an
// empty string.
std::string Times(int n, const std::string& text) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Every list and length has a ceiling: a file just over it is refused with
// the line of the first thing too many and the limit; one at it loads.
TEST(LevelFile, ListsAndLengthsOverTheirCeilingAreRefusedWithFileLineAndLimit) {
    // Each case builds its level twice from one function, once at the ceiling and once just over
    // it, so the two files differ only in what the limit is about.
    struct Case {
        const char* what;
        std::function<std::string(bool over)> level;
        const char* expect;  // for the file over the ceiling
    };
    const std::string good = kGood;  // 13 lines: what is added starts on line 14
    const std::string road = Replace(good, "mode = 1", "mode = 3") + "[road]\nwidth = 8\n";  // points on line 16
    auto fence = [](int to) { return "[[scenery]]\nkind = \"fence\"\nposition = [0, 0]\nto = [0, " + std::to_string(to) + "]\n"; };
    // The lines follow from the size of one entry. kGood already holds a checkpoint, so 99 more
    // reach the limit of 100, and the hundredth added, at two lines each, starts on 14 + 99 x 2 =
    // 212. Water takes three lines an entry, so the 51st starts on 14 + 50 x 3 = 164.
    const Case cases[] = {
        {"checkpoints", [&](bool over) { return good + Times(over ? 100 : 99, "[[checkpoint]]\nposition = [0, 40]\n"); },
         "big.toml:212: checkpoint 101: a level has at most 100 checkpoints"},
        {"water", [&](bool over) { return good + Times(over ? 51 : 50, "[[water]]\nposition = [0, 0, 0]\nsize = [5, 2, 5]\n"); },
         "big.toml:164: water 51: a level has at most 50 water volumes"},
        {"props", [&](bool over) {
             // Four lines a prop put the header of the 501st on 14 + 500 x 4 = 2014.
             return good + Times(over ? 501 : 500, "[[prop]]\nkind = \"rock\"\nposition = [1, 1]\nsize = [1, 1, 1]\n");
         },
         "big.toml:2014: prop 501: a level has at most 500 props"},
        {"scenery", [&](bool over) { return good + Times(over ? 1001 : 1000, "[[scenery]]\nkind = \"bush\"\nposition = [5, 5]\n"); },
         "big.toml:3014: scenery 1001: a level has at most 1000 scenery entries"},
        {"chevrons", [&](bool over) {
             return good + Times(over ? 51 : 50, "[[chevrons]]\nposition = [5, 60]\nturn = \"right\"\n");
         },
         "big.toml:164: chevrons 51: a level has at most 50 rows of chevrons"},
        {"a fence", [&](bool over) { return good + fence(over ? 501 : 500); },
         "big.toml:17: scenery 1: a fence is at most 500 m long"},
        {"the fences", [&](bool over) { return good + Times(over ? 11 : 10, fence(500)); },
         "big.toml:57: scenery 11: the fences of a level run at most 5000 m together"},
        {"route", [&](bool over) {
             std::string points;
             for (int i = 0; i < (over ? 501 : 500); ++i) points += "[0, " + std::to_string(i) + "],\n";
             return Replace(good, "route = [[0, 0], [0, 100]]", "route = [\n" + points + "]");
         },
         "big.toml:506: route point 501: a route has at most 500 points"},
        {"road points", [&](bool over) {
             std::string points;
             for (int i = 0; i < (over ? 501 : 500); ++i) points += "[0, 0, " + std::to_string(10 * i) + "],\n";
             return road + "points = [\n" + points + "]\n";
         },
         "big.toml:517: road point 501: a road has at most 500 points"},
        {"road length", [&](bool over) {
             // 8 km, 8 km and 4 km make the ceiling; one more of 8 km passes it.
             return road + "points = [\n[0, 0, -4000],\n[0, 0, 4000],\n[0, 0, -4000],\n" +
                    (over ? "[0, 0, 4000],\n" : "[0, 0, 0],\n") + "]\n";
         },
         "big.toml:20: road point 4: a road runs at most 20000 m along its points"},
        {"road gaps", [&](bool over) {
             std::string gaps;
             for (int i = 0; i < (over ? 51 : 50); ++i) gaps += "[" + std::to_string(10 * i + 1) + ", " + std::to_string(10 * i + 5) + "],\n";
             return road + "points = [[0, 0, 0], [0, 0, 2000]]\ngaps = [\n" + gaps + "]\n";
         },
         "big.toml:68: road gap 51: a road has at most 50 gaps"},
        {"scatter count", [&](bool over) {
             return good + "[scatter]\nseed = 1\ncount = " + (over ? "2001" : "2000") + "\nkinds = [\"rock\"]\n";
         },
         "big.toml:16: scatter: count must lie in 0 .. 2000"},
        {"scatter kinds", [&](bool over) {
             return good + "[scatter]\nseed = 1\ncount = 5\nkinds = [\n" + Times(over ? 17 : 16, "\"rock\",\n") + "]\n";
         },
         "big.toml:34: scatter: kinds lists at most 16 kinds"},
        {"hurdle kinds", [&](bool over) {
             return good + "[hurdles]\nposition = [0, 50]\nkinds = [\n" + Times(over ? 17 : 16, "\"log\",\n") + "]\n";
         },
         "big.toml:33: hurdles: kinds lists at most 16 obstacles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file at the ceiling is tried first. Its loading shows that the rest of the text is
        // good, so the refusal that follows can only come from what was added.
        LevelLoad at = ParseLevel(c.level(false), "big.toml");
        EXPECT_TRUE(at.level) << at.error;
        LevelLoad over = ParseLevel(c.level(true), "big.toml");
        EXPECT_FALSE(over.level);
        // The whole message is compared here, not just its beginning, so the limit and the unit
        // named in it are checked too.
        EXPECT_EQ(over.error, c.expect);
    }
}

TEST(LevelFile, AMissingFileSaysSo) {
    LevelLoad load = LoadLevelFile("/nonexistent/track-01.toml");
    EXPECT_FALSE(load.level);
    // Nothing was read, so the message has the path and the reason but no line number.
    EXPECT_EQ(load.error, "/nonexistent/track-01.toml: does not exist");
}

// Only a regular file of at most 4 MB is read: a FIFO is not waited on, a
// device not read forever, and each is refused with its file and reason.
TEST(LevelFile, WhatIsNoRegularFileOrTooBigIsRefusedWithItsReason) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("bt-level-files-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. mkfifo and create_symlink
    // both fail on a name that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One comment line of 73 bytes with its line break. Padding with comments makes a file big
    // while it stays a valid level, so its size alone decides whether it loads.
    const std::string pad = "\n# " + std::string(70, '.');
    // Writes a good level of exactly the given number of bytes and hands the path back, so that it
    // can be called inside the table of cases.
    auto sized = [&](const fs::path& p, std::size_t bytes) {
        std::string text = kGood;
        while (text.size() + pad.size() < bytes) text += pad;
        // The loop above stops while the text is still shorter than the target, so the subtraction
        // cannot wrap below zero. One byte goes to the line break and the rest to a last line of #
        // signs, which is again a comment.
        text += "\n" + std::string(bytes - text.size() - 1, '#');
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its size is checked on the next line. Binary mode keeps line breaks from
        // being translated, which would change the count.
        std::ofstream(p, std::ios::binary) << text;
        EXPECT_EQ(fs::file_size(p), bytes);
        return p;
    };
    // Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody
    // does here. A loader that opened the path before looking at its kind would hang this test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
    // This link leads to a device that never reaches an end. It also shows that the loader judges
    // what a link points to, not the link itself.
    fs::create_symlink("/dev/zero", dir / "zero.toml");
    // The link names itself, so following it never arrives at a file. Relative targets are looked
    // up from the folder the link is in, which holds for the next one as well; its target is not
    // created.
    fs::create_symlink("loop.toml", dir / "loop.toml");
    fs::create_symlink("gone.toml", dir / "broken.toml");
    fs::create_directories(dir / "folder.toml");
    const std::size_t kLimit = std::size_t{4} << 20;
    struct Case {
        fs::path path;
        const char* says;  // empty: it loads
    };
    // The limit is inclusive: 4 x 1024 x 1024 = 4194304 bytes load and one byte more is refused.
    // Both files are written while this table is being built, before the first case is tried.
    const Case cases[] = {
        {dir / "fifo.toml", "is a FIFO, not a regular file"},
        {dir / "zero.toml", "is a device, not a regular file"},
        {dir / "loop.toml", "is a loop of symbolic links"},
        {dir / "broken.toml", "is a link to a file that does not exist"},
        {dir / "folder.toml", "is a folder, not a file"},
        {sized(dir / "big.toml", kLimit + 1), "is over the limit of 4 MB"},
        {sized(dir / "full.toml", kLimit), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        LevelLoad load = LoadLevelFile(c.path);
        if (!*c.says) {
            EXPECT_TRUE(load.level) << load.error;
            continue;
        }
        EXPECT_FALSE(load.level);
        EXPECT_EQ(load.error, c.path.string() + ": " + c.says);
    }
    // Removes the links themselves and does not follow them, so /dev/zero is left alone.
    fs::remove_all(dir);
}

// The parser's whitespace table misreads most characters beyond ASCII (its
// undefined behaviour under UBSan), so where TOML allows only ASCII such a
// character is refused before it, with file and line; strings and comments
// keep any UTF-8.
TEST(LevelFile, CharactersBeyondAsciiOnlyInStringsAndComments) {
    const std::string fcbf = "\xEF\xB2\xBF";  // U+FCBF, one the parser's table misreads
    struct Case {
        std::string from, to;
        const char* expect;  // "bad.toml:LINE: reason"; empty: the level loads
    };
    const Case cases[] = {
        {"mode = 1", "mode = 1" + fcbf, "bad.toml:1: character U+FCBF outside a string or comment"},
        {"number = 4", "number = 4\nnumb\xC3\xA9r = 4", "bad.toml:3: character U+00E9 outside a string or comment"},
        {"number = 4", "number = 4 \xFF", "bad.toml:2: byte 0xFF outside a string or comment"},
        // The parser reads a bare value (a number, a date and a time after a space) to its end, quotes and all.
        {"mode = 1", "mode = 1'''" + fcbf + "'''", "bad.toml:1: character U+FCBF outside a string or comment"},
        {"number = 4", "number = 4\nday = 1979-05-27 '" + fcbf + "'", "bad.toml:3: character U+FCBF outside a string or comment"},
        {"\"A test\"", "\"\"\"A \\" + fcbf + " test\"\"\"", "bad.toml:3: character U+FCBF after a backslash in a multi-line string"},
        {"\"A test\"", "\"\"\"A \\\n  " + fcbf + " test\"\"\"", "bad.toml:4: character U+FCBF after a backslash in a multi-line string"},
        // The closing quotes take two more into the string; what follows is outside it.
        {"\"A test\"", "\"\"\"A\n\"test\"\"\"\"\" " + fcbf, "bad.toml:4: character U+FCBF outside a string or comment"},
        {"\"A test\"", "\"Caf\xC3\xA9 " + fcbf + "\"", ""},
        {"title = \"A test\"", "title='Caf\xC3\xA9'", ""},
        {"\"A test\"", "'" + fcbf + "' # " + fcbf, ""},
        {"\"A test\"", "\"\"\"A \\\n  test " + fcbf + "\n\"\"\"", ""},
        {"\"A test\"", "'''A\n" + fcbf + "''''", ""},
        {"mode = 1", "\xEF\xBB\xBFmode = 1", ""},  // a byte order mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        LevelLoad load = ParseLevel(Replace(kGood, c.from, c.to), "bad.toml");
        // An empty expectation means that the level must load. Otherwise the full message is
        // compared.
        if (*c.expect) {
            EXPECT_FALSE(load.level);
            EXPECT_EQ(load.error, c.expect);
        } else {
            EXPECT_TRUE(load.level) << load.error;
        }
    }
}

// Base of the tests that build levels into a world. There is no input system because nothing here
// is steered by a player.
struct LevelBuildTest : ::testing::Test {
    World world;
    PhysicsSystem physics;
    LevelBuildTest() { world.AddSystem(&physics); }
    // Members are destroyed in reverse order, physics before world. Emptying the world in the
    // destructor's body lets its objects go while the physics system they use still exists.
    ~LevelBuildTest() override { world.Clear(); }
};

// Every file under assets/levels/ loads, says where it belongs, and builds the
// parts the drive wires together.
TEST_F(LevelBuildTest, EveryShippedLevelLoadsAndBuilds) {
    int files = 0;
    for (const auto& root : AssetRoots()) {
        // An asset root need not have levels of its own, and directory_iterator throws on a folder
        // that does not exist.
        if (!std::filesystem::exists(root / "levels")) continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / "levels")) {
            if (entry.path().extension() != ".toml") continue;
            ++files;
            SCOPED_TRACE(entry.path().string());
            LevelLoad load = LoadLevelFile(entry.path());
            ASSERT_TRUE(load.level) << load.error;
            const LevelData& d = *load.level;
            // The file name must be the one that the mode and number inside it lead to. BuildLevel
            // below finds the level by those two numbers, so with a wrong name it would build
            // another file than the one just loaded.
            EXPECT_EQ(LevelFilePath(d.mode, d.number).filename(), entry.path().filename());
            std::optional<LevelParts> parts = BuildLevel(d.mode, d.number);
            ASSERT_TRUE(parts);
            // A level is built switched off. Whoever builds it has to activate the root, as the
            // fence test does in its scene.
            EXPECT_FALSE(parts->root->activeSelf());
            ASSERT_EQ(parts->checkpoints.size(), d.checkpoints.size());
            for (std::size_t i = 0; i < parts->checkpoints.size(); ++i) {
                EXPECT_EQ(parts->checkpoints[i]->tag(), "CheckPoint");
                // Only the first checkpoint starts active; the later ones are there but switched
                // off.
                EXPECT_EQ(parts->checkpoints[i]->activeSelf(), i == 0);
                EXPECT_TRUE(parts->checkpoints[i]->GetComponent<BoxCollider>()->isTrigger());
            }
            EXPECT_EQ(parts->onFinish->name(), "OnFinish");
            EXPECT_EQ(parts->finish->tag(), "Finish");
            // The finish can be neither touched nor seen at first: its collider and the sprite of
            // its line are both off until the drive arms it.
            EXPECT_FALSE(parts->finish->GetComponent<BoxCollider>()->enabled());
            // The argument true includes inactive objects. The whole level is still switched off
            // here, so the search has to take those in.
            auto* line = parts->finish->GetComponentInChildren<SpriteRenderer>(true);
            ASSERT_NE(line, nullptr);
            EXPECT_FALSE(line->enabled());
            for (GameObject* w : parts->water) EXPECT_EQ(w->tag(), "Water");
            if (d.mode == 3) {
                EXPECT_FALSE(parts->water.empty()) << "a road over the sea";
            }
            // The way has to lead to the finish: its last point may lie at most 8 m from it.
            EXPECT_LT(glm::distance(parts->route.back(), parts->finish->transform().position()), 8.0f);
            EXPECT_EQ(parts->vehicles.size(), d.vehicles.size());
            // Measured by scripts/level-times: every level has times to earn its stars by.
            EXPECT_GT(d.autopilotTime, 0.0f) << "no autopilot_time: run scripts/level-times";
            EXPECT_TRUE(parts->starTimes.has_value());
            // The drop point waits, switched off, for the level's first frame.
            EXPECT_EQ(parts->fallingPoint != nullptr, d.hurdles.has_value());
            if (parts->fallingPoint) {
                EXPECT_FALSE(parts->fallingPoint->activeSelf());
                auto* spawner = parts->fallingPoint->GetComponent<game::InstantiateRingHurdles>();
                ASSERT_NE(spawner, nullptr);
                EXPECT_EQ(spawner->FallingHurdles.size(), d.hurdles->kinds.size());
                auto* rings = parts->root->GetComponent<game::RingLevelConditions>();
                ASSERT_NE(rings, nullptr);
                // The rules component has to hold the very drop point that was built, since that
                // is the object it would switch on.
                EXPECT_EQ(rings->FallingPoint.get(), parts->fallingPoint);
                EXPECT_EQ(rings->IsFalling, d.hurdles->falling);
            }
            // Mode 3 levels run on a road and have no part that chooses between land and sea;
            // levels of modes 1 and 2 must have it, set as their file says.
            EXPECT_EQ(parts->terrainOrSea != nullptr, d.mode != 3);
            if (parts->terrainOrSea) {
                EXPECT_EQ(parts->terrainOrSea->IsOnTerrain, d.onTerrain);
                if (!d.onTerrain) {
                    EXPECT_FALSE(parts->water.empty()) << "a level at sea has its sea";
                }
            }
            world.Destroy(parts->root);
        }
    }
    // Without this count the test would pass when no levels folder is found at all.
    EXPECT_GE(files, 3);
}

TEST_F(LevelBuildTest, ALevelWithNoDataIsRefusedWithAnError) {
    // The count below takes in the error lines that the log holds, so it has to start from an
    // empty log.
    Log::ClearSink();
    // The number 11 and the mode 4 lie just outside the ranges 1 .. 10 and 1 .. 3 that a level
    // file accepts. Each call must return nothing and log exactly one error.
    EXPECT_FALSE(BuildLevel(1, 11));
    EXPECT_FALSE(BuildLevel(4, 1));
    int errors = 0;
    for (const auto& l : Log::Lines()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 2);
}

// A level's scatter plants the same scenery on every build of it, another
// seed other scenery, and none of it in the way; a fence runs its length in panels.
TEST_F(LevelBuildTest, ScatteredSceneryRepeatsForItsSeedAndKeepsClearOfTheWay) {
    struct Planted {
        std::vector<glm::vec3> feet;  // of every copy, world space
        int fencePanels = 0, bushes = 0, colliders = 0;
    };
    // Builds one level with the given seed, notes where its scenery stands and destroys it again.
    // If parsing or building fails it returns an empty result, which the check for 60 feet then
    // catches.
    auto build = [&](int seed) {
        std::string text = std::string(kGood) + "[scatter]\nseed = " + std::to_string(seed) +
                           "\ncount = 60\nwithin = 50\nclear = 12\nkinds = [\"conifer\", \"rock\", \"bush\"]\n"
                           "[[scenery]]\nkind = \"fence\"\nposition = [30, 10]\nto = [30, 40]\n";
        LevelLoad load = ParseLevel(text, "scatter.toml");
        EXPECT_TRUE(load.level) << load.error;
        Planted out;
        if (!load.level) return out;
        std::optional<LevelParts> parts = BuildLevel(*load.level);
        if (!parts) return out;
        for (auto* set : parts->root->GetComponentsInChildren<InstancedMeshRenderer>(true)) {
            bool fence = set->mesh->name == "Fence", bush = set->mesh->name == "Bush";
            for (const auto& copy : set->instances()) {
                // The panels come from the fence placed by hand and not from the scatter, so they
                // are counted apart and kept out of the positions compared between seeds.
                if (fence) {
                    ++out.fencePanels;
                    continue;
                }
                out.bushes += bush;
                // The fourth column of a copy's matrix is where its origin lies within the set,
                // with w = 1, so multiplying by the set's own matrix moves it into the world.
                out.feet.push_back(glm::vec3(set->transform().localToWorldMatrix() * copy.model[3]));
            }
        }
        for (auto* c : parts->root->GetComponentsInChildren<Collider>(true))
            out.colliders += c->gameObject().name().ends_with("Collider");
        world.Destroy(parts->root);
        return out;
    };
    Planted a = build(5), again = build(5), other = build(6);
    // Compares the positions exactly and in order, with no tolerance: the same seed must repeat
    // the same calculation step for step.
    EXPECT_EQ(a.feet, again.feet);
    EXPECT_NE(a.feet, other.feet);
    EXPECT_EQ(a.feet.size(), 60u);
    // The fence runs from z = 10 to z = 40, which is 30 m in ten panels of 3 m.
    EXPECT_EQ(a.fencePanels, 10);
    // Bushes are driven through; the fence is one wall.
    EXPECT_EQ(a.colliders, static_cast<int>(a.feet.size()) - a.bushes + 1);
    // The distance to the route has three cases: before its start it is measured to (0, 0), past
    // its end to (0, 100), and in between it is just |x|. A foot at (9, -12) is 15 m away, one at
    // (13, 50) is 13 m away.
    for (glm::vec3 p : a.feet) {
        // The route runs from (0, 0) to (0, 100), its one gate at (0, 40), 14 m wide.
        float toRoute = p.z < 0.0f ? glm::length(glm::vec2(p.x, p.z)) : p.z > 100.0f ? glm::length(glm::vec2(p.x, p.z - 100.0f)) : std::abs(p.x);
        EXPECT_GE(toRoute, 12.0f - 1e-3f) << p.x << "," << p.z;
        // The gate needs its half width on top of the clearance: 12 + 7 = 19 m from its middle.
        // This asks more than the route does, because the posts stand to the sides of the route.
        EXPECT_GE(glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 40)), 12.0f + 7.0f) << p.x << "," << p.z;
        EXPECT_NEAR(p.y, LandscapeHeight(p.x, p.z), 1e-3f);
    }
}

// A row of chevrons stands across the way a driver comes, each board on the
// ground, facing back along that way, its chevron pointing the turn's way;
// nothing of it is solid, and the scatter keeps clear of it.
TEST_F(LevelBuildTest, ChevronsStandAcrossTheWayFacingTheDriver) {
    struct Case {
        float heading;
        const char* turn;
        int boards;
    };
    // The headings cover straight along z, a right angle and a slanted, negative one; the numbers
    // of boards cover one, the fewest allowed, and more.
    const Case cases[] = {{0, "right", 3}, {90, "left", 5}, {-135, "right", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heading) + " " + c.turn);
        std::string text = std::string(kGood) + "[[chevrons]]\nposition = [20, 60]\nheading = " +
                           std::to_string(c.heading) + "\nturn = \"" + c.turn + "\"\nboards = " +
                           std::to_string(c.boards) + "\n[scatter]\nseed = 3\ncount = 200\nwithin = 60\nclear = 6\n"
                           "kinds = [\"rock\"]\n";
        LevelLoad load = ParseLevel(text, "chevrons.toml");
        ASSERT_TRUE(load.level) << load.error;
        std::optional<LevelParts> parts = BuildLevel(*load.level);
        ASSERT_TRUE(parts);
        Transform* row = parts->root->transform().Find("Chevrons1");
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->children().size(), static_cast<std::size_t>(c.boards));
        // Turns north, which is +z, about the vertical by the heading: 0 stays (0, 0, 1), 90
        // becomes (1, 0, 0) and -135 points back and to the left, about (-0.71, 0, -0.71).
        glm::vec3 way = glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
        glm::vec3 middle(0.0f);
        for (Transform* board : row->children()) {
            glm::vec3 at = board->position();
            middle += at / static_cast<float>(c.boards);
            EXPECT_NEAR(at.y, LandscapeHeight(at.x, at.z), 0.2f);
            // Its face is its -z: back along the way, towards the driver coming.
            EXPECT_GT(glm::dot(board->forward(), way), 0.999f);
            // Taking the board's own height away leaves only its offset on the ground. A dot
            // product of 0 with the way means that the board is neither ahead of the given
            // position nor behind it.
            EXPECT_NEAR(glm::dot(at - glm::vec3(20, at.y, 60), way), 0.0f, 1e-3f) << "across the way";
            auto* mesh = board->gameObject().GetComponent<MeshFilter>();
            ASSERT_NE(mesh, nullptr);
            // One side is made a std::string so that the texts are compared; two char pointers
            // would compare addresses.
            EXPECT_EQ(mesh->mesh()->name, c.turn == std::string("right") ? "ChevronRight" : "ChevronLeft");
            EXPECT_EQ(board->gameObject().GetComponentInChildren<Collider>(true), nullptr) << "drawn only";
        }
        // The mean of the boards is the position in the file, so a row grows evenly to both sides
        // of it however many boards it has.
        EXPECT_LT(glm::distance(glm::vec2(middle.x, middle.z), glm::vec2(20, 60)), 1e-3f);
        for (auto* set : parts->root->GetComponentsInChildren<InstancedMeshRenderer>(true))
            for (const auto& copy : set->instances()) {
                glm::vec3 p = glm::vec3(set->transform().localToWorldMatrix() * copy.model[3]);
                // The free space grows with the row: 5.2 m for one board, 7.6 m for three and 10 m
                // for five. The row stands 20 m from the route and the scatter keeps only 6 m from
                // that, so it is the row's own clearance that is tested.
                EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(20, 60)), 4.0f + 1.2f * c.boards)
                    << "scattered onto the row";
            }
        world.Destroy(parts->root);
    }
}

// A fence is a wall: no vehicle driven flat out into a run, head on or at a
// slant, gets through it, however hard it keeps pushing.
TEST_F(LevelBuildTest, AVehicleDrivenIntoAFenceIsStoppedByIt) {
    // The fence runs from (-25, 60) to (25, farZ), across the way north from the start.
    std::optional<LevelData> level;
    // The scene's builder below captures these variables by reference. They carry the level and
    // the vehicle's preset into it and the built car out of it, so the first two must be set
    // before the scene is loaded.
    int preset = 0;
    vehicle_physics::VehicleController* car = nullptr;
    world.AddScene("fence", [&] {
        Instantiate(TerrainTemplate());
        std::optional<LevelParts> parts = BuildLevel(*level);
        // A level that fails to build leaves car null, and the assertion after loading reports it.
        if (!parts) return;
        parts->root->SetActive(true);
        GameObject* go = vehicle_physics::BuildVehicle(vehicle_physics::PresetConfig(preset), "car", parts->start->position(),
                                                       parts->start->rotation(), vehicle_physics::BuildOptions{false, false, false});
        car = go->GetComponent<vehicle_physics::VehicleController>();
    });
    // The first fence lies square across the way. The second gains 25 m over its 50 m, a slant of
    // about 27 degrees, where a vehicle is pushed sideways as well as stopped.
    for (float farZ : {60.0f, 85.0f})
        for (preset = 0; preset < vehicle_physics::kPresetCount; ++preset) {
            SCOPED_TRACE("fence to z " + std::to_string(farZ) + ", car" + std::to_string(preset + 1));
            LevelLoad load = ParseLevel(std::string(kGood) + "[[scenery]]\nkind = \"fence\"\nposition = [-25, 60]\nto = [25, " +
                                            std::to_string(farZ) + "]\n",
                                        "fence.toml");
            ASSERT_TRUE(load.level) << load.error;
            level = load.level;
            // Loading replaces the vehicle of the round before, so the old pointer is dropped
            // first and cannot be taken for the new one.
            car = nullptr;
            world.LoadSceneNow(world.SceneIndex("fence"));
            ASSERT_NE(car, nullptr);
            // The test drives the car itself. The input is set once and not touched again, so the
            // vehicle pushes for the whole run, also after it has met the fence.
            car->inputSource = vehicle_physics::InputSource::External;
            car->input = vehicle_physics::DriverInput{0.0f, 1.0f, 0.0f, false};
            // Whether a step from a to b crossed the fence (x, z).
            const glm::vec2 f0{-25.0f, 60.0f}, f1{25.0f, farZ};
            // The cross product of a-to-b and a-to-p: its sign tells on which side of the line p
            // lies, and it is 0 on the line. For the straight fence a point at (0, 50) gives -500
            // and one at (0, 70) gives 500.
            auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
                glm::vec2 ab = b - a, ap = p - a;
                return ab.x * ap.y - ab.y * ap.x;
            };
            // Two stretches cross when the ends of each lie on different sides of the other. The
            // first half alone would also count a car that drives round the end of the fence,
            // because it passes the fence's line there too. A step that does not move gives a
            // positive product or 0, so it is no crossing.
            auto crossed = [&](glm::vec2 a, glm::vec2 b) {
                return side(f0, f1, a) * side(f0, f1, b) < 0.0f && side(a, b, f0) * side(a, b, f1) < 0.0f;
            };
            auto at = [&] {
                glm::vec3 p = car->body()->position();
                return glm::vec2(p.x, p.z);
            };
            bool through = false;
            float fastest = 0.0f, nearest = 1e9f;
            // 1000 steps of 0.02 s make 20 s of game time, enough to gather speed, reach the fence
            // and go on pushing.
            for (int step = 0; step < 20 * 50; ++step) {
                // The position is taken before the frame, so the whole path of the step is tested;
                // looking only at where the car ends up could miss a jump through the fence.
                glm::vec2 was = at();
                static_cast<ManualClock&>(world.clock()).Advance(0.02);
                world.Frame();
                through = through || crossed(was, at());
                fastest = std::max(fastest, car->speedKmh());
                // The two ends of the fence are passed as a route of two points, which gives the
                // distance to the fence itself and not to the endless line through it.
                nearest = std::min(nearest, DistanceToRoute({f0, f1}, at()));
            }
            // This means something only together with the two checks after it: a car that never
            // moved, or never came near the fence, would not get through it either.
            EXPECT_FALSE(through);
            EXPECT_GT(fastest, 40.0f) << "it met the fence at speed";
            EXPECT_LT(nearest, 4.0f) << "it met the fence";
            // Head on it stays pressed against it; at a slant it may slide along and off the end.
            if (farZ == 60.0f) {
                EXPECT_LT(car->speedKmh(), 5.0f);
                EXPECT_LT(DistanceToRoute({f0, f1}, at()), 4.0f);
            }
        }
}

// Each gate on the landscape is one draw, and however the ground slopes
// across it both its posts reach down into the ground: none stands in the air.
TEST_F(LevelBuildTest, EveryGateIsOneDrawWithBothPostsInTheGround) {
    int gates = 0;
    for (int mode = 1; mode <= 2; ++mode)
        for (int n = 1; n <= 10; ++n) {
            LevelLoad load = LoadLevelFile(LevelFilePath(mode, n));
            ASSERT_TRUE(load.level) << load.error;
            // Levels at sea have no landscape for posts to stand in.
            if (!load.level->onTerrain) continue;
            std::optional<LevelParts> parts = BuildLevel(*load.level);
            ASSERT_TRUE(parts);
            std::vector<std::pair<GameObject*, const LevelBox*>> drawn;
            // Built checkpoints keep the order of the file, so the same index pairs each gate with
            // the data it came from.
            for (std::size_t i = 0; i < parts->checkpoints.size(); ++i)
                drawn.push_back({parts->checkpoints[i], &load.level->checkpoints[i]});
            drawn.push_back({parts->finish, &load.level->finish});
            for (auto [gate, box] : drawn) {
                SCOPED_TRACE(std::to_string(mode) + ":" + std::to_string(n) + " " + gate->name());
                auto renderers = gate->GetComponentsInChildren<MeshRenderer>(true);
                ASSERT_EQ(renderers.size(), 1u);
                // A gate that the file sets at its own height still has to be a single draw, but
                // its posts need not reach the ground.
                if (!box->onGround) continue;
                ++gates;
                const Transform& t = renderers[0]->transform();
                const Mesh& mesh = *renderers[0]->gameObject().GetComponent<MeshFilter>()->sharedMesh();
                float lowest = 1e9f;
                // Finds the lowest height in the mesh's own space. The vertices within 1 mm of it
                // are the undersides of the posts, and each is then held against the ground right
                // where it stands, so a slope cannot hide a post that hangs in the air on one
                // side.
                for (glm::vec3 v : mesh.vertices()) lowest = std::min(lowest, v.y);
                int feet = 0;
                for (glm::vec3 v : mesh.vertices()) {
                    if (v.y > lowest + 1e-3f) continue;
                    glm::vec3 p = t.TransformPoint(v);
                    EXPECT_LT(p.y, LandscapeHeight(p.x, p.z)) << p.x << "," << p.z;
                    ++feet;
                }
                EXPECT_GE(feet, 2);  // one post's foot at each side
            }
            world.Destroy(parts->root);
        }
    // Guards against a run in which each gate was skipped and nothing was measured.
    EXPECT_GT(gates, 0);
}

// A road stands on piers down into the sea, never where its deck has a gap,
// and no pier stands above the deck it carries.
TEST_F(LevelBuildTest, RoadsStandOnPiersIntoTheSeaButNotAtTheirGaps) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        LevelLoad load = LoadLevelFile(LevelFilePath(3, n));
        ASSERT_TRUE(load.level) << load.error;
        std::optional<LevelParts> parts = BuildLevel(*load.level);
        ASSERT_TRUE(parts);
        Transform* piers = parts->root->transform().Find("Piers");
        ASSERT_NE(piers, nullptr);
        auto sets = piers->gameObject().GetComponentsInChildren<InstancedMeshRenderer>(true);
        ASSERT_EQ(sets.size(), 2u);
        // The first of the two sets is read as the columns, so the order in which the builder
        // creates them matters to this test.
        EXPECT_GT(sets[0]->count(), 3);
        auto samples = SampleRoad(*load.level->road);
        for (const auto& column : sets[0]->instances()) {
            glm::vec3 top(column.model[3]);
            // A column's mesh has its top at the origin and reaches down to y = -1. Its matrix
            // stretches that to the real length, so the transformed point (0, -1, 0) is the foot.
            glm::vec3 foot = glm::vec3(column.model * glm::vec4(0, -1, 0, 1));
            EXPECT_LT(foot.y, load.level->water.front().position.y);  // in the sea
            // Under the deck nearest it, and away from every gap.
            const RoadSample* nearest = &samples.front();
            for (const RoadSample& s : samples)
                if (glm::distance(glm::vec2(s.centre.x, s.centre.z), glm::vec2(top.x, top.z)) <
                    glm::distance(glm::vec2(nearest->centre.x, nearest->centre.z), glm::vec2(top.x, top.z)))
                    nearest = &s;
            // The nearest sample was chosen by x and z alone, so the deck's height does not sway
            // the choice. The top must lie at least 0.8 m below the centre of the deck there.
            EXPECT_LT(top.y, nearest->centre.y - 0.8f);
            // A gap is a pair of distances along the road, from and to, and 2 m are added at both
            // ends: for a gap from 100 to 110 no pier may belong to a sample between 98 and 112.
            for (glm::vec2 g : load.level->road->gaps) EXPECT_FALSE(nearest->along > g.x - 2.0f && nearest->along < g.y + 2.0f);
        }
        world.Destroy(parts->root);
    }
}

TEST_F(LevelBuildTest, TheLandscapeIsTaggedTexturedAndHasItsWater) {
    GameObject* t = Instantiate(TerrainTemplate());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Terrain");
    EXPECT_EQ(t->tag(), "Terrain");
    // Rays that look for the road, such as those of the drive camera test, are limited to this
    // layer and would miss a landscape on another one.
    EXPECT_EQ(t->layer(), LayerMask::NameToLayer("Ground"));
    auto* ground = t->GetComponent<TerrainCollider>();
    ASSERT_NE(ground, nullptr);
    // The height the level builder stands things on is the collider's own.
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(60.3f, -190.7f), kFell, glm::vec2(255.5f, 215.2f)})
        EXPECT_NEAR(ground->SampleHeight({p.x, 100.0f, p.y}), LandscapeHeight(p.x, p.y), 0.02f) << p.x << "," << p.y;
    auto water = world.FindGameObjectsWithTag("Water");
    ASSERT_FALSE(water.empty());
    // The water is a trigger, so it reports what enters it and does not hold a vehicle up.
    for (GameObject* w : water) EXPECT_TRUE(w->GetComponent<BoxCollider>()->isTrigger());
    // A second copy is a whole second landscape.
    GameObject* again = Instantiate(TerrainTemplate());
    EXPECT_NE(again, t);
    // The water belongs to the template and is copied with it, so two landscapes have twice as
    // many volumes.
    EXPECT_EQ(world.FindGameObjectsWithTag("Water").size(), 2 * water.size());
}

}  // namespace
