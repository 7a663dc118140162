#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool IsCharacterDevice(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// Each case runs the app once with its state folder (where the default log would go) pointed
// into the test's own folder, so a log written anywhere but where it was sent shows up there.
class LogFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bt-app-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "s.txt") << "advance 2.1\nexpect scene MainScene\npref set Car int 3\n";
        if (const char* v = std::getenv("XDG_STATE_HOME")) savedStateHome_ = v;
        setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearSink();
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        if (savedStateHome_)
            setenv("XDG_STATE_HOME", savedStateHome_->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    int Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--headless", "--script", (dir_ / "s.txt").string()};
        all.insert(all.end(), args.begin(), args.end());
        out_.str("");
        err_.str("");
        return app::RunApp(all, out_, err_);
    }

    fs::path dir_;
    std::optional<std::string> savedStateHome_;
    std::ostringstream out_, err_;
};

// Sending the log to /dev/null is an ordinary way to keep none: the run goes on as usual and
// writes its log nowhere else. The save file is another matter: a device can hold no save.
TEST_F(LogFlagTest, LogGoesToACharacterDeviceButTheSaveFileMayNot) {
    ASSERT_TRUE(IsCharacterDevice("/dev/null"));
    const fs::path store = dir_ / "p.sqlite";

    EXPECT_EQ(Run({"--store", store.string(), "--log", "/dev/null"}), 0) << out_.str() << err_.str();
    EXPECT_NE(out_.str().find("scenario passed"), std::string::npos) << out_.str();
    EXPECT_EQ(err_.str(), "");
    for (const engine::LogLine& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find("log file"), std::string::npos) << line.text;
    EXPECT_TRUE(IsCharacterDevice("/dev/null")) << "the device must be left as it was";
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"p.sqlite", "s.txt"})) << "no log made beside it";

    EXPECT_EQ(Run({"--store", "/dev/null", "--log", (dir_ / "game.log").string()}), 2);
    EXPECT_EQ(err_.str(), "brambleton: --store '/dev/null' is a device, not a save file\n");
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
}

}  // namespace
