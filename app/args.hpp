#pragma once
// Reading the words of the command line and of scenario scripts: every
// number, count, duration, key and truth value any flag or script command
// takes is read here, so a range check written once holds everywhere.
#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace app {

// The longest a script may wait or run in one command (one simulated day),
// and the most frames one command may run.
inline constexpr double kMaxScriptSeconds = 86400.0;
inline constexpr long long kMaxFrames = 10'000'000;

// ---------------------------------------------------------------- single words

// A whole number from lo to hi, written in decimal and nothing else: signs
// where the type has none, fractions, overflow and trailing characters are refused.
template <std::integral T>
std::optional<T> ReadInteger(std::string_view s, T lo = std::numeric_limits<T>::min(),
                             T hi = std::numeric_limits<T>::max()) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// A finite number from lo to hi (NaN and infinities are never in range).
std::optional<double> ReadReal(std::string_view s, double lo, double hi);

// A scene by name, else by index; nullopt when there is no such scene.
std::optional<int> ReadScene(const engine::World& world, const std::string& s);

// Empty when path names a regular file this process can read; otherwise why
// not. Checked before opening, so a folder or a FIFO is refused, not waited on.
std::string CheckReadableFile(const std::string& path);

// A number as a person writes it: 86400, 0.5, 1e+06.
std::string ShownNumber(double v);

// How a truth value is written in scripts and their messages.
inline const char* TruthWord(bool b) { return b ? "true" : "false"; }

// At most `max` bytes of s for a message, with tabs, control characters and
// bytes outside ASCII escaped, and what was cut said at the end.
std::string Printable(std::string_view s, std::size_t max = 200);

// ---------------------------------------------------------------- script words

// A word of a script line; quoted words keep spaces and remember their quotes.
struct Token {
    std::string text;
    bool quoted = false;
};

// What a failed command or condition says: "expected X, saw Y".
struct Failure {
    std::string expected;
    std::string saw;
};
using Outcome = std::optional<Failure>;  // empty: it held

// A line's words; `#` starts a comment, double quotes keep spaces (\" inside).
std::vector<Token> Tokenize(const std::string& line, std::string& error);
std::string Quote(const std::string& s);
// Words as the script wrote them, quotes kept.
std::string Joined(const std::vector<Token>& words);

// The shape of a command or condition, as the README writes it:
// "until CONDITION within SECONDS". After the name, a lower-case word must be
// written as it stands, a|b|c is one of those words, an upper-case word is a
// value (quotes around it are documentation), CONDITION takes one or more
// words, and one [bracketed group] may be left out.
class Form {
public:
    explicit Form(std::string text);
    const std::string& text() const { return text_; }
    const std::string& name() const { return name_; }
    // The slot each word fills, or false when the words do not have this shape.
    bool Match(const std::vector<Token>& words, std::vector<std::string>& slots) const;

private:
    struct Part {
        std::string word;  // the literal, the choice or the slot name
        bool value = false;
        bool optional = false;
    };
    std::string text_;
    std::string name_;
    std::vector<Part> parts_;
};

// The words of one command or condition, matched to its form, read by slot:
// a.Seconds("SECONDS"), a.Word("down|up|tap"). A reader that meets a bad
// value throws BadArgument; the runner reports it as the line's failure.
class Args {
public:
    struct BadArgument {
        Failure failure;
    };

    Args(const Form& form, std::vector<Token> words, std::vector<std::string> slots);

    bool Has(std::string_view slot) const;
    // The word in a slot, as written (a value, or the choice made).
    const std::string& Word(std::string_view slot) const;
    // Not empty.
    const std::string& Key(std::string_view slot) const;
    // The text when it was written in quotes.
    std::optional<std::string> Quoted(std::string_view slot) const;
    long long Integer(std::string_view slot, long long lo, long long hi) const;
    // A whole number from 0 to max.
    long long Count(std::string_view slot, long long max = std::numeric_limits<int>::max()) const;
    double Real(std::string_view slot, double lo, double hi) const;
    // Seconds from 0 to kMaxScriptSeconds.
    double Seconds(std::string_view slot) const;
    // An "== true|false" tail read as its truth; left out, it reads as true.
    bool Truth() const;
    // The words CONDITION took.
    std::vector<Token> Condition() const;
    // Every word after the name, as written.
    std::string Joined() const { return app::Joined(words_); }

    // Ends the command: the slot's word is not what the form wants.
    [[noreturn]] void Refuse(std::string_view slot, const std::string& wanted) const;

private:
    const Token* Find(std::string_view slot) const;

    const Form& form_;
    std::vector<Token> words_;
    std::vector<std::string> slots_;
};

}  // namespace app
