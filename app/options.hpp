#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    double frameTime = 1.0 / 60.0;
    std::string storePath;   // empty: the default store
    std::optional<unsigned long long> seed;
    std::string scene;       // empty: the boot scene
    std::string script;      // empty: none; "-" standard input
    std::string logPath;     // empty: the default log file
    std::optional<long long> frames;  // run this many frames, then exit
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false;  // --window: this size, not the one the window had last time
    bool fullscreen = false;
    double fps = 60.0;       // frame cap of windowed runs; 0: none
    bool fpsGiven = false;   // --fps was given: it outlasts the player's stored frame cap
    double idleFps = 10.0;   // cap once nobody has touched anything for a while; 0: never drop
    bool idleFpsGiven = false;  // --idle-fps was given: a scripted run keeps it
    std::string screenshot;  // PNG of the last frame, then exit
    std::string ads = "fill";  // the local test ad network: fill, nofill or flaky
    std::string caFile;      // an extra CA bundle trusted for HTTPS
    std::optional<int> car;  // the vehicle, 1..5: the sandbox's, or the drive's with --level
    // A drive started straight from the command line: mode 1..3, level 1..10.
    struct Drive {
        int mode = 0;
        int level = 0;
    };
    std::optional<Drive> level;
    std::optional<int> weather;  // with --level: 0 day, 1 rain
    bool autodrive = false;      // the autopilot drives
    std::optional<int> quality;  // the engine quality level for the whole run; empty: the menu's setting
    std::string cpServer;    // empty: the publisher's cross-promotion server
    bool showHelp = false;
    bool showVersion = false;
};

// Parses argv; on a bad flag returns nullopt and fills error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
