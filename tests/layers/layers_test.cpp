// Keeps the layers and the link lines true, read from the tree as it is:
// - no file includes a header of a higher layer (modules.txt lists them),
// - an engine module includes only the engine modules modules.txt allows it,
//   a game folder only the game folders it allows, and no chain of
//   allowances comes back to where it started,
// - every target links directly each library of ours whose headers it
//   includes, and no other; PUBLIC where its own headers include it.
// The target graph comes from the build (target_graph.cmake writes it).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(BT_SOURCE_DIR).lexically_normal();
const char* const kFolders[] = {"engine", "packages", "game", "scenes", "app", "tests", "bench", "fuzz"};

struct Include {
    std::string header;  // relative to the source root
    int line;
};

// Every C++ file of ours, relative to the source root, with the headers of
// ours it includes.
using IncludeMap = std::map<std::string, std::vector<Include>>;

bool IsCppFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".inl";
}

// The quoted name of an `#include "..."` line, or empty.
std::string QuotedInclude(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return {};
    const std::size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// A quoted include resolves next to the including file first, then from the
// source root (the include path every target of ours has); anything else is
// not ours.
std::string Resolve(const std::string& file, const std::string& name) {
    for (const fs::path& base : {(kRoot / file).parent_path(), kRoot}) {
        const fs::path p = (base / name).lexically_normal();
        const fs::path rel = p.lexically_relative(kRoot);
        if (!rel.empty() && *rel.begin() != ".." && fs::is_regular_file(p)) return rel.generic_string();
    }
    return {};
}

const IncludeMap& Includes() {
    static const IncludeMap map = [] {
        IncludeMap out;
        for (const char* folder : kFolders) {
            if (!fs::is_directory(kRoot / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
                if (!entry.is_regular_file() || !IsCppFile(entry.path())) continue;
                const std::string file = entry.path().lexically_relative(kRoot).generic_string();
                std::vector<Include>& includes = out[file];
                std::ifstream in(entry.path());
                std::string line;
                for (int n = 1; std::getline(in, line); ++n) {
                    const std::string name = QuotedInclude(line);
                    if (name.empty()) continue;
                    const std::string header = Resolve(file, name);
                    if (!header.empty()) includes.push_back({header, n});
                }
            }
        }
        return out;
    }();
    return map;
}

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& p : fs::path(path)) parts.push_back(p.string());
    return parts;
}

// engine/<module>, packages/<package> and game/<folder> are modules; scenes
// and app are one each; elsewhere (tests, bench, fuzz) a folder is a module.
std::string ModuleOf(const std::string& file) {
    const std::vector<std::string> parts = Parts(file);
    if ((parts[0] == "engine" || parts[0] == "packages" || parts[0] == "game") && parts.size() > 2)
        return parts[0] + "/" + parts[1];
    if (parts[0] == "scenes" || parts[0] == "app") return parts[0];
    return fs::path(file).parent_path().generic_string();
}

