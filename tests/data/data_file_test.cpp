// The one reader the level, vehicle and effect files share: its faults name
// the file and the line, and say what is wrong in the same words everywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/data/data_file.hpp"

using namespace engine::data;

namespace {

// The first mistake `read` finds in `text`, or "" when it reads.
std::string Mistake(const std::string& text, const std::function<void(const toml::table&)>& read) {
    // Parse() gives back an optional message, empty when the text reads. The name f.toml only
    // serves as the prefix of that message; no such file is opened.
    return Parse(text, "f.toml", read).value_or("");
}

}  // namespace

// Each row runs one small reader over one text. The readers raise no error themselves: the shared
// helpers they call find the fault, and Parse() returns it with the file name and the line.
TEST(DataFile, MistakesAreNamedByFileLineAndReason) {
    struct Case {
        const char* text;
        std::function<void(const toml::table&)> read;
        const char* expect;  // exactly, or the start of the parser's own words
    };
    // The last argument is put in front of the reason, which tells the reader of the message which
    // part of the file is meant.
    auto onlyAB = [](const toml::table& t) { OnlyKeys(t, {"a", "b"}, "part: "); };
    auto needC = [](const toml::table& t) { Need(t, "c", "part: "); };
    auto numberA = [](const toml::table& t) { NumberIn(Need(t, "a", ""), "a", 0.05, 2000.0); };
    // Being whole is checked apart from the range: 1.5 lies within 1 .. 3 and is still refused,
    // while 4 is whole but too large.
    auto integerA = [](const toml::table& t) { Integer(Need(t, "a", ""), "a", 1, 3); };
    auto vectorA = [](const toml::table& t) { NumbersIn<3>(Need(t, "a", ""), "a", -1.0, 1.0, "[x, y, z]"); };
    auto kindA = [](const toml::table& t) { OneOf(Need(t, "a", ""), "a", {"box", "cone"}); };
    auto flagA = [](const toml::table& t) {
        bool on = false;
        Optional(t, "a", "", on);
    };
    auto tablesA = [](const toml::table& t) { Tables(t, "a", 2, "a file", "entries"); };
    const Case cases[] = {
        {"a = 1\nb = 2\nc = 3", onlyAB, "f.toml:3: part: unknown key \"c\""},
        {"a = 1", needC, "f.toml:1: part: missing \"c\""},
        {"\n\na = 0.01", numberA, "f.toml:3: a must lie in 0.05 .. 2000"},
        {"a = -1e9", numberA, "f.toml:1: a must lie in 0.05 .. 2000"},
        {"a = inf", numberA, "f.toml:1: a must be a finite number"},
        {"a = nan", numberA, "f.toml:1: a must be a finite number"},
        {"a = \"1\"", numberA, "f.toml:1: a must be a number"},
        {"a = 1.5", integerA, "f.toml:1: a must be a whole number"},
        {"a = 4", integerA, "f.toml:1: a must lie in 1 .. 3"},
        {"a = [0, 0]", vectorA, "f.toml:1: a must be [x, y, z]"},
        {"a = 0", vectorA, "f.toml:1: a must be [x, y, z]"},
        {"a = [0,\n 0,\n 2]", vectorA, "f.toml:3: a must lie in -1 .. 1"},
        {"a = \"sphere\"", kindA, "f.toml:1: a must be one of box, cone"},
        {"a = 1", flagA, "f.toml:1: a must be true or false"},
        {"a = [1, 2]", tablesA, "f.toml:1: \"a\" must be written as [[a]] tables"},
        {"[[a]]\n[[a]]\n[[a]]", tablesA, "f.toml:3: a 3: a file has at most 2 entries"},
        // Refused before the parser, which misreads such characters where only ASCII belongs.
        {"a = 1\nb = 2\xEF\xB2\xBF", onlyAB, "f.toml:2: character U+FCBF outside a string or comment"},
        {"a = [1, 2", onlyAB, "f.toml:1: "},  // the parser's own fault, with its line
        {"a = 1\na = 2", onlyAB, "f.toml:2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error = Mistake(c.text, c.read);
        // An expectation ending in a colon and a space is compared as a prefix only, because what
        // follows is the parser's own wording. The others must match to the last character.
        if (std::string(c.expect).ends_with(": "))
            EXPECT_EQ(error.rfind(c.expect, 0), 0u) << error;
        else
            EXPECT_EQ(error, c.expect);
    }
}

TEST(DataFile, OptionalKeysKeepTheDefaultWhenAbsent) {
    float size = 2.5f;
    int count = 7;
    bool on = true;
    // The unknown key "other" is no mistake here, since keys are only checked where a reader calls
    // OnlyKeys().
    EXPECT_EQ(Mistake("other = 1", [&](const toml::table& t) {
                  Optional(t, "size", "", size, 0.0, 10.0);
                  Optional(t, "count", "", count, 0, 10);
                  Optional(t, "on", "", on);
              }),
              "");
    EXPECT_EQ(size, 2.5f);
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(on);
    // The same variables are read again, so the values checked below must have replaced the
    // defaults.
    EXPECT_EQ(Mistake("size = 0.157\ncount = 3\non = false", [&](const toml::table& t) {
                  Optional(t, "size", "", size, 0.0, 10.0);
                  Optional(t, "count", "", count, 0, 10);
                  Optional(t, "on", "", on);
              }),
              "");
    EXPECT_EQ(size, 0.157f);  // as the literal would be: tuning read from a file is bit for bit the same
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(on);
}

TEST(DataFile, AFileIsReadOnlyWhenRegularAndSmallEnough) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bt-data-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A reader that asks for nothing, so each fault below comes from opening or parsing the file.
    auto nothing = [](const toml::table&) {};
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before it is read. big.toml comes to 2009 bytes: over the limit of 1024 and under
        // that of 4096.
        std::ofstream(dir / "big.toml") << "a = 1\n# " << std::string(2000, 'x') << "\n";
        std::ofstream(dir / "bad.toml") << "a = 1\nb = \n";
    }
    EXPECT_EQ(ParseFile(dir / "missing.toml", 1024, nothing).value_or(""), (dir / "missing.toml").string() + ": does not exist");
    // A directory exists but is no regular file; only the path at the start of the message is
    // checked.
    EXPECT_EQ(ParseFile(dir, 1024, nothing).value_or("").rfind(dir.string() + ": ", 0), 0u);
    EXPECT_NE(ParseFile(dir / "big.toml", 1024, nothing).value_or("").find("over the limit"), std::string::npos);
    EXPECT_FALSE(ParseFile(dir / "big.toml", 4096, nothing));
    // A fault inside the file carries its line, here 2, while the faults above concern the file as
    // a whole.
    EXPECT_EQ(ParseFile(dir / "bad.toml", 1024, nothing).value_or("").rfind((dir / "bad.toml").string() + ":2: ", 0), 0u);
    std::filesystem::remove_all(dir);
}
