/*
 * Turns the command line into an Options value or a single error text. One table of flags drives
 * both the reading and the help text, and each entry carries a small function that checks its
 * value and stores it. Parsing has three stages and stops at the first failure: the words are read
 * into the options, combinations of flags are checked, then the script, certificate and log paths
 * are looked at on disk. The last two stages work on the finished options, so it does not matter
 * to them in which order the flags came.
 */
#include "app/options.hpp"

#include <filesystem>
#include <functional>

#include "app/args.hpp"

namespace app {
namespace {

// One flag: how it is written, the help line, what its value must be and
// where it goes. A flag without a value word is a switch.
struct Flag {
    const char* name;
    const char* value;  // "N", "FILE", ...; nullptr for a switch
    const char* help;
    // Read only after apply has returned false. The switches return the true they assign, so
    // nullptr is fine for them.
    const char* takes;  // what a bad value is told it should be
    // May store a value before judging it: on false, ParseOptions drops the whole Options, so a
    // half-set field never gets out. A switch is called with an empty v.
    std::function<bool(Options& o, const std::string& v)> apply;  // false: a bad value
};

// A port after the host of https://host[:port] (IPv6 hosts in brackets).
bool PortInRange(const std::string& address) {
    const std::string scheme = "https://";
    if (address.rfind(scheme, 0) != 0) return true;  // the game refuses the rest itself
    std::string host = address.substr(scheme.size());
    while (!host.empty() && host.back() == '/') host.pop_back();
    // The last colon is the port's unless it lies inside brackets. In "[a:b]" it is at 2 and the
    // "]" at 4, so there is no port to check; in "[a:b]:8443" it comes after the "]" and 8443 is
    // read. An empty host has no colon, so the test below returns before front() is reached.
    std::size_t colon = host.rfind(':');
    if (colon == std::string::npos || (host.front() == '[' && host.rfind(']') > colon)) return true;
    return ReadInteger<int>(std::string_view(host).substr(colon + 1), 1, 65535).has_value();
}

// Built on the first call and unchanged afterwards, so pointers to its entries stay good until the
// program ends. The order here is the order of the lines in the help text.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "no window, no audio device, manual clock", nullptr,
         [](Options& o, const std::string&) { return o.headless = true; }},
        {"--frame-time", "S", "seconds per frame on the manual clock (default 1/60)", "seconds from 0.0001 to 10",
         [](Options& o, const std::string& v) {
             auto d = ReadReal(v, 1e-4, 10);
             if (d) o.frameTime = *d;
             return d.has_value();
         }},
        {"--frames", "N", "run N frames, then exit", "a whole number from 0 to 10000000",
         [](Options& o, const std::string& v) {
             // The upper limit is also spelled out in the error text above; change the two
             // together.
             auto n = ReadInteger<long long>(v, 0, kMaxFrames);
             if (n) o.frames = *n;
             return n.has_value();
         }},
        {"--window", "WxH", "window size (default 1280x720)", "WIDTHxHEIGHT from 64 to 16384, like 1280x720",
         [](Options& o, const std::string& v) {
             // Splits at the first "x": 1280x720 gives "1280" and "720". With nothing after the
             // "x", substr starts exactly at the end, which is allowed and yields an empty view.
             // Both numbers must be good before either is stored.
             auto x = v.find('x');
             if (x == std::string::npos) return false;
             auto w = ReadInteger<int>(std::string_view(v).substr(0, x), 64, 16384);
             auto h = ReadInteger<int>(std::string_view(v).substr(x + 1), 64, 16384);
             if (!w || !h) return false;
             o.windowWidth = *w;
             o.windowHeight = *h;
             o.windowGiven = true;
             return true;
         }},
        {"--fullscreen", nullptr, "fill the screen", nullptr,
         [](Options& o, const std::string&) { return o.fullscreen = true; }},
        {"--fps", "N", "frame cap of a windowed run (default 60, 0 for none)", "frames per second from 0 to 1000",
         [](Options& o, const std::string& v) {
             auto d = ReadReal(v, 0, 1000);
             if (d) o.fps = *d;
             o.fpsGiven = true;
             return d.has_value();
         }},
        {"--idle-fps", "N", "frame cap after 3 s without input (default 10, 0 to keep --fps; a --script run has none unless given)",
         "frames per second from 0 to 1000",
         [](Options& o, const std::string& v) {
             auto d = ReadReal(v, 0, 1000);
             if (d) o.idleFps = *d;
             o.idleFpsGiven = true;
             return d.has_value();
         }},
        {"--screenshot", "FILE", "write a PNG of the frame after --frames N (default 120), then exit", "a file name",
         [](Options& o, const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--ads", "fill|nofill|flaky", "how the local test ad network answers (default fill)",
         "fill, nofill or flaky",
         [](Options& o, const std::string& v) {
             o.ads = v;
             return v == "fill" || v == "nofill" || v == "flaky";
         }},
        {"--ca-file", "PATH", "also trust the certificates in this PEM file for HTTPS", "a readable file",
         [](Options& o, const std::string& v) {
             o.caFile = v;
             return !v.empty();
         }},
        {"--cp-server", "URL", "the cross-promotion server, https://host[:port]",
         "https://host[:port] with a port from 1 to 65535",
         [](Options& o, const std::string& v) {
             o.cpServer = v;
             return PortInRange(v);
         }},
        {"--car", "N", "the vehicle, 1 .. 5: the sandbox's (default 1), or with --level the stored \"Car\" (1 on a fresh save)",
         "a vehicle number from 1 to 5",
         [](Options& o, const std::string& v) {
             auto n = ReadInteger<int>(v, 1, 5);
             if (n) o.car = *n;
             return n.has_value();
         }},
        {"--level", "MODE:LEVEL", "store the mode and level and open the drive after the boot, not the menu",
         "MODE:LEVEL with a mode from 1 to 3 and a level from 1 to 10, like 1:1",
         [](Options& o, const std::string& v) {
             auto colon = v.find(':');
             if (colon == std::string::npos) return false;
             // For "2:7" the mode is 2 and the level 7. The limits match the ranges that Options
             // states for Drive.
             auto mode = ReadInteger<int>(std::string_view(v).substr(0, colon), 1, 3);
             auto level = ReadInteger<int>(std::string_view(v).substr(colon + 1), 1, 10);
             if (!mode || !level) return false;
             o.level = Options::Drive{*mode, *level};
             return true;
         }},
        {"--weather", "day|rain", "the weather of a drive started with --level (default day)", "day or rain",
         [](Options& o, const std::string& v) {
             if (v != "day" && v != "rain") return false;
             o.weather = v == "day" ? 0 : 1;
             return true;
         }},
        {"--autodrive", nullptr, "the autopilot drives; headless, the run ends with the drive's result", nullptr,
         [](Options& o, const std::string&) { return o.autodrive = true; }},
        {"--quality", "N", "engine quality level 0 .. 5 for this run (default: the menu's setting)",
         "a quality level from 0 to 5",
         [](Options& o, const std::string& v) {
             auto n = ReadInteger<int>(v, 0, 5);
             if (n) o.quality = *n;
             return n.has_value();
         }},
        {"--store", "PATH", "the save file (default $XDG_DATA_HOME/brambleton/prefs.sqlite)", "a file name",
         [](Options& o, const std::string& v) {
             o.storePath = v;
             return true;
         }},
        {"--log", "FILE", "the log file (default $XDG_STATE_HOME/brambleton/brambleton.log)", "a file name",
         [](Options& o, const std::string& v) {
             o.logPath = v;
             return true;
         }},
        {"--seed", "N", "seed the random generator", "a whole number from 0 to 18446744073709551615",
         [](Options& o, const std::string& v) {
             // No limits are passed: the whole range of the type is open to a seed, up to 2^64 - 1
             // as the error text says.
             auto n = ReadInteger<unsigned long long>(v);
             if (n) o.seed = *n;
             return n.has_value();
         }},
        {"--scene", "NAME|INDEX", "start in this scene instead of the boot scene", "a scene name or index",
         [](Options& o, const std::string& v) {
             o.scene = v;
             return !v.empty();
         }},
        {"--script", "FILE|-", "run a scenario script (see README), then exit with its result", "a file name or -",
         [](Options& o, const std::string& v) {
             o.script = v;
             return !v.empty();
         }},
        {"--version", nullptr, "print the version", nullptr,
         [](Options& o, const std::string&) { return o.showVersion = true; }},
        {"--help", nullptr, "print this text", nullptr, [](Options& o, const std::string&) { return o.showHelp = true; }},
    };
    return flags;
}

