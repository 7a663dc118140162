#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/engine_host.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_source.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

// Runs the real program entry with a fresh store and the given script text.
Result RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    fs::path dir = fs::temp_directory_path() / ("bt-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "s.txt") << script;
    std::vector<std::string> args = {"--headless", "--store", (dir / "p.sqlite").string(), "--log",
                                     (dir / "log.txt").string(), "--script", (dir / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    engine::Log::SetEchoToStderr(false);
    int status = app::RunApp(args, out, err);
    engine::Log::SetEchoToStderr(true);
    return {status, out.str(), err.str()};
}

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
             {"until scene MainScene within 2.5\nadvance 2.2\nclick PlayClick\nclick OnModeSelection1\n"
              "click LevelTracksPanel/Level2\n",
              "expected LevelTracksPanel/Level2 to tap, saw it is not interactable"},
             {"until scene MainScene within 2.5\nframes 1\nclick PlayClick\n", "saw it is covered by Canvas/Loading"},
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

TEST(App, BadFlagsExitTwoWithAClearLine) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frame-time", "-1"}, {"--seed"}, {"--headless", "--scene", "Nowhere"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(app::RunApp(args, out, err), 2) << args[0];
        EXPECT_NE(err.str().find("brambleton: "), std::string::npos);
    }
    std::ostringstream out, err;
    EXPECT_EQ(app::RunApp({"--version"}, out, err), 0);
    EXPECT_EQ(out.str().rfind("brambleton ", 0), 0u);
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
