/*
 * Runs the whole app headless in a throwaway folder and checks how it treats a save path that
 * cannot be a file: refused with exit code 2 when --store names it, tolerated when it is the
 * default. The fixture makes the folder and a short script, Run() adds the flags that point at
 * them, and the tests judge exit code, captured output, log and what lies on disk. XDG_DATA_HOME
 * belongs to the whole process, so the fixture saves it beforehand and puts it back afterwards.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no set order, so the names are sorted before they are compared with a
// fixed list.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class StoreFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bt-app-store-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in this very buffer, so dir_ can be taken
        // from tmpl only after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "s.txt") << "pref set Car int 3\nexpect pref Car == 3\n";
        if (const char* v = std::getenv("XDG_DATA_HOME")) savedDataHome_ = v;
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        if (savedDataHome_)
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--log", (dir_ / "game.log").string(), "--script",
                                   (dir_ / "s.txt").string()});
        // The streams outlive a run, and the first test runs the app twice and compares err_
        // whole: text left from the folder case would spoil the FIFO case.
        out_.str("");
        err_.str("");
        return app::RunApp(args, out_, err_);
    }

    fs::path dir_;
    std::optional<std::string> savedDataHome_;
    std::ostringstream out_, err_;
};

// A --store naming a folder or a FIFO is refused in one line, and the thing is left as it was.
TEST_F(StoreFlagTest, StoreFlagNamingNoFileIsRefused) {
    struct Case {
        const char* name;
        bool folder;
        const char* why;
    };
    for (const Case& c : {Case{"Documents", true, "is a folder"}, Case{"pipe", false, "is a FIFO"}}) {
        SCOPED_TRACE(c.name);
        const fs::path place = dir_ / "home";
        fs::remove_all(place);
        fs::create_directories(place);
        const fs::path target = place / c.name;
        if (c.folder) {
            fs::create_directory(target);
            std::ofstream(target / "letter.txt") << "dear diary";
        } else {
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
        }

        EXPECT_EQ(Run({"--store", target.string()}), 2);
        EXPECT_EQ(err_.str(), "brambleton: --store '" + target.string() + "' " + c.why +
                                  ", not a save file\n");
        EXPECT_EQ(Names(place), std::vector<std::string>{c.name}) << "nothing moved or made beside it";
        EXPECT_EQ(fs::is_directory(target), c.folder);
        // Opening a FIFO to read waits for a writer, so only the folder has its content read back.
        if (c.folder) {
            EXPECT_EQ(Read(target / "letter.txt"), "dear diary");
        }
    }
}

// The default save path being a folder is no reason not to play: the run keeps its progress in
// memory and the log says why.
TEST_F(StoreFlagTest, UnusableDefaultStoreKeepsTheRunInMemory) {
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    const fs::path store = dir_ / "data" / "brambleton" / "prefs.sqlite";
    // Makes a folder at the very path where the save file belongs, parents included.
    fs::create_directories(store);
    std::ofstream(store / "letter.txt") << "dear diary";

    EXPECT_EQ(Run({}), 0) << out_.str() << err_.str();
    EXPECT_NE(out_.str().find("scenario passed"), std::string::npos) << out_.str();
    EXPECT_NE(Read(dir_ / "game.log").find("[error] store: " + store.string() + " is a folder"),
              std::string::npos)
        << Read(dir_ / "game.log");
    EXPECT_EQ(Names(store.parent_path()), std::vector<std::string>{"prefs.sqlite"});
    EXPECT_EQ(Read(store / "letter.txt"), "dear diary");
}

}  // namespace
