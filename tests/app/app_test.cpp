#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/autodrive.hpp"
#include "app/engine_host.hpp"
#include "app/options.hpp"
#include "app/runner/runner_commands.hpp"
#include "app/runner/scenario_runner.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_source.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "scenes/build_list.hpp"
#include "tests/net/server/https_test_server.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

// A fresh folder for one run's store, log and files, removed at the end.
struct RunDir {
    bt_test::TempDir dir{"bt-app"};
    fs::path operator/(const std::string& name) const { return dir.path() / name; }
    // The app's own flags for a store and a log in this folder, then `args`.
    std::vector<std::string> With(std::vector<std::string> args) const {
        std::vector<std::string> all = {"--store", (*this / "p.sqlite").string(), "--log", (*this / "log.txt").string()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
};

Result RunArgs(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    engine::Log::SetEchoToStderr(false);
    int status = app::RunApp(args, out, err);
    engine::Log::SetEchoToStderr(true);
    return {status, out.str(), err.str()};
}

// Runs the real program entry with a fresh store and the given script text.
Result RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    RunDir dir;
    std::ofstream(dir / "s.txt") << script;
    std::vector<std::string> args = {"--headless", "--script", (dir / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunArgs(dir.With(args));
}

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// As in the render tests: the GL driver and SDL's D-Bus connection keep a few
// allocations until exit, so the leak checker is off in a process that opened
// a window (ctest runs each test in a process of its own).
bool openedWindow = false;

}  // namespace

extern "C" __attribute__((used, visibility("default"))) int __lsan_is_turned_off() { return openedWindow ? 1 : 0; }

namespace {

TEST(App, BootScenarioPassesAndAWrongSceneFailsWithItsLine) {
    const std::string boot = "advance 1.9\nexpect exists Loading\nadvance 0.2\n";
    Result ok = RunScript(boot + "expect scene MainScene\n");
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("scenario passed"), std::string::npos);

    Result bad = RunScript(boot + "expect scene PlayScene\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("FAIL line 4: expect scene PlayScene: expected scene PlayScene, saw scene MainScene"),
              std::string::npos)
        << bad.out;
}

TEST(App, ScriptErrorsNameTheLineAndWhatWasExpected) {
    struct Case {
        std::string script, fragment;
    };
    for (const Case& c : std::vector<Case>{
             {"frobnicate\n", "FAIL line 1: frobnicate: expected a known command, saw 'frobnicate'"},
             {"# comment\n\nadvance soon\n", "FAIL line 3: advance soon: expected advance SECONDS"},
             {"expect active NoSuchThing\n", "expected one object at NoSuchThing, saw none"},
             {"pref set Car int 3\nexpect pref Car == 4\n", "expected Car == 4, saw 3"},
             {"pref set Sound text Off\nexpect pref Sound == \"On\"\n", "expected Sound == \"On\", saw \"Off\""},
             {"expect pref Mode == 1\n", "saw missing"},
             {"until scene PlayScene within 0.5\n", "expected scene PlayScene within 0.5 s, saw scene Boot"},
             {"expect log \"never\" count 1\n", "expected 1 lines \"never\", saw 0"},
             {"expect timescale == 0.3\n", "expected timescale 0.3, saw 1"},
             {"expect text \"unterminated\n", "expected a well-formed line, saw unterminated quote"},
             // Taps go only where a finger could: not on hidden panels, not on locked buttons.
             {"until scene MainScene within 2.5\nadvance 2.2\nclick LevelTracksPanel/Level1\n",
              "FAIL line 3: click LevelTracksPanel/Level1: expected LevelTracksPanel/Level1 to tap, saw it is inactive"},
             {"until scene MainScene within 2.5\nadvance 2.2\nclick PlayClick\nclick PlayButton\nclick OnModeSelection1\n"
              "click LevelTracksPanel/Level2\n",
              "expected LevelTracksPanel/Level2 to tap, saw it is not interactable"},
             {"until scene MainScene within 2.5\nframes 1\nclick PlayClick\n", "saw it is covered by Canvas/Loading"},
             // The settings panel (and its shade beside it) keeps taps off the menu while it is in.
             {"until scene MainScene within 2.5\nadvance 2.2\nclick OnSettingClick\nadvance 0.5\nclick PlayClick\n",
              "saw it is covered by Canvas/SettingPanel"},
             {"key tap NoSuchKey\n", "expected a key name"},
         }) {
        Result r = RunScript(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.script << " gave: " << r.out;
    }
}

TEST(App, PrefsWrittenByAScriptAreStoredAndQuitEndsTheRun) {
    Result r = RunScript(
        "pref set LevelCompleted int 7\npref set Sound text \"Off\"\nexpect pref LevelCompleted == 7\n"
        "expect pref Sound == \"Off\"\nexpect pref Car missing\nload PlayScene\nexpect scene PlayScene\n"
        "quit\nexpect scene Nowhere\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(App, UntilWaitsForTheBootToFinish) {
    Result r = RunScript("until scene MainScene within 2.5\nexpect timescale == 1\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

// The flag's level outlasts the menu applying its stored setting; the next
// run without it is back to the menu's (a fresh store: level 0).
TEST(App, QualityFlagHoldsForTheRunOnly) {
    const std::string toMenu = "until scene MainScene within 2.5\nadvance 0.5\n";
    Result fixed = RunScript(toMenu + "expect quality == 5\n", {"--quality", "5"});
    EXPECT_EQ(fixed.status, 0) << fixed.out;
    Result menu = RunScript(toMenu + "expect quality == 0\n");
    EXPECT_EQ(menu.status, 0) << menu.out;
}

// Every refused flag: one line naming the flag, status 2, nothing started.
TEST(App, BadFlagsExitTwoWithAClearLine) {
    RunDir dir;
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.dir.path().string();
    struct Case {
        std::vector<std::string> args;
        std::string flag;  // the error line names it
    };
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "--bogus"},
             {{"--frame-time", "-1"}, "--frame-time"},
             {{"--frame-time", "1e-300"}, "--frame-time"},
             {{"--seed"}, "--seed"},
             {{"--seed", "-1"}, "--seed"},
             {{"--headless", "--scene", "Nowhere"}, "Nowhere"},
             // Scene numbers that wrap to 0 and 1 in 32 bits.
             {{"--headless", "--scene", "4294967296"}, "4294967296"},
             {{"--headless", "--scene", "4294967297"}, "4294967297"},
             {{"--headless", "--scene", "-1"}, "-1"},
             {{"--fps", "nan"}, "--fps"},
             {{"--fps", "inf"}, "--fps"},
             {{"--idle-fps", "nan"}, "--idle-fps"},
             {{"--idle-fps", "-1"}, "--idle-fps"},
             {{"--frames", "-1"}, "--frames"},
             {{"--frames", "10000001"}, "--frames"},
             {{"--car", "4294967297"}, "--car"},
             {{"--headless", "--level", "4:1"}, "--level"},
             {{"--headless", "--level", "1:11"}, "--level"},
             {{"--headless", "--level", "1"}, "--level"},
             {{"--headless", "--level", "1:1", "--weather", "fog"}, "--weather"},
             {{"--headless", "--weather", "rain"}, "--weather"},
             {{"--headless", "--autodrive"}, "--autodrive"},
             {{"--headless", "--level", "1:1", "--scene", "sandbox"}, "--scene"},
             {{"--quality", "6"}, "--quality"},
             {{"--quality", "-1"}, "--quality"},
             {{"--quality", "2.5"}, "--quality"},
             {{"--window", "4294967360x720"}, "--window"},
             {{"--headless", "--cp-server", "https://127.0.0.1:99999"}, "--cp-server"},
             {{"--headless", "--cp-server", "https://127.0.0.1:0"}, "--cp-server"},
             {{"--headless", "--cp-server", "https://127.0.0.1:"}, "--cp-server"},
             {{"--frames", "0", "--screenshot", (dir / "f.png").string()}, "--screenshot"},
             // Files read at start-up: a folder reads as an empty script, a FIFO waits for ever.
             {{"--headless", "--script", folder}, "--script"},
             {{"--headless", "--script", fifo}, "--script"},
             {{"--headless", "--script", (dir / "none.txt").string()}, "--script"},
             {{"--headless", "--ca-file", fifo}, "--ca-file"},
             {{"--headless", "--ca-file", folder}, "--ca-file"},
             {{"--headless", "--log", fifo}, "--log"},
             {{"--headless", "--log", folder}, "--log"},
         }) {
        SCOPED_TRACE(c.args.back());
        Result r = RunArgs(dir.With(c.args));
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("brambleton: ", 0), 0u) << r.err;
        EXPECT_NE(first.find(c.flag), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "f.png"));
    Result version = RunArgs({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("brambleton ", 0), 0u);
}

// Numbers in scripts are read once, by range: nothing wraps, nothing runs
// for days, nothing passes by running no frames at all.
TEST(App, NumbersOutOfRangeFailTheLineAndSayTheRange) {
    const std::string day = "seconds from 0 to 86400 (one simulated day), saw ";
    struct Case {
        std::string line;
        std::string fragment;
        std::vector<std::string> extra = {};
    };
    for (const Case& c : std::vector<Case>{
             {"advance 1.6e17", "expected advance SECONDS with SECONDS " + day + "'1.6e17'"},
             {"advance 1e9", "expected advance SECONDS with SECONDS " + day + "'1e9'"},
             {"advance -1", "expected advance SECONDS with SECONDS " + day + "'-1'"},
             {"advance nan", "with SECONDS " + day + "'nan'"},
             {"until scene Nowhere within 1e18", "expected until CONDITION within SECONDS with SECONDS " + day},
             {"advance 1", "expected at most 10000000 frames in one command, saw 1 s at 1e-300 s a frame",
              {"--frame-time", "1e-300"}},
             {"advance 1001", "expected at most 10000000 frames in one command, saw 1001 s at 0.0001 s a frame",
              {"--frame-time", "0.0001"}},
             {"until scene Nowhere within 1001", "expected at most 10000000 frames", {"--frame-time", "0.0001"}},
             {"frames 10000001", "expected frames N with N a whole number from 0 to 10000000"},
             {"frames 1.5", "with N a whole number"},
             {"load 4294967296", "expected load SCENE with SCENE a scene name or index, saw '4294967296'"},
             {"load -1", "with SCENE a scene name or index"},
             {"pref set \"\" int 1", "expected pref set KEY int|text VALUE with KEY not empty"},
             {"pref set K int 4294967296", "with VALUE a whole number from -2147483648 to 2147483647"},
             {"expect pref \"\" missing", "with KEY not empty"},
             {"expect pref K == 4294967296", "with VALUE a whole number or a quoted text"},
             {"expect timescale == nan", "with X a number from 0 to 100"},
             {"expect log \"x\" count 99999999999999999999", "with N a whole number from 0"},
             {"expect banner 4294967296 shown", "with N a whole number from 0 to 2147483647"},
             {"ads latency inf", "with SECONDS " + day},
             {"ads fail-loads rewarded 4294967296", "with N a whole number from 0 to 2147483647"},
             {"drive nan 0", "with THROTTLE a number from -1 to 1"},
             {"drive 0 0 2", "with BRAKE a number from 0 to 1"},
             {"expect speed car1 > 1e300", "with X a number from 0 to 10000"},
         }) {
        // The --frame-time cases are refused as flags before any script runs.
        Result r = RunScript(c.line + "\n", c.extra);
        if (!c.extra.empty() && c.extra[1] == "1e-300") {
            EXPECT_EQ(r.status, 2) << c.line << ": " << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.line << ": " << r.out;
        EXPECT_EQ(r.out.rfind("FAIL line 1: " + c.line + ": expected ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.line << " gave: " << r.out;
    }
    // The ceilings themselves are allowed.
    Result ok = RunScript("advance 0\nframes 0\nuntil scene MainScene within 86400\nads latency 86400\n");
    EXPECT_EQ(ok.status, 0) << ok.out;
}

// A failing line is shown short and printable, however long or binary it is.
TEST(App, AFailingLineIsEchoedShortAndPrintable) {
    struct Case {
        std::string line;
        std::string shown;  // how the report starts showing it
    };
    for (const Case& c : std::vector<Case>{
             {"frobnicate " + std::string(10 << 20, 'x'), "FAIL line 1: frobnicate xxx"},
             {"advance " + std::string(10 << 20, '7'), "FAIL line 1: advance 777"},
             {std::string("frobnicate \x01\x1b[2J\xff\tend"), "FAIL line 1: frobnicate \\x01\\x1b[2J\\xff\\tend: "},
             {std::string("advance \x01\x02"), "FAIL line 1: advance \\x01\\x02: "},
         }) {
        Result r = RunScript(c.line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.rfind(c.shown, 0), 0u) << r.out.substr(0, 300);
        EXPECT_LT(r.out.size(), 2500u);
        EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(), [](char ch) { return ch == '\n' || (ch >= 0x20 && ch < 0x7F); }))
            << r.out.substr(0, 300);
    }
    Result cut = RunScript("frobnicate " + std::string(1000, 'x') + "\n");
    EXPECT_NE(cut.out.find("FAIL line 1: frobnicate " + std::string(189, 'x') + "... (811 more bytes): "),
              std::string::npos)
        << cut.out;
}

// A screenshot that is not written fails the run: a path that cannot be
// written, a full disk, or a script's screenshot command.
TEST(App, AScreenshotNotWrittenIsAnError) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    openedWindow = true;
    RunDir dir;
    const std::string good = (dir / "shot.png").string();
    std::ofstream(dir / "s.txt") << "frames 1\nscreenshot /dev/full\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string where;  // "out" or "err" holds the fragment
        std::string fragment;
    };
    for (const Case& c : std::vector<Case>{
             {{"--screenshot", good}, 0, "", ""},
             {{"--screenshot", (dir / "no-such-folder/shot.png").string()}, 1, "err", "was not written"},
             {{"--screenshot", "/dev/full"}, 1, "err", "screenshot '/dev/full' was not written"},
             {{"--script", (dir / "s.txt").string()}, 1, "out",
              "FAIL line 2: screenshot /dev/full: expected a screenshot written to /dev/full"},
         }) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"--frames", "2", "--fps", "0", "--window", "160x120"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunArgs(dir.With(args));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (!c.fragment.empty()) {
            EXPECT_NE((c.where == "out" ? r.out : r.err).find(c.fragment), std::string::npos) << r.out << r.err;
        }
    }
    std::error_code ec;
    EXPECT_GT(fs::file_size(good, ec), 100u) << "the good screenshot was written";
}

// The window opens where and as large as it was closed; --window sets the
// size for a run, and a place on no display is not used.
TEST(App, TheWindowOpensWhereItWasClosed) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    openedWindow = true;
    RunDir dir;
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--frames", "2", "--fps", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunArgs(dir.With(args));
    };
    auto stored = [&](const char* key) { return engine::Store::Open(dir / "p.sqlite")->GetInt(key, -1); };
    auto place = [&](int x, int y) {
        auto store = engine::Store::Open(dir / "p.sqlite");
        store->SetInt(app::EngineHost::kWindowX, x);
        store->SetInt(app::EngineHost::kWindowY, y);
    };
    auto lastWindowLine = [&] {
        std::ifstream log(dir / "log.txt");
        std::string line, last;
        while (std::getline(log, line))
            if (line.find("window: ") != std::string::npos) last = line;
        return last;
    };

    ASSERT_EQ(run({"--window", "320x200"}).status, 0);
    EXPECT_EQ(stored(app::EngineHost::kWindowWidth), 320);
    EXPECT_EQ(stored(app::EngineHost::kWindowHeight), 200);
    place(37, 41);
    ASSERT_EQ(run({}).status, 0);
    EXPECT_NE(lastWindowLine().find("320x200 pixels at 37,41"), std::string::npos) << lastWindowLine();
    EXPECT_EQ(stored(app::EngineHost::kWindowX), 37);
    ASSERT_EQ(run({"--window", "400x300"}).status, 0);
    EXPECT_NE(lastWindowLine().find("400x300 pixels at 37,41"), std::string::npos) << lastWindowLine();
    place(-5000, -5000);
    ASSERT_EQ(run({}).status, 0);
    EXPECT_EQ(lastWindowLine().find("at -5000"), std::string::npos) << lastWindowLine();
    EXPECT_NE(lastWindowLine().find("400x300 pixels"), std::string::npos) << lastWindowLine();
}