// Compares whole names, so a shortened flag such as --head is unknown, although getopt_long would
// accept a clear abbreviation. Returns nullptr when nothing matches.
const Flag* FindFlag(const std::string& name) {
    for (const Flag& f : Flags())
        if (name == f.name) return &f;
    return nullptr;
}

// Each word into the options it sets; false and an error at the first bad one.
// As getopt_long reads long options: a value is the next word or follows an
// "=" in the same word (--window=800x600), a switch takes none, and "--" ends
// the flags. The game takes no words of its own, so nothing may follow it.
bool ReadFlags(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") {
            // A closing "--" with nothing behind it is harmless and ends the reading with success.
            if (i + 1 == args.size()) return true;
            error = "unexpected argument '" + Printable(args[i + 1]) + "' (brambleton takes flags only)";
            return false;
        }
        // Only a word that starts with "--" is split, and at its first "=", so any further "="
        // stays in the value.
        std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        std::string name = equals == std::string::npos ? word : word.substr(0, equals);
        // -h is the one short form; it is swapped for the long name before the search, so the
        // table needs no entry for it.
        const Flag* flag = FindFlag(name == "-h" ? "--help" : name);
        if (!flag) {
            error = "unknown flag '" + Printable(name) + "'";
            return false;
        }
        std::string value;
        if (!flag->value) {
            // Looks for the "=" itself, not for text after it: --headless= is refused too.
            if (equals != std::string::npos) {
                error = std::string(flag->name) + " takes no value, not '" + Printable(word.substr(equals + 1)) + "'";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else {
            if (i + 1 >= args.size()) {
                error = std::string(flag->name) + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, which is what lets "--script -" work.
            // It also means that "--log --headless" names a log file "--headless" and leaves the
            // switch unset. Advancing i keeps the loop from reading the value as a flag.
            value = args[++i];
        }
        // Each apply overwrites its field, so when a flag is repeated with good values the last
        // one wins.
        if (!flag->apply(o, value)) {
            error = std::string(flag->name) + " takes " + flag->takes + ", not '" + Printable(value) + "'";
            return false;
        }
    }
    return true;
}

// Flags that cannot go together.
bool CheckCombinations(const Options& o, std::string& error) {
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; drop --headless (under no display use xvfb-run)";
        return false;
    }
    if (o.level && !o.scene.empty()) {
        error = "--level opens the drive itself; drop --scene";
        return false;
    }
    // Both flags only make sense for a drive opened by --level. Weather is tested by has_value,
    // because a given "day" is stored as 0.
    for (auto [flag, given] : {std::pair{"--weather", o.weather.has_value()}, std::pair{"--autodrive", o.autodrive}})
        if (given && !o.level) {
            error = std::string(flag) + " goes with a drive: add --level MODE:LEVEL";
            return false;
        }
    // An optional that was never set does not equal 0, so --screenshot without --frames passes
    // here.
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs at least one frame to take; drop --frames 0";
        return false;
    }
    return true;
}

