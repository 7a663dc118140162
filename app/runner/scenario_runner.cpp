/*
 * Runs a script line by line against the game: a line is split into tokens, matched against a
 * table of registered forms and handed to the matching handler, which returns an empty outcome or
 * the failure that ends the run. Conditions go through the same table as commands, so expect,
 * until and watch also accept entries added from outside. Frames go through Step, which runs one
 * host frame and then the watched condition when it is due. The frame loops ask Stopped before
 * each frame, so a quit, an interruption or a failed watch cuts a wait short, and RunLine and Run
 * sort out the cause afterwards.
 */
#include "app/runner/scenario_runner.hpp"

#include "engine/core/clock.hpp"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_source.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/store/store.hpp"

namespace app {
namespace {

using enum EntryKind;

// The stored value as a script would write it, or "missing".
std::string PrefShown(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return "missing";
    // A default that ordinary text does not equal: getting it back is taken to mean that the key
    // holds no text, and the value is then read as a number.
    static const std::string kNoText = "\x01";
    std::string s = engine::Prefs::GetString(key, kNoText);
    if (s != kNoText) return Quote(s);
    return std::to_string(engine::Prefs::GetInt(key));
}

// A failing line as the report shows it: trimmed, cut short, nothing that
// could upset a terminal.
constexpr std::size_t kShownLine = 200;
// Limit for the expected and saw texts, which can list several object paths or usage forms and so
// run longer than a script line.
constexpr std::size_t kShownDetail = 1000;

std::string ShownLine(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    // std::getline drops only the newline, so a script with CRLF line ends can leave a carriage
    // return here.
    std::size_t end = line.find_last_not_of(" \r");
    // For two spaces, "quit" and a carriage return, start is 2 and end is 5, which gives 4
    // characters.
    return Printable(std::string_view(line).substr(start, end + 1 - start), kShownLine);
}

}  // namespace

// The world is held by reference and must outlive the runner. frameTime serves only to turn
// seconds into a frame count on the manual clock, so it must equal the time one runFrame call
// moves that clock on.
ScenarioRunner::ScenarioRunner(engine::World& world, double frameTime, FrameFn runFrame, QuitFn hostQuit)
    : world_(world), frameTime_(frameTime), runFrame_(std::move(runFrame)), hostQuit_(std::move(hostQuit)) {
    // The built-in handlers capture this, so the runner must stay at one address while its entries
    // are in use; handlers in a copy would act on the original.
    RegisterBuiltins();
}

// Parses each form once, so that Dispatch only has to match it. A handler must not call this while
// it runs: Dispatch is walking entries_ then, and an append can move the table.
void ScenarioRunner::Register(std::vector<ScriptEntry> entries) {
    for (ScriptEntry& e : entries) entries_.push_back({e.kind, Form(e.form), std::move(e.handler)});
}

// Turns the parsed forms back into their text. The handlers are copies and act on whatever they
// captured, as those in the table do.
std::vector<ScriptEntry> ScenarioRunner::Entries() const {
    std::vector<ScriptEntry> out;
    for (const Registered& r : entries_) out.push_back({r.kind, r.form.text(), r.handler});
    return out;
}

bool ScenarioRunner::gameQuit() const { return engine::platform::QuitRequested(world_); }

// May run fewer than n frames, or none, without telling the caller; the cause of the stop is
// looked at once the handler has returned.
void ScenarioRunner::RunFrames(long long n) {
    for (long long i = 0; i < n && !Stopped(); ++i) Step();
}

// The watch goes by unscaled time, so a game that sets its timescale to 0 is still checked.
void ScenarioRunner::Step() {
    runFrame_();
    if (!watch_ || watchFailed_) return;
    double now = world_.timeState().unscaledTime;
    // The tolerance absorbs rounding in summed frame times: with due at 1.0 and now at
    // 0.9999999999 the check runs in this frame, not one frame late.
    if (now + 1e-9 < watch_->due) return;
    // Counted from now and not from the old due time, so a long frame leads to one check and no
    // burst of overdue ones. With every at 1, due at 3.0 and now at 3.4, the next check is due at
    // 4.4.
    watch_->due = now + watch_->every;
    if (Outcome o = Check(watch_->condition)) {
        // The report names the line whose frames were running, so the text has to say which line
        // set the watch.
        o->expected = Joined(watch_->condition) + " (watched every " + ShownNumber(watch_->every) +
                      " s since line " + std::to_string(watch_->line) + "): " + o->expected;
        // Nothing clears this again: Stopped stays true from here on and the runner runs no
        // further frame.
        watchFailed_ = *o;
    }
}

// The small amount taken off before rounding up keeps a division error from adding a frame: a
// quotient of 3.0000000001 gives 3 frames, while 2.5 still gives 3.
Outcome ScenarioRunner::FramesFor(double seconds, long long& frames) const {
    // Compared as a double first: a tiny frame time makes the count too large for any integer.
    double n = std::ceil(seconds / frameTime_ - 1e-6);
    // Written as a negation so that NaN is refused as well, since a comparison with NaN is false.
    if (!(n <= static_cast<double>(kMaxFrames)))
        return Failure{"at most " + std::to_string(kMaxFrames) + " frames in one command",
                       ShownNumber(seconds) + " s at " + ShownNumber(frameTime_) + " s a frame"};
    // Zero or negative seconds come out as no frames.
    frames = std::max(0LL, static_cast<long long>(n));
    return std::nullopt;
}

// The predicate is never true, so only the time or a stop ends the wait. A stop partway still
// returns success here, and RunLine or Run reports its cause.
Outcome ScenarioRunner::Advance(double seconds) {
    return RunFor(seconds, [] { return false; });
}

// The condition is checked before the first frame and after each one, so it can pass with no frame
// run. On the manual clock, 2 s at 0.5 s a frame gives up to 4 frames and 5 checks.
Outcome ScenarioRunner::Until(const std::vector<Token>& condition, double seconds) {
    Outcome r;
    if (Outcome tooMany = RunFor(seconds, [&] { return !(r = Check(condition)); })) return tooMany;
    // r still holds the last check's failure, also when a stop ended the wait early. A game that
    // quits before the condition holds therefore fails this line.
    if (r) r->expected += " within " + ShownNumber(seconds) + " s";
    return r;
}

// On the manual clock a wait is a count of frames. In a window it is the
// world's real time: frames that draw nothing new are quick, and a count of
// them would end a wait long before a real-time routine is due.
Outcome ScenarioRunner::RunFor(double seconds, const std::function<bool()>& done) {
    if (dynamic_cast<engine::ManualClock*>(&world_.clock()) == nullptr) {
        // Only done(), a stop or the world's own time ends this loop, so runFrame must move
        // unscaledTime on.
        double end = world_.timeState().unscaledTime + seconds;
        while (!done() && !Stopped() && world_.timeState().unscaledTime < end) Step();
        return std::nullopt;
    }
    long long limit = 0;
    if (Outcome tooMany = FramesFor(seconds, limit)) return tooMany;
    // done() is asked before the count is compared, so the state after the last allowed frame is
    // still checked.
    for (long long i = 0; !done() && i < limit && !Stopped(); ++i) Step();
    return std::nullopt;
}

// Fills why only when it returns null. Several matches are refused, not settled by picking one,
// and their full paths are listed so that the script can be given a longer path that fits just
// one.
engine::GameObject* ScenarioRunner::Resolve(const std::string& path, Failure& why) const {
    auto found = world_.FindAllByPath(path);
    if (found.size() == 1) return found.front();
    why.expected = "one object at " + path;
    if (found.empty()) {
        why.saw = "none";
    } else {
        why.saw = std::to_string(found.size()) + " (";
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i) why.saw += ", ";
            why.saw += found[i]->FullPath();
        }
        why.saw += ")";
    }
    return nullptr;
}

