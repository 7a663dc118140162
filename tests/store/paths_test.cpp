/*
 * Checks how the data and state folders follow from the environment, and that the store and log
 * paths lie inside them. The fixture records the variables before each test and puts them back
 * afterwards, so a test may set or unset them freely.
 */
#include "engine/platform/paths.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace engine::platform;

class PathsTest : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // Copied into a string because a later setenv or unsetenv may invalidate the pointer
            // getenv returned.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Index i pairs a name with its old value; nullopt unsets the variable again, so "was
        // unset" stays distinct from "was empty".
        for (std::size_t i = 0; i < std::size(kVars); ++i)
            Set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PathsTest, XdgFoldersWinOnlyWhenAbsolute) {
    struct Case {
        const char* data;  // nullptr: unset
        const char* state;
        const char* wantData;
        const char* wantState;
    };
    // Each variable falls back on its own, and an empty or relative value counts as unset:
    // "rel/data" gives /home/ann/.local/share/brambleton.
    const Case cases[] = {
        {"/xdg/data", "/xdg/state", "/xdg/data/brambleton", "/xdg/state/brambleton"},
        {nullptr, nullptr, "/home/ann/.local/share/brambleton",
         "/home/ann/.local/state/brambleton"},
        {"", "", "/home/ann/.local/share/brambleton", "/home/ann/.local/state/brambleton"},
        {"rel/data", "./state", "/home/ann/.local/share/brambleton",
         "/home/ann/.local/state/brambleton"},
        {"/xdg/data", nullptr, "/xdg/data/brambleton", "/home/ann/.local/state/brambleton"},
    };
    Set("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("data=") + (c.data ? c.data : "(unset)") +
                     " state=" + (c.state ? c.state : "(unset)"));
        Set("XDG_DATA_HOME", c.data);
        Set("XDG_STATE_HOME", c.state);
        EXPECT_EQ(DataDir(), fs::path(c.wantData));
        EXPECT_EQ(StateDir(), fs::path(c.wantState));
        EXPECT_EQ(DefaultStorePath(), fs::path(c.wantData) / "prefs.sqlite");
        EXPECT_EQ(DefaultLogPath(), fs::path(c.wantState) / "brambleton.log");
    }
}

TEST_F(PathsTest, WithoutHomeThePasswordEntryIsUsed) {
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_dir || !*pw->pw_dir) GTEST_SKIP() << "no password entry for this user";
    Set("HOME", nullptr);
    // Must go too, since an absolute value here would win and the home folder would not matter.
    Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataDir(), fs::path(pw->pw_dir) / ".local/share/brambleton");
}

TEST_F(PathsTest, AskingForPathsCreatesNothing) {
    fs::path root = fs::temp_directory_path() / ("bt-paths-" + std::to_string(getpid()));
    Set("HOME", root.c_str());
    Set("XDG_DATA_HOME", nullptr);
    Set("XDG_STATE_HOME", (root / "state").c_str());
    DefaultStorePath();
    DefaultLogPath();
    // Both the home and the state folder lie under root, so this one check covers the store's path
    // and the log's.
    EXPECT_FALSE(fs::exists(root));
}

}  // namespace
