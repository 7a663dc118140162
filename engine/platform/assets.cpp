#include "engine/platform/assets.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stays empty when SDL cannot tell the folder. Callers test for that, since joining "assets" to an
// empty path would search the working folder.
const fs::path& ExecutableDir() {
    static const fs::path dir = [] {
        fs::path p;
        if (char* base = SDL_GetBasePath()) {
            p = base;
            SDL_free(base);
        }
        return p;
    }();
    return dir;
}

bool IsDir(const fs::path& p) {
    // With an error code, a failed query counts as "not a folder" instead of throwing.
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// Whether the running binary lies inside the build folder it was built in.
bool RunsFromBuildTree() {
    static const bool inside = [] {
        std::error_code ec;
        fs::path build = fs::weakly_canonical(BT_BUILD_DIR, ec);
        if (ec || ExecutableDir().empty()) return false;
        fs::path exe = fs::weakly_canonical(ExecutableDir(), ec);
        if (ec) return false;
        auto rel = exe.lexically_relative(build);
        // With a build folder /b, a binary in /b/bin gives "bin" and is inside; one in /usr/bin
        // gives "../usr/bin" and is not.
        return !rel.empty() && *rel.begin() != "..";
    }();
    return inside;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Why opening or looking at `path` failed with `err`.
std::string LookFault(const fs::path& path, int err) {
    struct stat st {};
    if (err == ENOENT)
        return ::lstat(path.c_str(), &st) == 0 ? "is a link to a file that does not exist" : "does not exist";
    if (err == ELOOP) return "is a loop of symbolic links";
    return "cannot be read (" + ErrnoText(err) + ")";
}

const char* NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string OverLimit(std::size_t maxBytes) {
    constexpr std::size_t kMB = std::size_t{1} << 20;
    std::string amount = maxBytes % kMB == 0 && maxBytes > 0 ? std::to_string(maxBytes / kMB) + " MB"
                                                             : std::to_string(maxBytes) + " bytes";
    return "is over the limit of " + amount;
}

enum class Entry { None, Folder, Other };

// What is at `p`. Something is there when the name resolves, when it is a
// link to nothing, and when looking fails for another reason than its absence
// (a loop of links, a folder we may not look into).
Entry EntryAt(const fs::path& p) {
    struct stat st {};
    if (p.empty()) return Entry::None;
    if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? Entry::Folder : Entry::Other;
    int err = errno;
    if (err == ENOENT) return ::lstat(p.c_str(), &st) == 0 ? Entry::Other : Entry::None;
    if (err == ENOTDIR) return Entry::None;  // a file where a folder on the way should be
    return Entry::Other;
}

// Through SDL's file layer: what a relative path names inside an Android package.
std::optional<std::vector<std::uint8_t>> ReadPackaged(const fs::path& path, std::size_t maxBytes, std::string* why) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) {
        if (why) *why = "does not exist";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buf[16384];
    for (;;) {
        std::size_t n = SDL_RWread(rw, buf, 1, std::min(sizeof buf, maxBytes + 1 - out.size()));
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
        if (out.size() > maxBytes) break;
    }
    SDL_RWclose(rw);
    if (out.size() > maxBytes) {
        if (why) *why = OverLimit(maxBytes);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::vector<fs::path> AssetRoots() {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("BRAMBLETON_ASSETS"); env && *env) {
        candidates.emplace_back(env);
        if (!IsDir(candidates.back())) {
            // Named on purpose, so not passed over in silence; said once per value
            // (stays process-wide: the environment is the process's).
            static std::mutex mutex;
            static std::string said;
            std::lock_guard lock(mutex);
            if (said != env) {
                said = env;
                struct stat st {};
                std::string why = ::stat(env, &st) == 0 ? NotAFile(st.st_mode) : LookFault(env, errno);
                Log::Error(std::string("assets: $BRAMBLETON_ASSETS ") + env + " " + why + "; not used");
            }
        }
    }
    if (!ExecutableDir().empty()) {
        candidates.push_back(ExecutableDir() / "assets");
        candidates.push_back(ExecutableDir() / ".." / "assets");
        candidates.push_back(ExecutableDir() / ".." / "share" / "brambleton");
    }
    // A build's own binaries (the game, tests, tools) read the source tree's
    // assets; an installed copy never does, only the system's.
    candidates.emplace_back(RunsFromBuildTree() ? fs::path(BT_SOURCE_ASSETS_DIR) : fs::path("/usr/share/brambleton"));
    std::vector<fs::path> roots;
    for (auto& c : candidates)
        if (IsDir(c)) roots.push_back(c.lexically_normal());
    return roots;
}

fs::path AssetPath(std::string_view relative) {
    auto roots = AssetRoots();
    for (const auto& root : roots)
        if (EntryAt(root / relative) != Entry::None) return root / relative;
    // No folder on disk: a packaged build reads assets by relative path.
    if (roots.empty()) return fs::path(relative);
    return roots.front() / relative;
}

fs::path IconPath(std::string_view name, int size) {
    const std::string side = std::to_string(size);
    const fs::path file = fs::path(side + "x" + side) / "apps" / (std::string(name) + ".png");
    std::vector<fs::path> candidates;
    if (!ExecutableDir().empty()) candidates.push_back(ExecutableDir() / ".." / "share" / "icons" / "hicolor" / file);
    if (RunsFromBuildTree()) candidates.push_back(fs::path(BT_BUILD_DIR) / "packaging" / "icons" / file);
    candidates.push_back(fs::path("/usr/share/icons/hicolor") / file);
    for (const fs::path& c : candidates)
        if (EntryAt(c) == Entry::Other) return c.lexically_normal();
    return {};
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path, std::size_t maxBytes, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Look before opening: opening a FIFO waits for a writer, and a device
    // such as /dev/zero never ends.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT && path.is_relative() && ::lstat(path.c_str(), &st) != 0)
            return ReadPackaged(path, maxBytes, why);
        return fail(LookFault(path, err));
    }
    if (!S_ISREG(st.st_mode)) return fail(NotAFile(st.st_mode));
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(OverLimit(maxBytes));
    // Without blocking, and looked at again: it may have been swapped since.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(LookFault(path, errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(NotAFile(st.st_mode));
    }
    // The size said is only a hint (a file may grow, /proc's say 0): the
    // limit holds for what is read.
    std::vector<std::uint8_t> out;
    out.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    std::uint8_t buf[16384];
    int err = 0;
    while (out.size() <= maxBytes) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes + 1 - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    if (err) return fail("cannot be read (" + ErrnoText(err) + ")");
    if (out.size() > maxBytes) return fail(OverLimit(maxBytes));
    return out;
}

bool FileExists(const fs::path& path) {
    Entry e = EntryAt(path);
    if (e != Entry::None || !path.is_relative() || path.empty()) return e == Entry::Other;
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (rw) SDL_RWclose(rw);
    return rw != nullptr;
}

std::optional<std::string> ReadFileText(const fs::path& path, std::size_t maxBytes, std::string* why) {
    auto bytes = ReadFileBytes(path, maxBytes, why);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