// Entries may share a first word, as the two watch forms do, so a form that does not match is only
// noted and the search goes on. The first match decides: its failure, or a bad value in one of its
// slots, is final and no later form is tried.
Outcome ScenarioRunner::Dispatch(EntryKind kind, const std::vector<Token>& words) {
    const char* what = kind == Command ? "command" : "condition";
    if (words.empty()) return Failure{std::string("a ") + what, "nothing"};
    std::vector<Token> rest(words.begin() + 1, words.end());
    std::string forms;
    for (const Registered& e : entries_) {
        // The kind is compared too because one word can name both: pref is a command when followed
        // by set and otherwise a condition.
        if (e.kind != kind || e.form.name() != words[0].text) continue;
        // Made anew for each entry, so a match that failed halfway leaves nothing behind for the
        // next form.
        std::vector<std::string> slots;
        if (!e.form.Match(rest, slots)) {
            forms += (forms.empty() ? "" : " or ") + e.form.text();
            continue;
        }
        // Args reports a bad slot value by throwing, which lets handlers read values without
        // checking each one. Other exceptions pass through to the caller.
        try {
            return e.handler(Args(e.form, rest, std::move(slots)));
        } catch (const Args::BadArgument& bad) {
            return bad.failure;
        }
    }
    // No form was noted, so no entry of this kind has that first word. Otherwise the failure lists
    // each form that came close, joined with "or".
    if (forms.empty()) return Failure{std::string("a known ") + what, "'" + words[0].text + "'"};
    return Failure{forms, "'" + Joined(rest) + "'"};
}

Outcome ScenarioRunner::Check(const std::vector<Token>& condition) { return Dispatch(Condition, condition); }

