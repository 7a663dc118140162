#include "engine/platform/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

fs::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some launchers run without HOME; the password entry still knows it.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// A relative XDG value is invalid and ignored, or the files would follow the working folder.
fs::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value) {
        fs::path p(value);
        if (p.is_absolute()) return p / "brambleton";
    }
    return Home() / fallbackUnderHome / "brambleton";
}

}  // namespace

fs::path DataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
fs::path StateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }
fs::path ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }
fs::path DefaultStorePath() { return DataDir() / "prefs.sqlite"; }
fs::path DefaultLogPath() { return StateDir() / "brambleton.log"; }
fs::path GamepadMappingsPath() { return ConfigDir() / "gamecontrollerdb.txt"; }

}  // namespace engine::platform