// --level stores what the menus would have and opens the drive after the boot,
// with the weather of --weather; a restart keeps both.
TEST(App, LevelWeatherAndCarFlagsStartTheDrive) {
    Result r = RunScript(
        "expect scene PlayScene\n"
        "expect exists AdsManager\n"
        "expect exists SoundManager\n"
        "expect pref Mode == 2\n"
        "expect pref LevelStunt == 1\n"
        "expect pref Car == 5\n"
        "frames 2\n"
        "expect active car5\n"
        "expect inactive car1\n"
        "expect flag WhichWeather == 1\n"
        "expect active RAIN\n"
        "ads nofill\n"
        "advance 5\n"
        "click Pause\n"
        "until active PausePanel within 3.5\n"
        "click PausePanel/Restart\n"
        "frames 2\n"
        "expect scene PlayScene\n"
        "expect flag WhichWeather == 1\n"
        "expect active RAIN\n"
        "expect active car5\n"
        "expect pref LevelStunt == 1\n",
        {"--level", "2:1", "--weather", "rain", "--car", "5"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The autopilot finishes level 1 of every mode with every vehicle inside
// 200 s of game time, and the headless run ends on its own with the line.
TEST(App, TheAutopilotFinishesLevelOneOfEachModeWithEachVehicle) {
    for (int mode = 1; mode <= 3; ++mode)
        for (int car = 1; car <= 5; ++car) {
            std::string drive = std::to_string(mode) + ":1";
            SCOPED_TRACE(drive + " car " + std::to_string(car));
            RunDir dir;
            Result r = RunArgs(dir.With({"--headless", "--seed", "1", "--level", drive, "--car", std::to_string(car),
                                         "--autodrive"}));
            std::string head = "complete " + drive + " car " + std::to_string(car) + " in ";
            ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out << r.err;
            EXPECT_EQ(r.status, 0);
            double seconds = std::stod(r.out.substr(head.size()));
            EXPECT_LT(seconds, 200.0);
            EXPECT_EQ(r.out.substr(r.out.size() - 3), " s\n");
        }
}

// A first start straight into a drive gets the vehicle a fresh menu would pick.
TEST(App, ADriveOnAFreshSaveHasTheFirstVehicle) {
    Result r = RunScript("frames 2\nexpect scene PlayScene\nexpect pref Car == 1\nexpect active car1\n", {"--level", "1:1"});
    EXPECT_EQ(r.status, 0) << r.out;
}

// A stored "Car" out of 1 .. 5, or a text, drives vehicle 1 rather than none,
// the result line names the vehicle driven, and the store keeps its value.
TEST(App, AStoredCarOutOfRangeDrivesTheFirstVehicle) {
    struct Case {
        std::function<void(engine::Store&)> put;
        std::string dumped;  // the store's line for "Car" after the drive
    };
    auto number = [](int v) { return [v](engine::Store& s) { s.SetInt("Car", v); }; };
    const Case cases[] = {{number(0), "Car = 0"},
                          {number(6), "Car = 6"},
                          {number(999), "Car = 999"},
                          {number(-1), "Car = -1"},
                          {[](engine::Store& s) { s.SetString("Car", "Jeep"); }, "Car = \"Jeep\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dumped);
        RunDir dir;
        c.put(*engine::Store::Open(dir / "p.sqlite"));
        Result r = RunArgs(dir.With({"--headless", "--level", "1:1", "--autodrive"}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("complete 1:1 car 1 in ", 0), 0u) << r.out;
        EXPECT_NE(engine::Store::Open(dir / "p.sqlite")->Dump().find(c.dumped + "\n"), std::string::npos);
    }
}

// The failed line says how the drive ended: a vehicle left standing (the
// autopilot never switched on) runs out of time.
TEST(App, ADriveLeftStandingFailsOnTime) {
    auto store = engine::Store::InMemory();
    app::Options o;
    o.headless = true;
    o.frameTime = 0.05;
    o.level = app::Options::Drive{1, 1};
    std::string error;
    app::EngineHost host(o, error, store.get());
    ASSERT_TRUE(host.ok()) << error;
    scenes::RegisterAll(host.world());
    app::StoreDriveChoice(host.world(), o);
    app::OpenDrive(host.world());
    app::AutoDrive drive(o);
    std::ostringstream out;
    std::optional<int> status;
    for (int n = 0; n < 6000 && !status; ++n) {
        host.RunFrame();
        status = drive.Result(host.world(), out);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str().rfind("failed 1:1 car 1 at 259.", 0), 0u) << out.str();
    EXPECT_NE(out.str().find(" s (time)\n"), std::string::npos) << out.str();
    host.world().Clear();
}

std::string ReadmeText() {
    std::ifstream file(std::string(BT_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The README's tables are the runner's table: every form registered is
// documented as it is matched, and nothing else is.
TEST(App, TheReadmeListsExactlyTheRegisteredCommandsAndConditions) {
    const std::string readme = ReadmeText();
    // The forms in the first column of the table after `heading`, `\|` read as `|`.
    auto tableAfter = [&](const std::string& heading) {
        std::vector<std::string> forms;
        std::istringstream lines(readme.substr(readme.find(heading)));
        std::string line;
        std::getline(lines, line);
        bool inTable = false;
        while (std::getline(lines, line)) {
            if (line.rfind("|", 0) != 0) {
                if (inTable) break;
                continue;
            }
            inTable = true;
            if (line.rfind("| `", 0) != 0) continue;  // the header and its rule
            std::string cell = line.substr(3, line.find("` |") - 3);
            for (std::size_t at; (at = cell.find("\\|")) != std::string::npos;) cell.erase(at, 1);
            forms.push_back(cell);
        }
        std::sort(forms.begin(), forms.end());
        return forms;
    };

    app::Options o;
    o.headless = true;
    std::string error;
    app::EngineHost host(o, error);
    ASSERT_TRUE(host.ok()) << error;
    app::ScenarioRunner runner(host.world(), o.frameTime, [&] { host.RunFrame(); });
    app::AddAllCommands(runner, host);
    std::vector<std::string> commands, conditions;
    for (const app::ScriptEntry& e : runner.Entries())
        (e.kind == app::EntryKind::Command ? commands : conditions).push_back(e.form);
    std::sort(commands.begin(), commands.end());
    std::sort(conditions.begin(), conditions.end());
    EXPECT_EQ(tableAfter("\nCommands:\n"), commands);
    EXPECT_EQ(tableAfter("\nConditions:\n"), conditions);

    // And the command line's block is the --help text.
    std::string usage = app::UsageText();
    EXPECT_NE(readme.find("```\n" + usage.substr(usage.find("brambleton [flags]")) + "```\n"), std::string::npos)
        << "README's command line differs from:\n" << usage;
}

// The values the README gives a slot are the runner's: each is taken by
// every form with that slot, and a form that refuses a word names the same
// list. A list is a sentence such as "FORMAT is `a`, `b` or `c`." (for every
// form with FORMAT), or two or more `quoted` words in parentheses in a table
// row whose form has one value slot ("a gamepad button (`A`, `B`, ...)").
TEST(App, EveryValueTheReadmeGivesASlotIsTakenByTheFormsWithIt) {
    std::string scripts = ReadmeText();
    scripts = scripts.substr(scripts.find("\n## Scenario scripts\n"));
    scripts = scripts.substr(0, scripts.find("\n## ", 1));
    auto quotedWords = [](const std::string& text) {
        static const std::regex quoted("`([^`]+)`");
        std::vector<std::string> words;
        for (std::sregex_iterator q(text.begin(), text.end(), quoted), end; q != end; ++q) words.push_back((*q)[1]);
        return words;
    };
    // The value slots of a form, in order: its upper-case words, quotes and brackets aside.
    auto slotsOf = [](const std::string& form) {
        std::vector<std::string> slots;
        std::istringstream words(form.substr(form.find(' ') + 1));
        for (std::string w; words >> w;) {
            std::erase_if(w, [](char c) { return c == '[' || c == ']' || c == '"'; });
            if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
                slots.push_back(w);
        }
        return slots;
    };

    struct ValueList {
        std::string slot;
        std::vector<std::string> values;
        std::string form;  // empty: every form with the slot
    };
    std::vector<ValueList> lists;
    static const std::regex sentence(R"(([A-Z]+) is ((?:`[^`]+`(?:, | or ))+`[^`]+`)\.)");
    for (std::sregex_iterator m(scripts.begin(), scripts.end(), sentence), end; m != end; ++m)
        lists.push_back({(*m)[1], quotedWords((*m)[2]), ""});
    std::istringstream rows(scripts);
    for (std::string row; std::getline(rows, row);) {
        if (row.rfind("| `", 0) != 0) continue;
        std::size_t cellEnd = row.find("` |");
        std::string form = row.substr(3, cellEnd - 3);
        for (std::size_t at; (at = form.find("\\|")) != std::string::npos;) form.erase(at, 1);
        std::vector<std::string> slots = slotsOf(form);
        if (slots.size() != 1) continue;
        std::string inParentheses;
        int depth = 0;
        for (char c : row.substr(cellEnd + 3)) {
            if (c == ')') --depth;
            if (depth > 0) inParentheses += c;
            if (c == '(') ++depth, inParentheses += ' ';
        }
        if (std::vector<std::string> values = quotedWords(inParentheses); values.size() >= 2)
            lists.push_back({slots.front(), values, form});
    }
    ASSERT_FALSE(lists.empty());

    app::Options o;
    o.headless = true;
    std::string error;
    app::EngineHost host(o, error);
    ASSERT_TRUE(host.ok()) << error;
    app::ScenarioRunner runner(host.world(), o.frameTime, [&] { host.RunFrame(); });
    app::AddAllCommands(runner, host);
    // The form written out with `value` in `slot`: choices as their first
    // word, the bracketed part left out, other slots a value they take.
    auto line = [](const std::string& form, const std::string& slot, const std::string& value) {
        static const std::map<std::string, std::string> filler = {
            {"N", "0"}, {"SECONDS", "0"}, {"X", "0"}, {"Y", "0"}, {"VALUE", "0"}, {"CONDITION", "scene Nowhere"}};
        std::istringstream words(form);
        std::string out, w;
        bool inGroup = false;
        while (words >> w) {
            bool opens = w.front() == '[', closes = w.back() == ']';
            if (opens || inGroup) {
                inGroup = !closes;
                continue;
            }
            bool quoted = w.front() == '"';
            std::string bare = quoted ? w.substr(1, w.size() - 2) : w;
            if (!out.empty() && bare == slot) {
                w = quoted ? app::Quote(value) : value;
            } else if (!out.empty() && std::all_of(bare.begin(), bare.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
                auto f = filler.find(bare);
                w = f != filler.end() ? f->second : quoted ? "\"x\"" : "x";
            } else if (std::size_t bar = w.find('|'); bar != std::string::npos) {
                w = w.substr(0, bar);
            }
            out += (out.empty() ? "" : " ") + w;
        }
        return out;
    };
    for (const ValueList& list : lists)
        for (const app::ScriptEntry& e : runner.Entries()) {
            std::vector<std::string> slots = slotsOf(e.form);
            if (std::find(slots.begin(), slots.end(), list.slot) == slots.end()) continue;
            if (!list.form.empty() && list.form != e.form) continue;
            const bool command = e.kind == app::EntryKind::Command;
            const std::string refused = e.form + " with " + list.slot + " ";
            for (const std::string& value : list.values) {
                std::string written = line(e.form, list.slot, value);
                auto r = runner.RunLine(command ? written : "expect " + written);
                EXPECT_FALSE(r && r->expected.rfind(refused, 0) == 0)
                    << "'" << written << "' refuses the README's " << list.slot << " '" << value
                    << "': expected " << r->expected;
            }
            if (!list.form.empty()) continue;
            // A word out of the list: refused (or simply not matched), and a refusal names the README's list.
            std::string all;
            for (std::size_t i = 0; i < list.values.size(); ++i)
                all += (i == 0 ? "" : i + 1 == list.values.size() ? " or " : ", ") + list.values[i];
            std::string written = line(e.form, list.slot, "not-a-value");
            auto r = runner.RunLine(command ? written : "expect " + written);
            if (r && r->expected.rfind(refused, 0) == 0) {
                EXPECT_EQ(r->expected.substr(refused.size()), all) << "'" << written << "'";
            }
        }
}

// Paths in scripts match the end of the object's path; ambiguity lists the candidates.
TEST(ScenarioRunner, PathsAreMatchedByTheirEndAndAmbiguityIsReported) {
    engine::World world;
    struct Label : engine::Component, engine::TextSource {
        std::string DisplayedText() const override { return "GO"; }
    };
    world.AddScene("s", [] {
        auto* a = engine::GameObject::Create("LevelPanel");
        engine::GameObject::Create("Level1", a)->AddComponent<Label>();
        auto* b = engine::GameObject::Create("LevelStuntPanel");
        engine::GameObject::Create("Level1", b);
        engine::GameObject::Create("Hidden", b)->SetActive(false);
    });
    world.LoadSceneNow(0);
    app::ScenarioRunner runner(world, 1.0 / 60, [&] {
        static_cast<engine::ManualClock&>(world.clock()).Advance(1.0 / 60);
        world.Frame();
    });
    EXPECT_FALSE(runner.RunLine("expect exists LevelStuntPanel/Level1"));
    EXPECT_FALSE(runner.RunLine("expect inactive Hidden"));
    EXPECT_FALSE(runner.RunLine("expect missing Level2"));
    EXPECT_FALSE(runner.RunLine("expect text LevelPanel/Level1 == \"GO\""));
    auto amb = runner.RunLine("expect active Level1");
    ASSERT_TRUE(amb);
    EXPECT_EQ(amb->saw, "2 (LevelPanel/Level1, LevelStuntPanel/Level1)");
    auto miss = runner.RunLine("expect missing Level1");
    ASSERT_TRUE(miss);
    auto notText = runner.RunLine("expect text LevelStuntPanel/Level1 == \"GO\"");
    ASSERT_TRUE(notText);
    EXPECT_EQ(notText->saw, "none");
}

}  // namespace

namespace {

// Time spent in the background does not count as real time for the game.
TEST(PausableClock, LeavesOutTheTimeSpentPaused) {
    app::PausableClock clock;
    engine::RealClock real;
    clock.Pause();
    double paused = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(clock.Now(), paused) << "stands still while paused";
    double r0 = real.Now();
    clock.Resume();
    clock.Resume();  // a second resume changes nothing
    double after = clock.Now();
    double r1 = real.Now();
    // It picks up where it stopped: no more than the real time since the resume has passed.
    EXPECT_GE(after, paused);
    EXPECT_LE(after - paused, r1 - r0 + 1e-9);
}

}  // namespace
