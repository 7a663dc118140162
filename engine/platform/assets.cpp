/*
 * Finds the folders that hold game data and reads files from them. AssetPath takes the existing
 * folders from AssetRoots in priority order and joins the name to the first that has it; the
 * readers then open such a path through SDL. The executable's folder and the build-tree test are
 * worked out once and kept, while the roots are looked up again on each call.
 */
#include "engine/platform/assets.hpp"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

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

}  // namespace

std::vector<fs::path> AssetRoots() {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("BRAMBLETON_ASSETS"); env && *env) candidates.emplace_back(env);
    if (!ExecutableDir().empty()) {
        candidates.push_back(ExecutableDir() / "assets");
        candidates.push_back(ExecutableDir() / ".." / "assets");
        candidates.push_back(ExecutableDir() / ".." / "share" / "brambleton");
    }
    // A build's own binaries (the game, tests, tools) read the source tree's
    // assets; an installed copy never does, only the system's.
    candidates.emplace_back(RunsFromBuildTree() ? fs::path(BT_SOURCE_ASSETS_DIR) : fs::path("/usr/share/brambleton"));
    std::vector<fs::path> roots;
    // Keeps the candidates' order, which is the search priority, and folds /opt/bin/../assets into
    // /opt/assets.
    for (auto& c : candidates)
        if (IsDir(c)) roots.push_back(c.lexically_normal());
    return roots;
}

fs::path AssetPath(std::string_view relative) {
    auto roots = AssetRoots();
    std::error_code ec;
    for (const auto& root : roots)
        if (fs::exists(root / relative, ec)) return root / relative;
    // No folder on disk: a packaged build reads assets by relative path.
    if (roots.empty()) return fs::path(relative);
    return roots.front() / relative;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
    if (IsDir(path)) return std::nullopt;  // opening a folder "succeeds" and reads as empty
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<std::uint8_t> out;
    Sint64 size = SDL_RWsize(rw);
    // The size is only a hint for the allocation: SDL reports a negative one when it is unknown,
    // and the loop below reads until nothing more comes.
    if (size > 0) out.reserve(static_cast<std::size_t>(size));
    std::uint8_t buf[16384];
    for (;;) {
        std::size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    SDL_RWclose(rw);
    return out;
}

bool FileExists(const fs::path& path) {
    if (IsDir(path)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (rw) SDL_RWclose(rw);
    return rw != nullptr;
}

std::optional<std::string> ReadFileText(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
