#pragma once
#include <cstddef>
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
// folder, /usr/share/brambleton for any other. A folder has the file when
// anything is there by that name, readable or not (a FIFO, a broken link, a
// loop of links): reading it then says what is wrong, rather than a copy from
// a later folder being read in its place. When no folder has the file, the
// path under the first folder that exists (so the caller's error names a
// sensible place).
std::filesystem::path AssetPath(std::string_view relative);
// The folders searched, in order, that exist right now. A $BRAMBLETON_ASSETS
// that is not a folder is left out with an error in the log.
std::vector<std::filesystem::path> AssetRoots();

// The desktop icon NAME at SIZE pixels as the package installs it: under
// <executable dir>/../share/icons/hicolor (installed), else, for a binary
// inside its build folder, the icons that build made (packaging/icons), else
// /usr/share/icons/hicolor. The first of them that has the file; empty when
// none has.
std::filesystem::path IconPath(std::string_view name, int size);

// The most a whole-file read takes unless its caller says: far more than any
// asset of ours, far less than the memory of a phone.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// A whole regular file of at most `maxBytes`, or nullopt with the reason in
// `why` (for "FILE: reason"): "does not exist", "is a FIFO, not a regular
// file", "is over the limit of 4 MB", "cannot be read (Permission denied)" ...
// A FIFO or a device is refused without being opened, so it neither waits for
// a writer nor reads forever. A relative path that is not on disk goes
// through SDL's file layer, which on Android reads from inside the package.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::size_t maxBytes = kMaxFileBytes,
                                                       std::string* why = nullptr);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::size_t maxBytes = kMaxFileBytes,
                                        std::string* why = nullptr);
// Whether anything but a folder is there (inside the package too): a file
// ReadFileBytes reads, or a FIFO, device, broken link or loop of links that it
// refuses with its reason.
bool FileExists(const std::filesystem::path& path);

}  // namespace engine