std::string Where(const std::string& file, const Include& inc) {
    return file + ":" + std::to_string(inc.line) + " includes " + inc.header;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

struct Rules {
    std::vector<std::string> layers;                       // lowest first
    std::map<std::string, std::set<std::string>> allowed;  // engine module or game folder -> those it may include
};

const Rules& ReadRules() {
    static const Rules rules = [] {
        Rules r;
        std::ifstream in(kRoot / "tests/layers/modules.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string first, word;
            if (!(words >> first)) continue;
            if (first == "layers") {
                while (words >> word) r.layers.push_back(word);
            } else {
                std::set<std::string>& set = r.allowed[first];
                while (words >> word) set.insert(word);
            }
        }
        return r;
    }();
    return rules;
}

// The layer's rank, or -1 for folders outside the layers (tests, bench, fuzz).
int LayerOf(const std::string& file) {
    const std::vector<std::string>& layers = ReadRules().layers;
    const auto it = std::find(layers.begin(), layers.end(), Parts(file)[0]);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

TEST(Layers, RulesAndSourcesAreRead) {
    ASSERT_FALSE(ReadRules().layers.empty()) << "no layers line in tests/layers/modules.txt";
    ASSERT_TRUE(ReadRules().allowed.count("engine/core"));
    ASSERT_TRUE(ReadRules().allowed.count("game/state"));
    ASSERT_TRUE(Includes().count("engine/core/world.hpp")) << "source tree not found at " << kRoot;
}

TEST(Layers, NoFileIncludesAHigherLayer) {
    const std::vector<std::string>& layers = ReadRules().layers;
    std::vector<std::string> wrong;
    for (const auto& [file, includes] : Includes()) {
        const int from = LayerOf(file);
        if (from < 0) continue;
        for (const Include& inc : includes) {
            const int to = LayerOf(inc.header);
            if (to > from)
                wrong.push_back(Where(file, inc) + ": " + layers[from] + " is below " + layers[to]);
        }
    }
    EXPECT_TRUE(wrong.empty()) << "includes that point up the layers:\n" << Lines(wrong);
}

// The includes between the modules of one layer (engine, game) that
// modules.txt does not allow, and the allowances nothing uses.
std::vector<std::string> OutsideAllowed(const std::string& layer) {
    const auto& allowed = ReadRules().allowed;
    const auto ofLayer = [&](const std::string& module) { return Parts(module)[0] == layer; };
    std::vector<std::string> wrong;
    std::map<std::string, std::set<std::string>> used;
    for (const auto& [file, includes] : Includes()) {
        if (Parts(file)[0] != layer) continue;
        const std::string module = ModuleOf(file);
        const auto rule = allowed.find(module);
        if (rule == allowed.end()) {
            wrong.push_back(module + " (" + file + ") has no line in tests/layers/modules.txt");
            continue;
        }
        for (const Include& inc : includes) {
            const std::string to = ModuleOf(inc.header);
            if (to == module || !ofLayer(inc.header)) continue;
            used[module].insert(to);
            if (!rule->second.count(to)) wrong.push_back(Where(file, inc) + ": " + module + " may not include " + to);
        }
    }
    // An allowance nothing uses any more is a door left open: close it.
    for (const auto& [module, modules] : allowed) {
        if (!ofLayer(module)) continue;
        for (const std::string& to : modules)
            if (!used[module].count(to))
                wrong.push_back(module + " may include " + to + " in tests/layers/modules.txt but no longer does");
    }
    return wrong;
}

TEST(Layers, EngineModulesIncludeOnlyTheirAllowedModules) {
    const std::vector<std::string> wrong = OutsideAllowed("engine");
    EXPECT_TRUE(wrong.empty()) << "engine modules outside their allowed sets:\n" << Lines(wrong);
}

TEST(Layers, GameFoldersIncludeOnlyTheirAllowedFolders) {
    const std::vector<std::string> wrong = OutsideAllowed("game");
    EXPECT_TRUE(wrong.empty()) << "game folders outside their allowed sets:\n" << Lines(wrong);
}

// Modules that may include each other, however far round, have no order:
// each circle in modules.txt, named from its first module.
TEST(Layers, AllowancesRunOneWay) {
    const auto& allowed = ReadRules().allowed;
    std::vector<std::string> circles;
    std::set<std::string> done;
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& module) {
        if (const auto at = std::find(path.begin(), path.end(), module); at != path.end()) {
            std::string circle;
            for (auto it = at; it != path.end(); ++it) circle += *it + " -> ";
            circles.push_back(circle + module);
            return;
        }
        if (!done.insert(module).second) return;
        path.push_back(module);
        if (const auto rule = allowed.find(module); rule != allowed.end())
            for (const std::string& to : rule->second) visit(to);
        path.pop_back();
    };
    for (const auto& entry : allowed) visit(entry.first);
    EXPECT_TRUE(circles.empty()) << "modules.txt lets modules include each other in a circle:\n" << Lines(circles);
}

struct Target {
    std::string type;
    std::vector<std::string> sources;  // ours, relative to the source root
    std::set<std::string> links, publics;
};

std::map<std::string, Target> ReadTargetGraph() {
    std::map<std::string, Target> targets;
    std::ifstream in(fs::path(BT_BINARY_DIR) / "target_graph.txt");
    std::string kind, value, type;
    Target* t = nullptr;
    while (in >> kind >> value) {
        if (kind == "target") {
            in >> type;
            t = &targets[value];
            t->type = type;
        } else if (t && kind == "source") {
            const fs::path rel = fs::path(value).lexically_normal().lexically_relative(kRoot);
            if (!rel.empty() && *rel.begin() != "..") t->sources.push_back(rel.generic_string());
        } else if (t && kind == "link") {
            t->links.insert(value);
        } else if (t && kind == "public") {
            t->publics.insert(value);
        }
    }
    return targets;
}

bool IsLibrary(const Target& t) { return t.type.find("_LIBRARY") != std::string::npos && t.type != "INTERFACE_LIBRARY"; }

std::string Stem(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

TEST(Layers, TargetsLinkWhatTheyIncludeAndNoMore) {
    std::map<std::string, Target> all = ReadTargetGraph();
    ASSERT_TRUE(all.count("engine_core")) << "no target graph in " << BT_BINARY_DIR;
    // Ours: targets built from files of this tree (not the ImGui backends,
    // not interface bundles of flags).
    std::map<std::string, Target> ours;
    for (auto& [name, t] : all)
        if (!t.sources.empty()) ours.emplace(name, std::move(t));

    // Which library a header belongs to: the one that compiles its .cpp, else
    // the one built from its module; a header of neither is part of whoever
    // includes it (test fixtures).
    std::map<std::string, std::string> byStem;
    std::map<std::string, std::set<std::string>> byModule;
    for (const auto& [name, t] : ours) {
        if (!IsLibrary(t)) continue;
        for (const std::string& s : t.sources) {
            byStem[Stem(s)] = name;
            byModule[ModuleOf(s)].insert(name);
        }
    }
    std::vector<std::string> wrong;
    for (const auto& [module, libs] : byModule)
        if (libs.size() > 1)
            wrong.push_back(module + " is split over several libraries; the header-to-library map is ambiguous");

    for (const auto& entry : ours) {
        // Named apart, not bound: a lambda below captures it.
        const std::string& name = entry.first;
        const Target& t = entry.second;
        std::set<std::string> compiled;
        for (const std::string& s : t.sources) compiled.insert(Stem(s));
        const auto libraryOf = [&](const std::string& header) {
            if (compiled.count(Stem(header))) return name;
            if (const auto it = byStem.find(Stem(header)); it != byStem.end()) return it->second;
            if (const auto it = byModule.find(ModuleOf(header)); it != byModule.end() && it->second.size() == 1)
                return *it->second.begin();
            return name;
        };

        // Walk the target's own files; every include of another library's
        // header is a need, noted with the first place that shows it.
        std::map<std::string, std::string> needs;  // library -> where
        std::set<std::string> neededByHeaders;
        std::vector<std::string> todo(t.sources.begin(), t.sources.end());
        std::set<std::string> seen(todo.begin(), todo.end());
        while (!todo.empty()) {
            const std::string file = todo.back();
            todo.pop_back();
            const auto found = Includes().find(file);
            if (found == Includes().end()) continue;
            for (const Include& inc : found->second) {
                const std::string lib = libraryOf(inc.header);
                if (lib == name) {
                    if (seen.insert(inc.header).second) todo.push_back(inc.header);
                    continue;
                }
                needs.emplace(lib, Where(file, inc));
                if (fs::path(file).extension() != ".cpp") neededByHeaders.insert(lib);
            }
        }

        for (const auto& [lib, where] : needs)
            if (!t.links.count(lib)) wrong.push_back(name + " does not link " + lib + " but " + where);
        for (const std::string& lib : t.links)
            if (ours.count(lib) && lib != name && !needs.count(lib))
                wrong.push_back(name + " links " + lib + " but includes none of its headers");
        if (!IsLibrary(t)) continue;
        for (const std::string& lib : neededByHeaders)
            if (t.links.count(lib) && !t.publics.count(lib))
                wrong.push_back(name + " links " + lib + " PRIVATE but its own headers include it: link it PUBLIC");
    }
    EXPECT_TRUE(wrong.empty()) << "link lines that differ from the includes:\n" << Lines(wrong);
}

}  // namespace
