#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a game file lives: "shaders/lit.vert" under the first assets folder
// that has it, looked for in $BRAMBLETON_ASSETS, <executable dir>/assets,
// <executable dir>/../assets, <executable dir>/../share/brambleton (installed),
// then the source tree the build came from for a binary inside its build
// folder, /usr/share/brambleton for any other. When no folder has the file,
// the path under the first folder that exists (so the caller's error names a
// sensible place).
std::filesystem::path AssetPath(std::string_view relative);
// The folders searched, in order, that exist right now.
std::vector<std::filesystem::path> AssetRoots();

// A whole file, or nullopt when it cannot be read. Goes through SDL's file
// layer, which on Android also reads relative paths from inside the package.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);
std::optional<std::string> ReadFileText(const std::filesystem::path& path);
// Whether ReadFileBytes would find a file there (inside the package too).
bool FileExists(const std::filesystem::path& path);

}  // namespace engine
