// Two copies of the game on one save file, as real processes: one is played through its
// script, fed line by line through a pipe, while the other runs drives of its own in between.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/store.hpp"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run of the game that has not come to its end within this is stuck; it is ended by an alarm.
constexpr unsigned kStuckSeconds = 90;

// One copy of the game, headless on the shared save. With a script, its lines are sent as the
// test goes on (--script -); without, it runs its flags to the end on its own.
class Copy {
public:
    Copy(const fs::path& dir, const std::string& name, std::vector<std::string> flags, bool scripted)
        : log_(dir / (name + ".log")) {
        flags.insert(flags.begin(), {BT_BRAMBLETON, "--headless", "--log", log_.string()});
        if (scripted) flags.insert(flags.end(), {"--script", "-"});
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int err = open((dir / (name + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int none = open("/dev/null", O_RDONLY);
            if (err < 0 || none < 0 || dup2(scripted ? in[0] : none, 0) < 0 || dup2(out[1], 1) < 0 ||
                dup2(err, 2) < 0)
                _exit(120);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : flags) argv.push_back(a.data());
            argv.push_back(nullptr);
            alarm(kStuckSeconds);
            execv(BT_BRAMBLETON, argv.data());
            _exit(121);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        if (!scripted) {
            close(in_);
            in_ = -1;
        }
    }
    ~Copy() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool started() const { return pid_ > 0; }

    // Sends script lines, then waits until the copy has run them (a "print time" after them
    // answers once it is reached). False if the copy ended first.
    bool Play(const std::string& lines) {
        const std::string text = lines + "print time\n";
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
        ++asked_;
        while (Answers() < asked_)
            if (!ReadSome()) return false;
        return true;
    }

    // Ends the script (or waits for a run without one) and gives the exit status.
    int Finish() {
        if (in_ >= 0) close(in_);
        in_ = -1;
        while (ReadSome()) {
        }
        int status = -1;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& out() const { return output_; }
    // What it printed, and the end of its log.
    std::string Report() const {
        std::string log = Read(log_);
        std::size_t from = log.size();
        for (int lines = 0; from > 0 && lines < 40; --from)
            if (log[from - 1] == '\n') ++lines;
        return "output:\n" + output_ + "end of its log:\n" + log.substr(from);
    }

private:
    std::size_t Answers() const {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = output_.find("frame ", at)) != std::string::npos; ++at)
            if (at == 0 || output_[at - 1] == '\n') ++n;
        return n;
    }
    bool ReadSome() {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(kStuckSeconds) * 1000) <= 0) return false;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    fs::path log_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool waited_ = false;
    std::size_t asked_ = 0;
    std::string output_;
};

// Copy A plays `before`, then copy B runs each of `others` (the game's flags, each run to its
// end and printing its line), then A plays `after`; the save then holds `expected`.
struct Case {
    const char* name;
    std::map<std::string, int> seed;
    std::string before;
    std::vector<std::pair<std::vector<std::string>, std::string>> others;  // flags, first output
    std::string after;
    std::map<std::string, int> expected;
};

// From the main menu's first frame to the drive of track level N, as the player taps it.
std::string ToTrackLevel(int n) {
    return "click PlayClick\nclick PlayButton\nclick OnModeSelection1\nclick LevelTracksPanel/Level" +
           std::to_string(n) + "\nuntil scene PlayScene within 10\nframes 2\n";
}

const std::string kToMenu = "ads nofill\nuntil scene MainScene within 5\nadvance 2.2\n";
const std::string kFinish = "autopilot on\nuntil timescale == 0.3 within 200\n";

TEST(SharedSave, ProgressAnotherCopySavedIsNeverLowered) {
    signal(SIGPIPE, SIG_IGN);  // a copy that ended early is reported, not a crash of the test
    const Case cases[] = {
        // The player's story: A waits in the menu while B finishes levels 2 and 3; A then
        // finishes level 2, which must leave level 4 unlocked.
        {"another copy finishes the next levels while this one waits in the menu",
         {{"LevelCompleted", 2}},
         kToMenu + "expect pref LevelCompleted == 2\n",
         {{{"--level", "1:2", "--autodrive"}, "complete 1:2"}, {{"--level", "1:3", "--autodrive"}, "complete 1:3"}},
         ToTrackLevel(2) + kFinish + "expect pref LevelCompleted == 4\n",
         {{"LevelCompleted", 4}}},
        // B stores its own choice of level while A drives level 2: A's finish is of level 2,
        // which unlocks nothing, whatever B chose.
        {"another copy chooses the highest level while this one drives a lower one",
         {{"LevelCompleted", 3}},
         kToMenu + ToTrackLevel(2),
         {{{"--level", "1:3", "--autodrive"}, "complete 1:3"}, {{"--level", "1:4", "--frames", "1"}, ""}},
         kFinish,
         {{"LevelCompleted", 4}, {"Level", 4}}},
        // B switches to the stunt mode while A drives track level 2: A's finish counts for the
        // track levels.
        {"another copy chooses another mode while this one drives",
         {{"LevelCompleted", 2}},
         kToMenu + ToTrackLevel(2),
         {{{"--level", "2:1", "--frames", "1"}, ""}},
         kFinish,
         {{"LevelCompleted", 3}, {"LevelCompletedStunt", 1}, {"Mode", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char tmpl[] = "/tmp/bt-shared-save-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        const fs::path dir = tmpl;
        const fs::path save = dir / "prefs.sqlite";
        {
            auto store = engine::Store::Open(save);
            for (const auto& [key, value] : c.seed) store->SetInt(key, value);
        }
        const std::vector<std::string> onSave = {"--store", save.string()};

        Copy a(dir, "a", onSave, true);
        ASSERT_TRUE(a.started());
        ASSERT_TRUE(a.Play(c.before)) << a.Report();
        int n = 0;
        for (const auto& [flags, said] : c.others) {
            std::vector<std::string> all = onSave;
            all.insert(all.end(), flags.begin(), flags.end());
            Copy b(dir, "b" + std::to_string(n++), all, false);
            ASSERT_TRUE(b.started());
            EXPECT_EQ(b.Finish(), 0) << b.Report();
            EXPECT_EQ(b.out().rfind(said, 0), 0u) << b.Report();
        }
        EXPECT_TRUE(a.Play(c.after)) << a.Report();
        EXPECT_EQ(a.Finish(), 0) << a.Report();
        EXPECT_NE(a.out().find("scenario passed"), std::string::npos) << a.Report();

        auto store = engine::Store::Open(save);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(store->GetInt(key), value) << key;
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

}  // namespace
