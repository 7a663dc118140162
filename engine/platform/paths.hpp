#pragma once
#include <filesystem>

namespace engine::platform {

// $XDG_DATA_HOME/brambleton, else ~/.local/share/brambleton.
std::filesystem::path DataDir();
// $XDG_STATE_HOME/brambleton, else ~/.local/state/brambleton.
std::filesystem::path StateDir();
// $XDG_CONFIG_HOME/brambleton, else ~/.config/brambleton: what the player
// writes by hand (gamecontrollerdb.txt).
std::filesystem::path ConfigDir();
std::filesystem::path DefaultStorePath();  // DataDir()/prefs.sqlite
std::filesystem::path DefaultLogPath();    // StateDir()/brambleton.log
std::filesystem::path GamepadMappingsPath();  // ConfigDir()/gamecontrollerdb.txt

}  // namespace engine::platform
