#pragma once
#include <filesystem>

namespace engine::platform {

// $XDG_DATA_HOME/brambleton, else ~/.local/share/brambleton.
std::filesystem::path DataDir();
// $XDG_STATE_HOME/brambleton, else ~/.local/state/brambleton.
std::filesystem::path StateDir();
std::filesystem::path DefaultStorePath();  // DataDir()/prefs.sqlite
std::filesystem::path DefaultLogPath();    // StateDir()/brambleton.log

}  // namespace engine::platform