Outcome ScenarioRunner::RunLine(const std::string& line) {
    std::string error;
    auto tokens = Tokenize(line, error);
    if (!error.empty()) return Failure{"a well-formed line", error};
    // A line without tokens succeeds before any handler is looked up.
    if (tokens.empty()) return std::nullopt;
    Outcome r = Dispatch(Command, tokens);
    // A watched condition that failed in the line's frames is what went wrong.
    if (watchFailed_) return watchFailed_;
    return r;
}

int ScenarioRunner::Run(std::istream& script, std::ostream& out) {
    out_ = &out;
    std::string line;
    int number = 0;
    // The game's own Quit ends the run as the script's `quit` does.
    while (!quit_ && !gameQuit() && std::getline(script, line)) {
        // Kept in the member as well, so that a watch set by this line can record where it came
        // from.
        line_ = ++number;
        Outcome r = RunLine(line);
        // Whatever the line made of its cut-short frames, the run did not finish.
        if (interrupted()) {
            out << "FAIL line " << number << ": " << ShownLine(line) << ": interrupted" << std::endl;
            return 1;
        }
        if (r) {
            out << "FAIL line " << number << ": " << ShownLine(line) << ": expected "
                << Printable(r->expected, kShownDetail) << ", saw " << Printable(r->saw, kShownDetail) << std::endl;
            return 1;
        }
    }
    // A read of the next line cut short by a signal looks like the script's end.
    if (!quit_ && interrupted()) {
        // The line being waited for was not read, so it has a number, one past the last, but no
        // text to show.
        out << "FAIL line " << number + 1 << ": interrupted" << std::endl;
        return 1;
    }
    // Reached at the script's end or after a quit by the script or the game; a failed line has
    // already returned 1.
    out << "scenario passed" << std::endl;
    return 0;
}