// Files read at start-up are regular files: a folder or a FIFO would pass for
// an empty script or hang the start.
bool CheckInputFiles(const Options& o, std::string& error) {
    for (auto [flag, path] : {std::pair{"--script", &o.script}, std::pair{"--ca-file", &o.caFile}}) {
        // An empty path means the flag was not given. "-" is standard input for the script only;
        // for --ca-file it is an ordinary file name. The string_view makes this a comparison of
        // text, where two plain char pointers would compare addresses.
        if (path->empty() || (*path == "-" && std::string_view(flag) == "--script")) continue;
        std::string why = CheckReadableFile(*path);
        if (!why.empty()) {
            error = std::string(flag) + " '" + Printable(*path) + "' " + why;
            return false;
        }
    }
    // The log is appended to: an existing path must be a file or a character
    // device (/dev/null, a terminal); a FIFO would hold up the start until
    // something reads it, and a folder cannot be written.
    if (!o.logPath.empty()) {
        // The error_code overload reports trouble without throwing. A path that does not exist
        // yet, or whose status cannot be read, counts as not existing and is let through. Links
        // are followed, so a link is judged by what it points to.
        std::error_code ec;
        auto st = std::filesystem::status(o.logPath, ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st) &&
            !std::filesystem::is_character_file(st)) {
            error = "--log '" + Printable(o.logPath) + "' " +
                    (std::filesystem::is_directory(st) ? "is a folder, not a file"
                                                       : "is neither a file nor a character device");
            return false;
        }
    }
    return true;
}

}  // namespace

const char* UsageText() {
    // Static, so the pointer returned below stays valid after the call; the caller must not free
    // it.
    static const std::string text = [] {
        std::string s = "usage: brambleton [flags]\n";
        for (const Flag& f : Flags()) {
            std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
            // Pads the flag to column 24. "  --frames N" is 12 characters and gets 12 spaces; "
            // --ads fill|nofill|flaky" is 25 and gets the minimum of two.
            s += left + std::string(left.size() < 24 ? 24 - left.size() : 2, ' ') + f.help + "\n";
        }
        s += "A value may also follow its flag after '=' (--window=800x600); '--' ends the flags.\n";
        return s;
    }();
    return text.c_str();
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // The || chain stops at the first stage that fails, so error holds that stage's message and is
    // not overwritten by a later one.
    if (!ReadFlags(args, o, error) || !CheckCombinations(o, error) || !CheckInputFiles(o, error)) return std::nullopt;
    return o;
}

}  // namespace app
