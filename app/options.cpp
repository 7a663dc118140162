#include "app/options.hpp"

#include <charconv>
#include <cmath>

namespace app {
namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

}  // namespace

const char* UsageText() {
    return "usage: brambleton [flags]\n"
           "  --headless            no window, no audio device, manual clock\n"
           "  --frame-time S        seconds per frame on the manual clock (default 1/60)\n"
           "  --frames N            run N frames, then exit\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          fill the screen\n"
           "  --fps N               frame cap of a windowed run (default 60, 0 for none)\n"
           "  --idle-fps N          frame cap after 3 s without input (default 10, 0 to keep --fps)\n"
           "  --screenshot FILE     write a PNG of the frame after --frames N (default 120), then exit\n"
           "  --ads fill|nofill|flaky  how the local test ad network answers (default fill)\n"
           "  --ca-file PATH        also trust the certificates in this PEM file for HTTPS\n"
           "  --car N               the sandbox's vehicle, 1 .. 5 (default 1)\n"
           "  --cp-server URL       the cross-promotion server, https://host[:port]\n"
           "  --store PATH          the saved-progress file (default $XDG_DATA_HOME/brambleton/prefs.sqlite)\n"
           "  --log FILE            the log file (default $XDG_STATE_HOME/brambleton/brambleton.log)\n"
           "  --seed N              seed the random generator\n"
           "  --scene NAME|INDEX    start in this scene instead of the boot scene\n"
           "  --script FILE|-       run a scenario script (see README), then exit with its result\n"
           "  --version             print the version\n"
           "  --help                print this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!ParseNumber(v, d) || !(d > 0) || !std::isfinite(d) || d > 10) {
                error = "--frame-time takes seconds between 0 and 10, not '" + v + "'";
                return std::nullopt;
            }
            o.frameTime = d;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            long long n = 0;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT, like 1280x720, not '" + v + "'";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!ParseNumber(v, d) || d < 0 || d > 1000) {
                error = "--fps takes frames per second from 0 to 1000, not '" + v + "'";
                return std::nullopt;
            }
            o.fps = d;
        } else if (a == "--idle-fps") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!ParseNumber(v, d) || d < 0 || d > 1000) {
                error = "--idle-fps takes frames per second from 0 to 1000, not '" + v + "'";
                return std::nullopt;
            }
            o.idleFps = d;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            if (o.ads != "fill" && o.ads != "nofill" && o.ads != "flaky") {
                error = "--ads takes fill, nofill or flaky, not '" + o.ads + "'";
                return std::nullopt;
            }
        } else if (a == "--ca-file") {
            if (!value(o.caFile)) return std::nullopt;
        } else if (a == "--car") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!ParseNumber(v, n) || n < 1 || n > 5) {
                error = "--car takes a vehicle number from 1 to 5, not '" + v + "'";
                return std::nullopt;
            }
            o.car = n;
        } else if (a == "--cp-server") {
            if (!value(o.cpServer)) return std::nullopt;
        } else if (a == "--store") {
            if (!value(o.storePath)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logPath)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            unsigned long long n = 0;
            if (!ParseNumber(v, n)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else {
            error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; drop --headless (under no display use xvfb-run)";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
