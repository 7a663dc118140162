#pragma once
// The game's levels, built from their files under assets/levels/, and the
// landscape that the track and stunt levels share.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object_template.hpp"
#include "game/state/LevelRecord.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class LevelIsOnTerrainOrSea;
}  // namespace game

namespace scenes {

struct LevelData;

// What a level file built, for the play scene to wire into its components. The root is inactive.
struct LevelParts {
    engine::GameObject* root = nullptr;            // the level object ("TrackLevel1", "StuntLevel1", "SplineLevel1"), inactive
    engine::Transform* start = nullptr;            // start point (a child object), the vehicle faces its +z
    std::vector<engine::GameObject*> checkpoints;  // in driving order, tag "CheckPoint", trigger box; only [0] active
    engine::GameObject* onFinish = nullptr;        // the trigger named "OnFinish"
    engine::GameObject* finish = nullptr;          // tag "Finish", its box trigger disabled, its line sprite hidden
    std::vector<engine::GameObject*> water;        // tag "Water", trigger boxes
    std::vector<glm::vec3> route;                  // autopilot route hints in order (world space), ending at the finish
    std::vector<std::string> vehicles;             // which vehicles the level is meant for ("car1" .. "car5")
    std::string title;                             // the level's one idea
    float routeSpeed = 0.0f;                       // the autopilot's top speed here (m/s); 0: its own
    std::optional<game::LevelRecord::StarTimes> starTimes;  // none: no times to earn stars by
    // The drop point ("FallingPoint", inactive until the level's first frame
    // switches it on or removes it); null on a level that drops nothing.
    engine::GameObject* fallingPoint = nullptr;
    // Modes 1 and 2: give it the landscape (`terrain`) before the level is
    // switched on; a level at sea removes it then. Null on mode 3.
    game::LevelIsOnTerrainOrSea* terrainOrSea = nullptr;
    bool onTerrain = true;                         // false: the level is at sea
};

// Reads mode 1..3, level 1..10 from assets/levels/; nullopt (with an error
// logged) when there is no file or it is refused.
std::optional<LevelData> LoadLevel(int mode, int number);
// Builds mode 1..3, level 1..10 from assets/levels/ in the current world;
// nullopt (with an error logged) when there is no data or the file is bad.
std::optional<LevelParts> BuildLevel(int mode, int number);
// The same from a level already read (tests, tools); its mode and number as it says.
std::optional<LevelParts> BuildLevel(const LevelData& level);

// The finish times that earn three and two stars: the level's own `stars`,
// else its autopilot time x 1.15 and x 1.5; none when it has neither.
std::optional<game::LevelRecord::StarTimes> StarTimesOf(const LevelData& level);
// The same of mode 1..3, level 1..10 read from its file; none, in silence,
// without a file or for one the game refuses (which it names when it starts
// and again when the level is picked).
std::optional<game::LevelRecord::StarTimes> LevelStarTimes(int mode, int number);

// The shared landscape of modes 1 and 2 (tag "Terrain", layer "Ground",
// collider with texture coordinates, water bodies tagged "Water").
const engine::ObjectTemplate& TerrainTemplate();

// Height of the landscape's ground at a world point, as its collider has it
// (between grid points the surface is flat across each triangle).
float LandscapeHeight(float x, float z);

// How far a point is from a route of straight legs, on the ground plane (x, z).
float DistanceToRoute(const std::vector<glm::vec2>& route, glm::vec2 p);

}  // namespace scenes
