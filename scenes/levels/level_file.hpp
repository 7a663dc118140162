#pragma once
// A level as its file under assets/levels/ says it, before anything is built.
// Positions are in world metres; one given as [x, z] stands on the landscape.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace scenes {

// A box in the level: centre, size and turn about the vertical (degrees, 0 faces +z).
struct LevelBox {
    glm::vec3 position{0.0f};
    bool onGround = false;  // given as [x, z]: y is the landscape's height there
    glm::vec3 size{0.0f};
    float heading = 0.0f;
};

enum class PropKind { Ramp, Plank, Bridge, Rock, Log, Barrel };

struct LevelProp {
    PropKind kind = PropKind::Rock;
    LevelBox box;
    float pitch = 0.0f;  // nose up, degrees (ramps, planks)
};

enum class SceneryKind { Conifer, Broadleaf, Bush, Rock, Fence };

// Scenery placed by hand: a tree, bush or rock at `box.position` (its size
// a scale, 1 by default), or a fence from there to `to`.
struct LevelScenery {
    SceneryKind kind = SceneryKind::Rock;
    LevelBox box;        // position and heading; size unused
    float scale = 1.0f;
    glm::vec2 to{0.0f};  // fences: the far end, [x, z] on the ground
};

// Scenery scattered by a seeded rule along the route: the same seed plants
// the same scenery every run. Nothing stands nearer the route, a gate, the
// start or a prop than `clear` metres, nor in water, nor on steep ground.
struct LevelScatter {
    int seed = 1;
    int count = 0;       // how many it plants at most
    float within = 60.0f;  // metres from the route at most
    float clear = 12.0f;
    std::vector<SceneryKind> kinds;  // picked from evenly
};

// A row of marker boards at a sharp turn, standing across the way a driver
// comes (`box.heading`) and facing back along it, their chevrons pointing
// the way the road turns.
struct LevelChevrons {
    LevelBox box;  // the row's middle and the driver's way there; size unused
    bool right = true;
    int boards = 3;
};

enum class HurdleKind { Barrel, Boulder, Crate, Log };

// A drop point that lets obstacles fall on the way.
struct LevelHurdles {
    LevelBox point;  // size unused; on the ground it is lifted by `height`
    float height = 0.0f;
    std::vector<HurdleKind> kinds;
    bool falling = true;  // false: the drop point is there but switched off
};

struct RoadPoint {
    glm::vec3 position{0.0f};
    float bank = 0.0f;   // degrees, positive lifts the left edge
    float width = 0.0f;  // metres here; 0: the road's own
};

struct LevelRoad {
    float width = 0.0f;
    std::vector<RoadPoint> points;  // control points; the road runs through them
    std::vector<glm::vec2> gaps;    // stretches with no deck, metres from the road's start (from, to)
};

struct LevelData {
    std::string source;  // the file it came from
    int mode = 0;
    int number = 0;
    std::string title;
    std::vector<int> vehicles;  // 1 .. 5
    LevelBox start;             // size unused
    std::vector<LevelBox> checkpoints;
    LevelBox onFinish;
    LevelBox finish;
    std::vector<LevelBox> water;
    std::vector<LevelProp> props;
    std::vector<LevelScenery> scenery;
    std::vector<LevelChevrons> chevrons;
    std::optional<LevelScatter> scatter;
    std::optional<LevelRoad> road;  // mode 3
    std::optional<LevelHurdles> hurdles;
    bool onTerrain = true;  // modes 1, 2: false sets the level at sea, with no landscape
    std::vector<glm::vec3> route;
    std::vector<bool> routeOnGround;
    float routeSpeed = 0.0f;  // the autopilot's top speed here, m/s; 0: its own
    // The slowest finishes, in seconds, that earn three and two stars; none:
    // from autopilotTime.
    std::optional<glm::vec2> stars;
    // The autopilot's fastest finish here over the level's vehicles, seconds,
    // as scripts/level-times measured it; 0: never measured.
    float autopilotTime = 0.0f;
};

struct LevelLoad {
    std::optional<LevelData> level;
    std::string error;  // "FILE:LINE: what is wrong" when level is empty
};

// Reads a level from TOML text; `source` names it in errors.
LevelLoad ParseLevel(std::string_view text, const std::string& source);
LevelLoad LoadLevelFile(const std::filesystem::path& path);
// The file of mode 1..3, level n: assets/levels/<track|stunt|road>-NN.toml.
std::filesystem::path LevelFilePath(int mode, int number);
std::string_view PropKindName(PropKind kind);
std::string_view HurdleKindName(HurdleKind kind);
std::string_view SceneryKindName(SceneryKind kind);

}  // namespace scenes
