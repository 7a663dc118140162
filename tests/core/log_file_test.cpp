#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Log::kFileCap;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bt-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::CloseFile();
        engine::Log::SetEchoToStderr(true);
        fs::remove_all(dir_);
    }
    fs::path log() const { return dir_ / "brambleton.log"; }
    fs::path old() const { return dir_ / "brambleton.log.1"; }
    fs::path dir_;
};

// "[info] " and ten characters and the line's end: 18 bytes.
constexpr const char* kLine = "0123456789";
constexpr std::uintmax_t kLineBytes = 18;

// A line that would take the file past the cap goes to a fresh file, and the
// full one becomes NAME.1; a line that just fits stays.
TEST_F(LogFileTest, ALineOverTheCapMovesTheFileAsideAsDotOne) {
    struct Case {
        const char* what;
        std::uintmax_t before;  // bytes in the log when it is opened
        bool oldFileThere;      // a NAME.1 from an earlier rotation
        bool rotates;
    };
    for (const Case& c : {
             Case{"one byte short of room for the line", kFileCap - kLineBytes + 1, false, true},
             Case{"exactly room for the line", kFileCap - kLineBytes, false, false},
             Case{"an older .1 is replaced", kFileCap - 1, true, true},
             Case{"an empty log", 0, false, false},
         }) {
        SCOPED_TRACE(c.what);
        fs::remove(old());
        const std::string before(c.before, 'x');
        std::ofstream(log(), std::ios::binary) << before;
        if (c.oldFileThere) std::ofstream(old()) << "from long ago\n";
        ASSERT_TRUE(engine::Log::OpenFile(log()));
        engine::Log::Info(kLine);
        engine::Log::CloseFile();
        if (c.rotates) {
            // Compared whole but told short: a megabyte of x is no message.
            EXPECT_TRUE(Read(old()) == before) << "brambleton.log.1 holds " << Read(old()).size() << " bytes, not the "
                                               << before.size() << " the log held";
            const std::string now = Read(log());
            EXPECT_TRUE(now == std::string("[info] ") + kLine + "\n") << "the log holds " << now.size() << " bytes";
        } else {
            EXPECT_EQ(fs::exists(old()), c.oldFileThere);
            EXPECT_EQ(fs::file_size(log()), c.before + kLineBytes);
            EXPECT_LE(fs::file_size(log()), kFileCap);
        }
    }
}

// A log found at or over the cap when the game starts is moved aside at
// once, before anything is added to it.
TEST_F(LogFileTest, ALogAtTheCapWhenOpenedStartsAfresh) {
    for (std::uintmax_t size : {kFileCap, kFileCap + 100}) {
        SCOPED_TRACE(size);
        fs::remove(old());
        std::ofstream(log(), std::ios::binary) << std::string(size, 'y');
        ASSERT_TRUE(engine::Log::OpenFile(log()));
        EXPECT_EQ(fs::file_size(old()), size);
        EXPECT_EQ(fs::file_size(log()), 0u);
        engine::Log::CloseFile();
    }
}

// A long session writes far more than the cap: the log and its old file
// each stay within it, and the newest lines are in the log.
TEST_F(LogFileTest, ALongSessionKeepsTwoFilesWithinTheCap) {
    ASSERT_TRUE(engine::Log::OpenFile(log()));
    const std::string line(200, 'z');
    for (int i = 0; i < 15000; ++i) engine::Log::Info(line + std::to_string(i));  // about 3 MB
    engine::Log::CloseFile();
    EXPECT_LE(fs::file_size(log()), kFileCap);
    EXPECT_LE(fs::file_size(old()), kFileCap);
    EXPECT_GT(fs::file_size(old()), kFileCap - 300);
    std::string last = Read(log());
    EXPECT_NE(last.find(line + "14999\n"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

}  // namespace
