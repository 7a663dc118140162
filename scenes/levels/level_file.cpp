/*
 * Turns the TOML text of a level into a LevelData, or into an error text, and builds nothing
 * itself. ParseLevel and LoadLevelFile hand the parser a callback in which Read walks the root
 * table, passing sub-tables to helpers such as Box, Scenery and Hurdles. The first value that
 * breaks a rule ends the reading through Fail, which does not return, so the code after a check
 * may rely on it. Read takes the mode first, because whether a road or on_terrain is allowed
 * depends on it. Points given as [x, z] keep y at 0 and a flag, and the builder fills in their
 * height.
 */
#include "scenes/levels/level_file.hpp"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "engine/data/data_file.hpp"
#include "engine/platform/assets.hpp"

namespace scenes {

namespace {

using namespace engine::data;

// Cuts off any fraction, which suits the whole-number limits it prints: 500.0f becomes "500 m".
std::string Metres(float m) { return std::to_string(static_cast<int>(m)) + " m"; }

constexpr float kWorld = 5000.0f;  // nothing of a level lies further out than this

// The most a level holds, far above what the shipped levels use (the README's
// table), so that what is built from a file stays bounded.
constexpr std::size_t kMostCheckpoints = 100;
constexpr std::size_t kMostWater = 50;
constexpr std::size_t kMostProps = 500;
constexpr std::size_t kMostScenery = 1000;
constexpr std::size_t kMostChevrons = 50;  // rows of boards
constexpr int kMostBoards = 12;            // in one row
constexpr float kLongestFence = 500.0f;  // m; a panel every 3 m or so
// The sum needs its own limit: 1000 scenery entries of 500 m each would make 500 km of panels,
// whereas ten of the longest fences already fill this one.
constexpr float kMostFence = 5000.0f;    // m of all the fences together
constexpr int kMostScatter = 2000;
constexpr std::size_t kMostKinds = 16;   // entries of a kinds list (a kind may be named twice)
constexpr std::size_t kMostRoute = 500;
constexpr std::size_t kMostRoadPoints = 500;
constexpr float kLongestRoad = 20000.0f;  // m along its points; a sample every 2 m
constexpr std::size_t kMostGaps = 50;
// 4 MiB, or 4194304 bytes. It applies to files read by LoadLevelFile; text handed straight to
// ParseLevel is not measured against it.
constexpr std::size_t kMostLevelFileBytes = std::size_t{4} << 20;

// [x, z] on the ground or [x, y, z].
glm::vec3 Position(const toml::node& n, const std::string& what, bool& onGround) {
    const toml::array& a = Array(n, what);
    // Must come before the loop, which writes one slot of a three-element array per entry.
    if (a.size() != 2 && a.size() != 3) Fail(n, what + " must be [x, z] or [x, y, z]");
    std::array<float, 3> v{};
    for (std::size_t i = 0; i < a.size(); ++i) v[i] = NumberIn(*a.get(i), what, -kWorld, kWorld);
    onGround = a.size() == 2;
    // With two numbers the second is z, not y: [12, -40] becomes (12, 0, -40) with onGround set.
    // That 0 is a placeholder until the builder asks the ground for the height.
    return onGround ? glm::vec3(v[0], 0.0f, v[1]) : glm::vec3(v[0], v[1], v[2]);
}

glm::vec3 Size(const toml::node& n, const std::string& what) {
    const toml::array& a = Array(n, what);
    if (a.size() != 3) Fail(n, what + " must be [width, height, length]");
    glm::vec3 s;
    // The lower bound keeps out zero and negative sizes, which matters to the builder: it divides
    // by the finish's width to scale the line's sprite.
    for (int i = 0; i < 3; ++i) s[i] = NumberIn(*a.get(static_cast<std::size_t>(i)), what, 0.05, 2000.0);
    return s;
}

// Reads the keys that all boxes share. It also checks the keys of the whole table, so a caller
// must name in extraKeys whatever it reads from the same table itself, or a valid file is refused.
LevelBox Box(const toml::table& t, const std::string& where, std::initializer_list<std::string_view> extraKeys,
             bool needSize, glm::vec3 defaultSize) {
    std::vector<std::string_view> keys{"position", "size", "heading"};
    keys.insert(keys.end(), extraKeys);
    OnlyKeys(t, keys, where);
    LevelBox b;
    b.position = Position(Need(t, "position", where), where + "position", b.onGround);
    // A size in the file wins, even where a default exists. The default skips the range check in
    // Size, which is how a box that needs no size can keep (0, 0, 0).
    if (const toml::node* s = t.get("size"))
        b.size = Size(*s, where + "size");
    else if (needSize)
        Fail(t, where + "missing \"size\"");
    else
        b.size = defaultSize;
    b.heading = OptionalIn(t, "heading", where, 0.0f, -360.0, 360.0);
    return b;
}

// Compares with the names PropKindName gives, so the spelling lives in one place and case counts:
// "Ramp" is not found. A new kind must join this list as well as that switch. An unknown name
// gives nullopt, so that the caller can word the error.
std::optional<PropKind> KindNamed(std::string_view s) {
    for (PropKind k : {PropKind::Ramp, PropKind::Plank, PropKind::Bridge, PropKind::Rock, PropKind::Log, PropKind::Barrel})
        if (PropKindName(k) == s) return k;
    return std::nullopt;
}

// Works as KindNamed does, over the hurdle kinds. "rock" is a prop but not a hurdle, where the
// word is "boulder".
std::optional<HurdleKind> HurdleNamed(std::string_view s) {
    for (HurdleKind k : {HurdleKind::Barrel, HurdleKind::Boulder, HurdleKind::Crate, HurdleKind::Log})
        if (HurdleKindName(k) == s) return k;
    return std::nullopt;
}

// The kinds a file may name. One left out here is refused even if SceneryKindName knows it.
constexpr SceneryKind kSceneryKinds[] = {SceneryKind::Conifer, SceneryKind::Broadleaf,
                                              SceneryKind::Bush, SceneryKind::Rock, SceneryKind::Fence};

SceneryKind SceneryKindOf(const toml::node& n, const std::string& what) {
    // A node that is not a string skips the search and ends in the same error as an unknown name.
    if (auto str = n.as_string())
        for (SceneryKind k : kSceneryKinds)
            if (SceneryKindName(k) == str->get()) return k;
    Fail(n, what + " must be one of conifer, broadleaf, bush, rock, fence");
}

// `fences` is how long the fences before this one run together.
LevelScenery Scenery(const toml::table& t, const std::string& where, float& fences) {
    LevelScenery s;
    s.kind = SceneryKindOf(Need(t, "kind", where), where + "kind");
    s.box = Box(t, where, {"kind", "scale", "to"}, false, glm::vec3(0.0f));
    // Box lets "size" through as one of its shared keys, so it has to be refused here.
    if (t.get("size")) Fail(*t.get("size"), where + "scenery has a scale, not a size");
    s.scale = OptionalIn(t, "scale", where, 1.0f, 0.2, 5.0);
    const toml::node* to = t.get("to");
    // Fails when exactly one of the two holds: a fence without "to", or another kind with it. The
    // error points at "to" if it is there, otherwise at the entry's table.
    if ((s.kind == SceneryKind::Fence) != (to != nullptr))
        Fail(to ? *to : static_cast<const toml::node&>(t), where + (to ? "only a fence has \"to\"" : "a fence needs \"to\""));
    if (to) {
        bool onGround = false;
        glm::vec3 end = Position(*to, where + "to", onGround);
        if (!onGround) Fail(*to, where + "to must be [x, z] on the ground");
        s.to = {end.x, end.z};
        // Measured flat, in x and z, even if the start was given a height: from [0, 0] to [3, 4]
        // is 5 m. The 1 m minimum below also ensures that the fence has a direction for its
        // panels.
        float length = glm::distance(s.to, glm::vec2(s.box.position.x, s.box.position.z));
        if (length < 1.0f) Fail(*to, where + "a fence must be at least 1 m long");
        if (length > kLongestFence) Fail(*to, where + "a fence is at most " + Metres(kLongestFence) + " long");
        // Added to the caller's running sum, so the entry that takes the level over the limit is
        // the one reported.
        fences += length;
        if (fences > kMostFence) Fail(*to, where + "the fences of a level run at most " + Metres(kMostFence) + " together");
    }
    return s;
}

LevelChevrons Chevrons(const toml::table& t, const std::string& where) {
    LevelChevrons c;
    c.box = Box(t, where, {"turn", "boards"}, false, glm::vec3(0.0f));
    if (t.get("size")) Fail(*t.get("size"), where + "a row of chevrons has boards, not a size");
    const toml::node& turn = Need(t, "turn", where);
    // A value that is not a string becomes an empty optional, which equals neither word and so
    // fails the test below.
    auto way = turn.as_string() ? std::optional<std::string>(turn.as_string()->get()) : std::nullopt;
    if (way != "left" && way != "right") Fail(turn, where + "turn must be \"left\" or \"right\"");
    c.right = way == "right";
    // Without "boards" the row keeps the default of LevelChevrons, three.
    if (const toml::node* b = t.get("boards")) c.boards = Integer(*b, where + "boards", 1, kMostBoards);
    return c;
}

LevelScatter Scatter(const toml::table& t) {
    const std::string where = "scatter: ";
    OnlyKeys(t, {"seed", "count", "within", "clear", "kinds"}, where);
    LevelScatter s;
    s.seed = Integer(Need(t, "seed", where), where + "seed", 0, 1 << 30);
    s.count = Integer(Need(t, "count", where), where + "count", 0, kMostScatter);
    s.within = OptionalIn(t, "within", where, s.within, 5.0, 400.0);
    s.clear = OptionalIn(t, "clear", where, s.clear, 6.0, 100.0);
    // Tested after the defaults are in place, so "within" = 10 on its own fails against the
    // default clear of 12. The scatter rule picks distances between clear and within, and needs
    // room between them.
    if (s.within <= s.clear) Fail(t, where + "within must be more than clear");
    const toml::array& kinds = Array(Need(t, "kinds", where), where + "kinds");
    if (kinds.empty()) Fail(kinds, where + "kinds must name at least one kind");
    // Index kMostKinds is the first entry too many, so the error points there.
    if (kinds.size() > kMostKinds) Fail(*kinds.get(kMostKinds), where + "kinds lists at most " + std::to_string(kMostKinds) + " kinds");
    for (const toml::node& k : kinds) {
        SceneryKind kind = SceneryKindOf(k, where + "kinds");
        // SceneryKindOf accepts a fence, but a scattered one would have no far end.
        if (kind == SceneryKind::Fence) Fail(k, where + "fences are placed by hand, not scattered");
        // Duplicates are kept and act as weights, since the scatter rule picks by index: conifer,
        // conifer, rock gives conifers two times in three.
        s.kinds.push_back(kind);
    }
    return s;
}

LevelHurdles Hurdles(const toml::table& t) {
    const std::string where = "hurdles: ";
    LevelHurdles h;
    h.point = Box(t, where, {"height", "kinds", "falling"}, false, glm::vec3(0.0f));
    // Needs the point read first, because the default depends on how it was given: 14 m above the
    // ground for [x, z], nothing extra for [x, y, z]. The builder adds a height from the file in
    // both cases, so [10, 30, 5] with height 2 drops from y = 32.
    h.height = OptionalIn(t, "height", where, h.point.onGround ? 14.0f : 0.0f, 0.0, 100.0);
    const toml::array& kinds = Array(Need(t, "kinds", where), where + "kinds");
    if (kinds.empty()) Fail(kinds, where + "kinds must name at least one obstacle");
    if (kinds.size() > kMostKinds) Fail(*kinds.get(kMostKinds), where + "kinds lists at most " + std::to_string(kMostKinds) + " obstacles");
    for (const toml::node& k : kinds) {
        auto kind = k.as_string() ? HurdleNamed(k.as_string()->get()) : std::nullopt;
        if (!kind) Fail(k, where + "kinds must be barrel, boulder, crate or log");
        h.kinds.push_back(*kind);
    }
    if (const toml::node* f = t.get("falling")) h.falling = Boolean(*f, where + "falling");
    return h;
}

// A gate a vehicle drives through, unless the file says otherwise.
constexpr glm::vec3 kGateSize{14.0f, 6.0f, 3.0f};

LevelData Read(const toml::table& root, const std::string& source) {
    // Refusing unknown keys means that a misspelt optional key is reported instead of passing as
    // absent.
    OnlyKeys(root,
             {"mode", "number", "title", "vehicles", "start", "checkpoint", "on_finish", "finish", "water", "prop",
              "road", "route", "route_speed", "hurdles", "on_terrain", "scenery", "scatter", "stars", "autopilot_time",
              "chevrons"},
             "");
    LevelData d;
    d.source = source;
    d.mode = Integer(Need(root, "mode", ""), "mode", 1, 3);
    d.number = Integer(Need(root, "number", ""), "number", 1, 10);
    const toml::node& title = Need(root, "title", "");
    if (!title.as_string() || title.as_string()->get().empty()) Fail(title, "title must be a text naming the level's idea");
    d.title = title.as_string()->get();

    const toml::array& vehicles = Array(Need(root, "vehicles", ""), "vehicles");
    if (vehicles.empty()) Fail(vehicles, "vehicles must name at least one vehicle");
    for (const toml::node& v : vehicles) {
        int n = Integer(v, "a vehicle", 1, 5);
        // With values from 1 to 5 and no repeats the list cannot grow past five, so it needs no
        // limit of its own.
        for (int seen : d.vehicles)
            if (seen == n) Fail(v, "vehicle " + std::to_string(n) + " is listed twice");
        d.vehicles.push_back(n);
    }

    // The size stays zero unless given. The scatter rule adds half of a box's larger side to its
    // clearance, so a start without a size is kept clear by the plain margin.
    d.start = Box(Table(Need(root, "start", ""), "start"), "start: ", {}, false, glm::vec3(0.0f));

    auto checkpoints = Tables(root, "checkpoint", kMostCheckpoints, "a level", "checkpoints");
    if (checkpoints.empty()) Fail(root, "a level needs at least one [[checkpoint]]");
    // File order is kept, and it matters: the builder switches on the first checkpoint and leaves
    // the rest inactive. Messages count from 1.
    for (std::size_t i = 0; i < checkpoints.size(); ++i)
        d.checkpoints.push_back(Box(*checkpoints[i], "checkpoint " + std::to_string(i + 1) + ": ", {}, false, kGateSize));
    d.onFinish = Box(Table(Need(root, "on_finish", ""), "on_finish"), "on_finish: ", {}, false, kGateSize);
    d.finish = Box(Table(Need(root, "finish", ""), "finish"), "finish: ", {}, false, kGateSize);

    auto water = Tables(root, "water", kMostWater, "a level", "water volumes");
    // Water must give its size, so the empty default is never used.
    for (std::size_t i = 0; i < water.size(); ++i)
        d.water.push_back(Box(*water[i], "water " + std::to_string(i + 1) + ": ", {}, true, {}));

    auto props = Tables(root, "prop", kMostProps, "a level", "props");
    for (std::size_t i = 0; i < props.size(); ++i) {
        std::string where = "prop " + std::to_string(i + 1) + ": ";
        const toml::node& kind = Need(*props[i], "kind", where);
        auto k = kind.as_string() ? KindNamed(kind.as_string()->get()) : std::nullopt;
        if (!k) Fail(kind, where + "kind must be one of ramp, plank, bridge, rock, log, barrel");
        LevelProp p;
        p.kind = *k;
        p.box = Box(*props[i], where, {"kind", "pitch"}, true, {});
        p.pitch = OptionalIn(*props[i], "pitch", where, 0.0f, -45.0, 45.0);
        d.props.push_back(p);
    }

    auto scenery = Tables(root, "scenery", kMostScenery, "a level", "scenery entries");
    // Lives outside the loop so that it sums over all the level's fences.
    float fences = 0.0f;
    for (std::size_t i = 0; i < scenery.size(); ++i)
        d.scenery.push_back(Scenery(*scenery[i], "scenery " + std::to_string(i + 1) + ": ", fences));
    if (const toml::node* sc = root.get("scatter")) d.scatter = Scatter(Table(*sc, "scatter"));
    auto chevrons = Tables(root, "chevrons", kMostChevrons, "a level", "rows of chevrons");
    for (std::size_t i = 0; i < chevrons.size(); ++i)
        d.chevrons.push_back(Chevrons(*chevrons[i], "chevrons " + std::to_string(i + 1) + ": "));

    if (const toml::node* r = root.get("road")) {
        // Together with the else branch below, this makes d.road present exactly when the mode is
        // 3. The builder chooses between road and landscape heights by that.
        if (d.mode != 3) Fail(*r, "only mode 3 levels have a road");
        const toml::table& road = Table(*r, "road");
        OnlyKeys(road, {"width", "points", "gaps"}, "road: ");
        LevelRoad lr;
        lr.width = NumberIn(Need(road, "width", "road: "), "road: width", 3.0, 40.0);
        const toml::array& pts = Array(Need(road, "points", "road: "), "road: points");
        if (pts.size() < 2) Fail(pts, "road: points needs at least two points");
        AtMost(pts, kMostRoadPoints, "road point", "a road", "points");
        float length = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            std::string what = "road point " + std::to_string(i + 1);
            const toml::array& p = Array(*pts.get(i), what);
            // The length tells which optional values follow: [0, 30, 100, 5] sets a bank of 5
            // degrees and leaves the width 0, which means the road's own.
            if (p.size() < 3 || p.size() > 5) Fail(p, what + " must be [x, y, z], [x, y, z, bank] or [x, y, z, bank, width]");
            RoadPoint rp;
            for (std::size_t c = 0; c < 3; ++c) rp.position[static_cast<int>(c)] = NumberIn(*p.get(c), what, -kWorld, kWorld);
            if (p.size() >= 4) rp.bank = NumberIn(*p.get(3), what + " bank", -45.0, 45.0);
            if (p.size() == 5) rp.width = NumberIn(*p.get(4), what + " width", 3.0, 40.0);
            if (!lr.points.empty()) {
                // A straight 3D distance to the previous point alone, so a road may come back to
                // where it began.
                float step = glm::distance(lr.points.back().position, rp.position);
                if (step < 1.0f) Fail(p, what + " lies on the one before it");
                length += step;
                if (length > kLongestRoad) Fail(p, what + ": a road runs at most " + Metres(kLongestRoad) + " along its points");
            }
            lr.points.push_back(rp);
        }
        if (const toml::node* g = road.get("gaps")) {
            const toml::array& gaps = Array(*g, "road: gaps");
            AtMost(gaps, kMostGaps, "road gap", "a road", "gaps");
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                std::string what = "road gap " + std::to_string(i + 1);
                const toml::array& gap = Array(*gaps.get(i), what);
                if (gap.size() != 2) Fail(gap, what + " must be [from, to] in metres along the road");
                glm::vec2 fromTo{NumberIn(*gap.get(0), what, 0.0, 20000.0), NumberIn(*gap.get(1), what, 0.0, 20000.0)};
                // [100, 130] passes; [100, 131] is too long and [100, 100] has no length.
                if (fromTo.y <= fromTo.x || fromTo.y - fromTo.x > 30.0f) Fail(gap, what + " must run forwards, at most 30 m");
                lr.gaps.push_back(fromTo);
            }
        }
        d.road = std::move(lr);
    } else if (d.mode == 3) {
        Fail(root, "a mode 3 level needs a [road]");
    }

