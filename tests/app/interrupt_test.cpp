// A run the host is asked to end (the window's close, SIGTERM, Ctrl-C), with
// the game as a process of its own: a script stops where it was and fails, a
// plain windowed run ends as the window's close ends it, and the save keeps
// what was written before.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/store.hpp"
#include "tests/net/server/https_test_server.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One game process on a save and a log of its own. Its frame stamps tell
// when its first frame is up; stdout and stderr go to files.
class GameProcess {
public:
    GameProcess(const fs::path& dir, bool windowed, const std::string& script, bool scriptOnStdin)
        : dir_(dir) {
        std::vector<std::string> args = {BT_BRAMBLETON, "--store", (dir / "p.sqlite").string(),
                                         "--log", (dir / "log.txt").string()};
        if (!windowed) args.emplace_back("--headless");
        if (!script.empty()) {
            std::ofstream(dir / "s.scenario") << script;
            args.emplace_back("--script");
            args.push_back(scriptOnStdin ? "-" : (dir / "s.scenario").string());
        }
        int in[2] = {-1, -1};
        if (scriptOnStdin && pipe(in) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int input = scriptOnStdin ? in[0] : open("/dev/null", O_RDONLY);
            int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (input < 0 || out < 0 || err < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(120);
            if (scriptOnStdin) close(in[1]);
            setenv("BRAMBLETON_FRAME_STAMPS", "1", 1);
            // As in scenario_run: a sanitized process that opened a window is not leak-checked.
            if (windowed) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(BT_BRAMBLETON, argv.data());
            _exit(121);
        }
        if (scriptOnStdin) {
            close(in[0]);
            // The script, and then a reader that waits on for more.
            (void)!write(in[1], script.data(), script.size());
            stdin_ = in[1];
        }
    }
    ~GameProcess() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Its first frame is shown; with a script on standard input, it is also
    // asleep in the read of the next line, where the signal must find it.
    bool Up() const {
        if (pid_ <= 0) return false;
        for (int tries = 0; tries < 600; ++tries) {
            if (ReadAll(dir_ / "err").find("frame-stamp first") != std::string::npos && (stdin_ < 0 || Asleep()))
                return true;
            if (Exited()) return false;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // Never kill(-1, ...): that would signal every process of the user.
    void Signal(int sig) const {
        if (pid_ > 0) kill(pid_, sig);
    }
    // How it ended: "exit status N" or "killed by signal N"; a process still
    // running long after it was told to stop is killed and says so.
    std::string Wait() {
        if (pid_ <= 0) return "not started";
        int status = 0;
        for (int tries = 0; tries < 300; ++tries) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
                return "exit status " + std::to_string(WEXITSTATUS(status));
            }
            std::this_thread::sleep_for(100ms);
        }
        return "still running 30 s after the signal";
    }
    std::string Out() const { return ReadAll(dir_ / "out"); }

private:
    // The main thread waits (the state after the name in /proc/PID/stat).
    bool Asleep() const {
        std::string stat = ReadAll("/proc/" + std::to_string(pid_) + "/stat");
        std::size_t name = stat.rfind(')');
        return name != std::string::npos && stat.compare(name, 3, ") S") == 0;
    }
    // Ended already, left to Wait to collect.
    bool Exited() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    }

    fs::path dir_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool done_ = false;
};

TEST(App, AQuitRequestStopsAScriptedRunAsInterruptedAndAPlainWindowedRunCleanly) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // A day of waiting: only the signal ends it in time. The key written
    // first is in the save afterwards.
    const std::string waitLong = "pref set Kept int 7\nadvance 86400\n";
    const std::string waitOnStdin = "pref set Kept int 7\nframes 1\n";
    struct Case {
        const char* name;
        bool windowed;
        std::string script;
        bool onStdin;
        int signal;
        std::string status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"windowed script, SIGTERM", true, waitLong, false, SIGTERM, "exit status 1",
         "FAIL line 2: advance 86400: interrupted\n"},
        {"windowed script, SIGINT", true, waitLong, false, SIGINT, "exit status 1",
         "FAIL line 2: advance 86400: interrupted\n"},
        {"headless script, SIGTERM", false, waitLong, false, SIGTERM, "exit status 1",
         "FAIL line 2: advance 86400: interrupted\n"},
        // Waiting for its next line, the run has no frame to notice it in.
        {"headless script on standard input, SIGTERM", false, waitOnStdin, true, SIGTERM, "exit status 1",
         "FAIL line 3: interrupted\n"},
        {"windowed, no script, SIGTERM", true, "", false, SIGTERM, "exit status 0", ""},
    };
    // All at once: each waits for its own first frame, not for the others.
    std::vector<std::unique_ptr<bt_test::TempDir>> dirs;
    std::vector<std::unique_ptr<GameProcess>> runs;
    for (const Case& c : cases) {
        dirs.push_back(std::make_unique<bt_test::TempDir>("bt-interrupt"));
        runs.push_back(std::make_unique<GameProcess>(dirs.back()->path(), c.windowed, c.script, c.onStdin));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i]->Up()) << ReadAll(dirs[i]->path() / "err");
    }
    for (std::size_t i = 0; i < cases.size(); ++i) runs[i]->Signal(cases[i].signal);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runs[i]->Wait(), c.status);
        EXPECT_EQ(runs[i]->Out(), c.out);
        if (!c.script.empty()) {
            EXPECT_EQ(engine::Store::Open(dirs[i]->path() / "p.sqlite")->GetInt("Kept"), 7);
        }
    }
}

}  // namespace
