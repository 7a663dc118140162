/*
 * Runs a scenario script against a world, line by line. Run hands each line to RunLine, which
 * splits it into tokens and finds the first word in the command table; expect and until pass their
 * words to Check, which does the same with the condition table. The built-in advance, frames and
 * until commands move the game on through the runFrame_ callback. The first Failure ends the
 * script with status 1. The quit command sets quit_, which stops both the reading of lines and the
 * frame loops, and the script then counts as passed.
 */
#include "app/scenario_runner.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/text_source.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"

namespace app {
namespace {

// Accepts a word only if all of it is one finite number; the isfinite test turns away "inf" and
// "nan", which from_chars parses.
bool ParseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The end-pointer test rejects trailing characters such as "3s", and a number too large for long
// long fails through ec.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Nothing inside is escaped, so the result suits messages and comparisons but isn't meant to be
// tokenized again.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Joins the tokens in [from, to) with single spaces; the default to reaches the end of the list.
std::string Join(const std::vector<Token>& t, std::size_t from = 0, std::size_t to = std::string::npos) {
    std::string s;
    for (std::size_t i = from; i < t.size() && i < to; ++i) {
        if (!s.empty()) s += ' ';
        s += t[i].quoted ? Quote(t[i].text) : t[i].text;
    }
    return s;
}

// Builds the failure for a wrongly formed line: the accepted form as expected, the words given as
// seen.
Failure Usage(const std::string& form, const std::vector<Token>& args) {
    return {form, "'" + Join(args) + "'"};
}

// The stored value as a script would write it, or "missing".
std::string PrefShown(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return "missing";
    // The default passed to GetString marks "no text here": if it comes back, the value is read as
    // an integer. Text is returned in quotes and integers bare, so a stored text 5 and a stored
    // number 5 look different.
    static const std::string kNoText = "\x01";
    std::string s = engine::Prefs::GetString(key, kNoText);
    if (s != kNoText) return Quote(s);
    return std::to_string(engine::Prefs::GetInt(key));
}

// Stream output drops trailing zeros, giving "2" or "0.5" where std::to_string would give
// "2.000000".
std::string FormatSeconds(double s) {
    std::ostringstream o;
    o << s;
    return o.str();
}

}  // namespace

// The world is held by reference and must outlive the runner. frameTime is a divisor, so it must
// be above zero, and it has to equal the step runFrame makes, since durations are turned into
// frame counts with it. The built-ins go in first, so a later registration can replace one.
ScenarioRunner::ScenarioRunner(engine::World& world, double frameTime, FrameFn runFrame)
    : world_(world), frameTime_(frameTime), runFrame_(std::move(runFrame)) {
    AddBuiltins();
}

// Assigning through [] means that a second registration under the same name replaces the first.
void ScenarioRunner::AddCommand(const std::string& name, Command cmd) { commands_[name] = std::move(cmd); }
void ScenarioRunner::AddCondition(const std::string& name, Condition c) { conditions_[name] = std::move(c); }

// Splits a line at spaces, tabs and carriage returns. A # starts a comment only where a word could
// begin, so a#b is one word; a quote inside a bare word is likewise kept as a plain character.
// error is set on failure but not cleared on success, so callers pass in an empty string.
std::vector<Token> ScenarioRunner::Tokenize(const std::string& line, std::string& error) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;  // the rest is a comment
        } else if (c == '"') {
            // Marked quoted from the start, so "" yields an empty token instead of vanishing.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash takes the next character as it is: \" gives a quote and \n gives the
                // letter n, not a line break.
                if (d == '\\' && i < line.size()) {
                    t.text += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            // The tokens read so far are dropped, so a caller can't act on half a line.
            if (!closed) {
                error = "unterminated quote";
                return {};
            }
            out.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return out;
}

void ScenarioRunner::RunFrames(long long n) {
    // quit_ is tested before each frame, so after a quit no further frame runs from here.
    for (long long i = 0; i < n && !quit_; ++i) runFrame_();
}

// The 1e-6 is a fraction of a frame and absorbs rounding in the division: a quotient of
// 6.0000000001 gives 6 frames, where a plain ceil would give 7.
void ScenarioRunner::Advance(double seconds) {
    // Frames are whole; a partial one still runs, so "advance 0.01" runs one frame.
    long long n = static_cast<long long>(std::ceil(seconds / frameTime_ - 1e-6));
    // A negative duration rounds to a negative count, which becomes zero frames.
    RunFrames(std::max(0LL, n));
}

// why is filled only when null is returned. If several objects match, their full paths are listed
// so that the script's path can be made longer until it fits just one.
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

// Takes the condition's name followed by its arguments and passes on only the arguments. A bare
// "expect" arrives here empty and fails.
Outcome ScenarioRunner::Check(const std::vector<Token>& cond) {
    if (cond.empty()) return Failure{"a condition", "nothing"};
    auto it = conditions_.find(cond[0].text);
    if (it == conditions_.end()) return Failure{"a known condition", "'" + cond[0].text + "'"};
    std::vector<Token> args(cond.begin() + 1, cond.end());
    return it->second(args);
}

// The tokenizer's error is tested before the empty list, because an unterminated quote also
// returns no tokens; in the other order it would pass as a blank line. Blank and comment-only
// lines succeed.
Outcome ScenarioRunner::RunLine(const std::string& line) {
    std::string error;
    auto tokens = Tokenize(line, error);
    if (!error.empty()) return Failure{"a well-formed line", error};
    if (tokens.empty()) return std::nullopt;
    auto it = commands_.find(tokens[0].text);
    if (it == commands_.end()) return Failure{"a known command", "'" + tokens[0].text + "'"};
    std::vector<Token> args(tokens.begin() + 1, tokens.end());
    return it->second(args);
}

int ScenarioRunner::Run(std::istream& script, std::ostream& out) {
    // Kept for the print command. It still points to out after Run returns, so out must outlive
    // any later print through RunLine.
    out_ = &out;
    std::string line;
    int number = 0;
    // quit_ is tested before reading, so the lines after a quit are neither read nor checked.
    while (!quit_ && std::getline(script, line)) {
        // Blank and comment lines are counted as well, so the number in a failure matches the
        // script file.
        ++number;
        Outcome r = RunLine(line);
        if (r) {
            // Trims only the copy that is shown: a carriage return left by Windows line ends would
            // garble the message, and indentation would only pad it.
            std::string shown = line;
            while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
            std::size_t start = shown.find_first_not_of(" \t");
            shown = start == std::string::npos ? "" : shown.substr(start);
            out << "FAIL line " << number << ": " << shown << ": expected " << r->expected << ", saw "
                << r->saw << std::endl;
            return 1;
        }
    }
    out << "scenario passed" << std::endl;
    return 0;
}

void ScenarioRunner::AddBuiltins() {
    AddCommand("advance", [this](const std::vector<Token>& a) -> Outcome {
        double s = 0;
        if (a.size() != 1 || !ParseDouble(a[0].text, s) || s < 0) return Usage("advance SECONDS", a);
        Advance(s);
        return std::nullopt;
    });
    AddCommand("frames", [this](const std::vector<Token>& a) -> Outcome {
        long long n = 0;
        if (a.size() != 1 || !ParseInt(a[0].text, n) || n < 0) return Usage("frames N", a);
        RunFrames(n);
        return std::nullopt;
    });
    AddCommand("expect", [this](const std::vector<Token>& a) -> Outcome { return Check(a); });
    // The condition is checked once before any frame, so one that already holds costs no time, and
    // "within 0" is a single check. The keyword is looked for at the second word from the end,
    // which leaves the condition free to contain "within" itself.
    AddCommand("until", [this](const std::vector<Token>& a) -> Outcome {
        double s = 0;
        if (a.size() < 3 || a[a.size() - 2].text != "within" || !ParseDouble(a.back().text, s) || s < 0)
            return Usage("until CONDITION within SECONDS", a);
        std::vector<Token> cond(a.begin(), a.end() - 2);
        // Rounded as in Advance: 0.5 seconds at 1/60 second per frame allows 30 frames, and so up
        // to 31 checks.
        long long limit = static_cast<long long>(std::ceil(s / frameTime_ - 1e-6));
        Outcome r = Check(cond);
        // Any failure counts as "not yet", including a usage failure from a malformed condition,
        // so that one is reported only after the frames are used up.
        for (long long i = 0; r && i < limit && !quit_; ++i) {
            runFrame_();
            r = Check(cond);
        }
        // Only the last check's failure is reported, with the time limit added to its expected
        // part.
        if (r) r->expected += " within " + FormatSeconds(s) + " s";
        return r;
    });
    AddCommand("pref", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 4 || a[0].text != "set" || (a[2].text != "int" && a[2].text != "text"))
            return Usage("pref set KEY int|text VALUE", a);
        if (a[2].text == "int") {
            long long v = 0;
            // The range is tested before the cast, since 2147483648 fits in long long but not in
            // the int that is stored.
            if (!ParseInt(a[3].text, v) || v < INT32_MIN || v > INT32_MAX)
                return Failure{"a 32-bit integer", "'" + a[3].text + "'"};
            engine::Prefs::SetInt(a[1].text, static_cast<int>(v));
        } else {
            engine::Prefs::SetString(a[1].text, a[3].text);
        }
        return std::nullopt;
    });
    AddCommand("load", [this](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("load SCENE", a);
        long long idx = 0;
        // A word that parses as a number is taken as an index, anything else is looked up as a
        // name, so a scene named only with digits has to be loaded by its index.
        int index = ParseInt(a[0].text, idx) ? static_cast<int>(idx) : world_.SceneIndex(a[0].text);
        if (index < 0 || index >= world_.sceneCount()) return Failure{"a scene name or index", "'" + a[0].text + "'"};
        world_.LoadSceneNow(index);
        return std::nullopt;
    });
    AddCommand("print", [this](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("print scene|prefs|log|time", a);
        // out_ is null until Run is called, so a print through RunLine alone goes to std::cout.
        std::ostream& o = out_ ? *out_ : std::cout;
        const std::string& what = a[0].text;
        if (what == "scene") {
            o << "scene " << world_.activeSceneName() << " (" << world_.activeSceneIndex() << ")\n";
            // Objects already being destroyed are left out, while inactive ones are listed with a
            // mark.
            for (auto& go : world_.objects())
                if (!go->destroying())
                    o << "  " << go->FullPath() << (go->activeInHierarchy() ? "" : " [inactive]")
                      << (go->persistent() ? " [persistent]" : "") << "\n";
        } else if (what == "prefs") {
            o << engine::Prefs::Current().Dump();
        } else if (what == "log") {
            for (const auto& l : engine::Log::Lines()) o << l.text << "\n";
        } else if (what == "time") {
            auto& t = world_.timeState();
            o << "frame " << t.frameCount << ", time " << t.time << ", real " << t.unscaledTime
              << ", timescale " << t.timeScale << "\n";
        } else {
            return Usage("print scene|prefs|log|time", a);
        }
        o.flush();
        return std::nullopt;
    });
    AddCommand("quit", [this](const std::vector<Token>& a) -> Outcome {
        if (!a.empty()) return Usage("quit", a);
        // Only sets the flag: this line itself succeeds, and the loops that test quit_ stop at
        // their next step.
        quit_ = true;
        return std::nullopt;
    });

    // ---- conditions
    AddCondition("scene", [this](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("scene NAME", a);
        if (world_.activeSceneName() == a[0].text) return std::nullopt;
        return Failure{"scene " + a[0].text, "scene " + world_.activeSceneName()};
    });
    // Makes one condition per word. The word is captured by value because the returned lambda
    // outlives this call.
    auto objectState = [this](const std::string& word) {
        return [this, word](const std::vector<Token>& a) -> Outcome {
            if (a.size() != 1) return Usage(word + " PATH", a);
            Failure why;
            // Handled before Resolve, which treats zero matches as a failure. With two matches at
            // a path, both "missing" and "exists" fail, as the latter needs exactly one.
            if (word == "missing") {
                auto found = world_.FindAllByPath(a[0].text);
                if (found.empty()) return std::nullopt;
                return Failure{"no object at " + a[0].text, found.front()->FullPath()};
            }
            engine::GameObject* go = Resolve(a[0].text, why);
            if (!go) return why;
            if (word == "exists") return std::nullopt;
            bool active = go->activeInHierarchy();
            // One comparison serves both words: for "inactive" the left side is false, so it holds
            // when the object isn't active.
            if ((word == "active") == active) return std::nullopt;
            return Failure{a[0].text + " " + word, active ? "active" : "inactive"};
        };
    };
    for (const char* w : {"active", "inactive", "exists", "missing"}) AddCondition(w, objectState(w));
    AddCondition("text", [this](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 3 || a[1].text != "==") return Usage("text PATH == \"TEXT\"", a);
        Failure why;
        engine::GameObject* go = Resolve(a[0].text, why);
        if (!go) return why;
        // The first component that is a TextSource decides the result; further ones on the same
        // object are not looked at.
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<const engine::TextSource*>(c.get())) {
                std::string shown = t->DisplayedText();
                if (shown == a[2].text) return std::nullopt;
                return Failure{"text " + Quote(a[2].text), Quote(shown)};
            }
        return Failure{"a text on " + a[0].text, "none"};
    });
    AddCondition("pref", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() == 2 && a[1].text == "missing") {
            if (!engine::Prefs::HasKey(a[0].text)) return std::nullopt;
            return Failure{a[0].text + " missing", PrefShown(a[0].text)};
        }
        if (a.size() != 3 || a[1].text != "==") return Usage("pref KEY == VALUE | pref KEY missing", a);
        std::string want;
        // Both sides are compared in the form PrefShown gives, so the type counts: a stored number
        // 5 matches 5 but not "5". An absent key shows as missing without quotes, which equals
        // neither a quoted text nor a number.
        if (a[2].quoted) {
            want = Quote(a[2].text);
        } else {
            long long v = 0;
            if (!ParseInt(a[2].text, v)) return Failure{"an integer or a quoted text", "'" + a[2].text + "'"};
            // Parsing and printing again evens out the spelling, so 007 is compared as 7.
            want = std::to_string(v);
        }
        std::string saw = PrefShown(a[0].text);
        if (saw == want) return std::nullopt;
        return Failure{a[0].text + " == " + want, saw};
    });
    AddCondition("log", [](const std::vector<Token>& a) -> Outcome {
        long long n = 0;
        if (a.size() != 3 || a[1].text != "count" || !ParseInt(a[2].text, n)) return Usage("log \"LINE\" count N", a);
        auto seen = static_cast<long long>(engine::Log::Count(a[0].text));
        // The count must be exact, so "count 0" checks that the line was not logged.
        if (seen == n) return std::nullopt;
        return Failure{std::to_string(n) + " lines " + Quote(a[0].text), std::to_string(seen)};
    });
    AddCondition("timescale", [this](const std::vector<Token>& a) -> Outcome {
        double x = 0;
        if (a.size() != 2 || a[0].text != "==" || !ParseDouble(a[1].text, x)) return Usage("timescale == X", a);
        double ts = world_.timeState().timeScale;
        // The tolerance is 1e-6 for values up to 1 and grows with larger ones: for 100 it is
        // 0.0001.
        if (std::fabs(ts - x) <= 1e-6 * std::max(1.0, std::fabs(x))) return std::nullopt;
        return Failure{"timescale " + a[1].text, FormatSeconds(ts)};
    });
}

}  // namespace app