// A handler reads a slot by the exact text it has in the form, choices such as int|text included,
// so renaming a slot means changing both places.
void ScenarioRunner::RegisterBuiltins() {
    Register({
        {Command, "advance SECONDS", [this](const Args& a) { return Advance(a.Seconds("SECONDS")); }},
        {Command, "frames N",
         [this](const Args& a) -> Outcome {
             RunFrames(a.Count("N", kMaxFrames));
             return std::nullopt;
         }},
        {Command, "until CONDITION within SECONDS",
         [this](const Args& a) { return Until(a.Condition(), a.Seconds("SECONDS")); }},
        {Command, "expect CONDITION", [this](const Args& a) { return Check(a.Condition()); }},
        {Command, "watch off",
         [this](const Args&) -> Outcome {
             watch_.reset();
             return std::nullopt;
         }},
        {Command, "watch CONDITION every SECONDS",
         [this](const Args& a) -> Outcome {
             double every = a.Seconds("SECONDS");
             // Refuse leaves by throwing, so a bad interval keeps the earlier watch as it was. The
             // handlers below count on the same when they use a value right after the check.
             if (!(every > 0.0)) a.Refuse("SECONDS", "more than 0 seconds");
             // Replaces any earlier watch, as there is room for one. The first check comes a full
             // interval later: set at 10 s with an interval of 2, it is due at 12 s.
             watch_ = Watch{a.Condition(), every, world_.timeState().unscaledTime + every, line_};
             return std::nullopt;
         }},
        {Command, "pref set KEY int|text VALUE",
         [](const Args& a) -> Outcome {
             const std::string& key = a.Key("KEY");
             if (a.Word("int|text") == "int")
                 engine::Prefs::SetInt(key, static_cast<int>(a.Integer("VALUE", INT32_MIN, INT32_MAX)));
             else
                 engine::Prefs::SetString(key, a.Word("VALUE"));
             return std::nullopt;
         }},
        {Command, "load SCENE",
         [this](const Args& a) -> Outcome {
             auto index = ReadScene(world_, a.Word("SCENE"));
             if (!index) a.Refuse("SCENE", "a scene name or index");
             world_.LoadSceneNow(*index);
             return std::nullopt;
         }},
        {Command, "print scene|prefs|log|time",
         [this](const Args& a) -> Outcome {
             // out_ is null until Run has been called, so a line run on its own through RunLine
             // prints to std::cout.
             std::ostream& o = out_ ? *out_ : std::cout;
             const std::string& what = a.Word("scene|prefs|log|time");
             if (what == "scene") {
                 o << "scene " << world_.activeSceneName() << " (" << world_.activeSceneIndex() << ")\n";
                 for (auto& go : world_.objects())
                     if (!go->destroying())
                         o << "  " << go->FullPath() << (go->activeInHierarchy() ? "" : " [inactive]")
                           << (go->persistent() ? " [persistent]" : "") << "\n";
             } else if (what == "prefs") {
                 o << engine::Prefs::Current().Dump();
             } else if (what == "log") {
                 for (const auto& l : engine::Log::Lines()) o << l.text << "\n";
             } else {
                 auto& t = world_.timeState();
                 o << "frame " << t.frameCount << ", time " << t.time << ", real " << t.unscaledTime
                   << ", timescale " << t.timeScale << "\n";
             }
             // The lines above end in a plain newline; flushing here puts the text out before the
             // next script line runs.
             o.flush();
             return std::nullopt;
         }},
        {Command, "quit",
         [this](const Args&) -> Outcome {
             // Only sets the flag. Run sees it before reading another line, so the rest of the
             // script is skipped and the run passes.
             quit_ = true;
             return std::nullopt;
         }},

        {Condition, "scene NAME",
         [this](const Args& a) -> Outcome {
             if (world_.activeSceneName() == a.Word("NAME")) return std::nullopt;
             return Failure{"scene " + a.Word("NAME"), "scene " + world_.activeSceneName()};
         }},
    });

    // Builds the handler for one of the four state words. The word is captured by value because
    // the handler is called long after this function has returned.
    auto objectState = [this](const std::string& word) {
        return [this, word](const Args& a) -> Outcome {
            const std::string& path = a.Word("PATH");
            // This cannot go through Resolve, which treats finding nothing as the failure. One
            // match or several both fail here.
            if (word == "missing") {
                auto found = world_.FindAllByPath(path);
                if (found.empty()) return std::nullopt;
                return Failure{"no object at " + path, found.front()->FullPath()};
            }
            Failure why;
            engine::GameObject* go = Resolve(path, why);
            if (!go) return why;
            if (word == "exists") return std::nullopt;
            bool active = go->activeInHierarchy();
            // Covers both words: for "inactive" the left side is false, so the check passes when
            // the object is not active.
            if ((word == "active") == active) return std::nullopt;
            return Failure{path + " " + word, active ? "active" : "inactive"};
        };
    };
    for (const char* w : {"active", "inactive", "exists", "missing"})
        Register({{Condition, std::string(w) + " PATH", objectState(w)}});

    Register({
        {Condition, "text PATH == \"TEXT\"",
         [this](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = Resolve(a.Word("PATH"), why);
             if (!go) return why;
             for (auto& c : go->components())
                 if (auto* t = dynamic_cast<const engine::TextSource*>(c.get())) {
                     // The first text source on the object decides; a mismatch there fails without
                     // looking at later components.
                     std::string shown = t->DisplayedText();
                     if (shown == a.Word("TEXT")) return std::nullopt;
                     return Failure{"text " + Quote(a.Word("TEXT")), Quote(shown)};
                 }
             return Failure{"a text on " + a.Word("PATH"), "none"};
         }},
        {Condition, "pref KEY == VALUE",
         [](const Args& a) -> Outcome {
             const std::string& key = a.Key("KEY");
             // Both sides are compared as a script would write them, so the stored text "5" keeps
             // its quotes and does not equal the number 5. A key that is not set shows as a bare
             // "missing", which neither a quoted text nor a number can equal.
             std::string want;
             if (auto text = a.Quoted("VALUE")) {
                 want = Quote(*text);
             } else {
                 auto v = ReadInteger<int>(a.Word("VALUE"));
                 if (!v) a.Refuse("VALUE", "a whole number or a quoted text");
                 want = std::to_string(*v);
             }
             std::string saw = PrefShown(key);
             if (saw == want) return std::nullopt;
             return Failure{key + " == " + want, saw};
         }},
        {Condition, "pref KEY missing",
         [](const Args& a) -> Outcome {
             const std::string& key = a.Key("KEY");
             if (!engine::Prefs::HasKey(key)) return std::nullopt;
             return Failure{key + " missing", PrefShown(key)};
         }},
        {Condition, "log \"LINE\" count N",
         [](const Args& a) -> Outcome {
             long long n = a.Count("N");
             auto seen = static_cast<long long>(engine::Log::Count(a.Word("LINE")));
             if (seen == n) return std::nullopt;
             return Failure{std::to_string(n) + " lines " + Quote(a.Word("LINE")), std::to_string(seen)};
         }},
        {Condition, "timescale == X",
         [this](const Args& a) -> Outcome {
             double x = a.Real("X", 0, 100);
             double ts = world_.timeState().timeScale;
             // The tolerance is relative above 1 and fixed below it: 0.0001 for an X of 100,
             // 0.000001 for an X of 0.5.
             if (std::fabs(ts - x) <= 1e-6 * std::max(1.0, std::fabs(x))) return std::nullopt;
             return Failure{"timescale " + a.Word("X"), ShownNumber(ts)};
         }},
    });
}

}  // namespace app