    if (const toml::node* h = root.get("hurdles")) d.hurdles = Hurdles(Table(*h, "hurdles"));
    if (const toml::node* t = root.get("on_terrain")) {
        // Refused for mode 3 whichever value it has, even false.
        if (d.mode == 3) Fail(*t, "on_terrain: mode 3 levels have no landscape");
        d.onTerrain = Boolean(*t, "on_terrain");
    }

    const toml::array& route = Array(Need(root, "route", ""), "route");
    if (route.size() < 2) Fail(route, "route needs at least two points");
    AtMost(route, kMostRoute, "route point", "a route", "points");
    for (std::size_t i = 0; i < route.size(); ++i) {
        bool onGround = false;
        d.route.push_back(Position(*route.get(i), "route point " + std::to_string(i + 1), onGround));
        // Kept in step with d.route, one flag per point, because the builder reads both by the
        // same index.
        d.routeOnGround.push_back(onGround);
    }
    // The range starts at 3, so a file cannot write the 0 that means the autopilot's own speed; it
    // leaves the key out.
    if (const toml::node* s = root.get("route_speed")) d.routeSpeed = NumberIn(*s, "route_speed", 3.0, 40.0);

    // Times within the drive's 260 s: a finish never comes later.
    if (const toml::node* s = root.get("stars")) {
        const toml::array& times = Array(*s, "stars");
        if (times.size() != 2) Fail(times, "stars must be [three, two]: the seconds that earn three and two stars");
        glm::vec2 t{NumberIn(*times.get(0), "stars", 1.0, 260.0), NumberIn(*times.get(1), "stars", 1.0, 260.0)};
        // [60, 75] passes, while [75, 60] and equal times fail.
        if (t.x >= t.y) Fail(times, "stars: the time for three stars must be shorter than the one for two");
        d.stars = t;
    }
    // Used for the star times when "stars" is absent: 100 s gives 115 s for three stars and 150 s
    // for two. With neither key the level has no star times.
    if (const toml::node* t = root.get("autopilot_time")) d.autopilotTime = NumberIn(*t, "autopilot_time", 1.0, 260.0);
    return d;
}

}  // namespace

