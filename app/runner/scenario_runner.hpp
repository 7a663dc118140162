#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/args.hpp"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

enum class EntryKind { Command, Condition };

// One command or condition a script may use. The form is its usage message
// and its row in the README's tables; the handler gets the words matched to it.
struct ScriptEntry {
    EntryKind kind;
    std::string form;
    std::function<Outcome(const Args& a)> handler;
};

// Drives the real game from a script: frames, expectations, prefs. Other
// modules register their own entries in the same table.
class ScenarioRunner {
public:
    using FrameFn = std::function<void()>;
    using QuitFn = std::function<bool()>;

    // hostQuit tells when the host was asked to end the run (the window's
    // close, SIGTERM, Ctrl-C): no frame runs after it, and the line it came in
    // fails as interrupted.
    ScenarioRunner(engine::World& world, double frameTime, FrameFn runFrame, QuitFn hostQuit = {});

    void Register(std::vector<ScriptEntry> entries);
    // Every command and condition, in the order registered.
    std::vector<ScriptEntry> Entries() const;

    // Runs the script; prints failures and the result to out. Returns the exit status.
    int Run(std::istream& script, std::ostream& out);
    // One line, for tests and tools. Empty outcome: success.
    Outcome RunLine(const std::string& line);
    bool quitRequested() const { return quit_; }

    // For extensions.
    engine::World& world() { return world_; }
    void RunFrames(long long n);
    // Runs frames until that much real time has passed; refuses more than kMaxFrames.
    Outcome Advance(double seconds);
    Outcome Check(const std::vector<Token>& condition);
    // Exactly one object whose path ends with `path`, active or not.
    engine::GameObject* Resolve(const std::string& path, Failure& why) const;

private:
    struct Registered {
        EntryKind kind;
        Form form;
        std::function<Outcome(const Args& a)> handler;
    };

    void RegisterBuiltins();
    Outcome Dispatch(EntryKind kind, const std::vector<Token>& words);
    // The frames `seconds` of real time take (a partial frame counts as one).
    Outcome FramesFor(double seconds, long long& frames) const;
    Outcome Until(const std::vector<Token>& condition, double seconds);
    // Frames until done() or `seconds` have gone by; refuses more than kMaxFrames.
    Outcome RunFor(double seconds, const std::function<bool()>& done);
    // One frame, then the watched condition when it is due.
    void Step();
    // The script's own quit, the game's (its Quit button), the host's, or a
    // watched condition that failed.
    bool Stopped() const { return quit_ || gameQuit() || interrupted() || watchFailed_.has_value(); }
    bool gameQuit() const;
    bool interrupted() const { return hostQuit_ && hostQuit_(); }

    engine::World& world_;
    double frameTime_;
    FrameFn runFrame_;
    QuitFn hostQuit_;
    std::vector<Registered> entries_;
    std::ostream* out_ = nullptr;
    bool quit_ = false;
    // "watch CONDITION every SECONDS": checked while frames run, from the line it was set on.
    struct Watch {
        std::vector<Token> condition;
        double every = 1.0;
        double due = 0.0;  // real time of the next check
        int line = 0;
    };
    std::optional<Watch> watch_;
    std::optional<Failure> watchFailed_;
    int line_ = 0;  // the script's line running now
};

}  // namespace app
