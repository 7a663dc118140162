#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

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

// Drives the real game from a script: frames, expectations, prefs. Other
// modules add their own commands and conditions with AddCommand/AddCondition.
class ScenarioRunner {
public:
    using FrameFn = std::function<void()>;
    using Command = std::function<Outcome(const std::vector<Token>& args)>;
    using Condition = std::function<Outcome(const std::vector<Token>& args)>;

    ScenarioRunner(engine::World& world, double frameTime, FrameFn runFrame);

    void AddCommand(const std::string& name, Command cmd);
    void AddCondition(const std::string& name, Condition cond);

    // Runs the script; prints failures and the result to out. Returns the exit status.
    int Run(std::istream& script, std::ostream& out);
    // One line, for tests and tools. Empty outcome: success.
    Outcome RunLine(const std::string& line);
    bool quitRequested() const { return quit_; }

    // For extensions.
    engine::World& world() { return world_; }
    void RunFrames(long long n);
    void Advance(double seconds);
    Outcome Check(const std::vector<Token>& condition);
    // Exactly one object whose path ends with `path`, active or not.
    engine::GameObject* Resolve(const std::string& path, Failure& why) const;

    static std::vector<Token> Tokenize(const std::string& line, std::string& error);

private:
    void AddBuiltins();

    engine::World& world_;
    double frameTime_;
    FrameFn runFrame_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Condition> conditions_;
    std::ostream* out_ = nullptr;
    bool quit_ = false;
};

}  // namespace app