// These words serve both ways: KindNamed matches the file against them, and the builder makes
// object names from them, such as "Ramp1". Renaming one changes both.
std::string_view PropKindName(PropKind kind) {
    switch (kind) {
        case PropKind::Ramp: return "ramp";
        case PropKind::Plank: return "plank";
        case PropKind::Bridge: return "bridge";
        case PropKind::Rock: return "rock";
        case PropKind::Log: return "log";
        case PropKind::Barrel: return "barrel";
    }
    return "?";
}

std::string_view SceneryKindName(SceneryKind kind) {
    switch (kind) {
        case SceneryKind::Conifer: return "conifer";
        case SceneryKind::Broadleaf: return "broadleaf";
        case SceneryKind::Bush: return "bush";
        case SceneryKind::Rock: return "rock";
        case SceneryKind::Fence: return "fence";
    }
    return "?";
}

std::string_view HurdleKindName(HurdleKind kind) {
    switch (kind) {
        case HurdleKind::Barrel: return "barrel";
        case HurdleKind::Boulder: return "boulder";
        case HurdleKind::Crate: return "crate";
        case HurdleKind::Log: return "log";
    }
    return "?";
}

// The parser hands back just an error, so the callback leaves its result in a local. That is moved
// out on success alone, and a caller finds either a level or an error.
LevelLoad ParseLevel(std::string_view text, const std::string& source) {
    LevelLoad out;
    LevelData level;
    if (auto error = Parse(text, source, [&](const toml::table& root) { level = Read(root, source); }))
        out.error = std::move(*error);
    else
        out.level = std::move(level);
    return out;
}

LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    LevelLoad out;
    LevelData level;
    // Does as ParseLevel does, but with the size limit, and with the path as the source named in
    // errors.
    auto error = ParseFile(path, kMostLevelFileBytes, [&](const toml::table& root) { level = Read(root, path.string()); });
    if (error)
        out.error = std::move(*error);
    else
        out.level = std::move(level);
    return out;
}

std::filesystem::path LevelFilePath(int mode, int number) {
    // In mode order, as mode - 1 is the index.
    static constexpr const char* kNames[] = {"track", "stunt", "road"};
    // Guards that index and keeps the number to two digits. A caller must test for the empty path.
    if (mode < 1 || mode > 3 || number < 1 || number > 99) return {};
    char name[32];
    // Pads to two digits: mode 2, number 3 gives "levels/stunt-03.toml". The longest name has 20
    // characters, so it fits the buffer.
    std::snprintf(name, sizeof name, "levels/%s-%02d.toml", kNames[mode - 1], number);
    return engine::AssetPath(name);
}

}  // namespace scenes
