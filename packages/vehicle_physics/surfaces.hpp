#pragma once
// What the ground under a tyre is, and what that does to it: each surface's
// grip and rolling drag from the table in assets/surfaces.toml, rain that
// wets some of them, and the GroundSurface that says which surface a point
// of a ground object is.
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {
class Collider;
class Material;
class Texture;
class World;
struct WheelHit;
}  // namespace engine

namespace vehicle_physics {

enum class Surface { Road, Grass, Mud, Snow, Sand, Wood, Rock };
inline constexpr std::size_t kSurfaceCount = 7;

// "road", "grass", ... as the files and the scenario runner write them.
std::string_view SurfaceName(Surface s);
std::optional<Surface> SurfaceNamed(std::string_view name);

// One surface's row of the table.
struct SurfaceGrip {
    float grip = 1.0f;      // share of the tyre's own grip (its friction curves)
    float drag = 0.015f;    // rolling drag, a share of the wheel's load
    float wetGrip = 1.0f;   // grip in the rain; the same as grip for ground rain leaves as it is
};

// Every surface's row; the defaults make all ground alike, as a hard road.
struct SurfaceTable {
    std::array<SurfaceGrip, kSurfaceCount> rows{};

    const SurfaceGrip& operator[](Surface s) const { return rows[static_cast<std::size_t>(s)]; }
    SurfaceGrip& operator[](Surface s) { return rows[static_cast<std::size_t>(s)]; }
    float Grip(Surface s, bool wet) const { return wet ? (*this)[s].wetGrip : (*this)[s].grip; }
};

struct SurfaceLoad {
    std::optional<SurfaceTable> table;
    std::string error;  // "FILE:LINE: what is wrong" when table is empty
};

// Reads the table from TOML: a [name] table per surface with grip, drag and
// wet_grip, each optional (a surface or key left out keeps the default; no
// wet_grip: rain leaves it as dry). `source` names it in errors.
SurfaceLoad ParseSurfaces(std::string_view text, const std::string& source);
SurfaceLoad LoadSurfaceFile(const std::filesystem::path& path);
// assets/surfaces.toml
std::filesystem::path SurfaceFilePath();

// The ground as one world's vehicles find it: the table, read from its file
// the first time a vehicle asks (a file that cannot be read or has a mistake
// is named in the log, and every surface then grips as a road), and whether
// the rain has made it wet.
struct GroundConditions {
    std::optional<SurfaceTable> table;
    bool wet = false;
};
GroundConditions& GroundOf(engine::World& world);
const SurfaceTable& SurfacesOf(engine::World& world);
// The current world's: the weather sets it for the scene it shows.
void SetGroundWet(bool wet);

// On a ground object (with its collider, or above it): which surface each
// point of it is. Without a map the whole object is `surface`. With one, the
// map is the ground's blend map -- the very texture its terrain material
// mixes its four layers by, and the one the wheel tracks' ruts follow -- its
// r, g, b, a weighing `layers`, and `slopeHeight` the material's rule for
// rock on the steeps and snow on the tops (terrain.frag's _SlopeHeight).
class GroundSurface final : public engine::Component {
public:
    Surface surface = Surface::Road;
    std::shared_ptr<engine::Texture> map;
    std::array<Surface, 4> layers{Surface::Grass, Surface::Mud, Surface::Rock, Surface::Snow};
    glm::vec4 slopeHeight{0.35f, 0.0f, 40.0f, 0.0f};

    // Takes the map and the rule from a terrain material (_Blend, _SlopeHeight).
    void UseMaterial(const engine::Material& material);
    // The layer that weighs most at texture coordinate `uv`, at a point of
    // world height `height` where the ground faces `normal`.
    Surface At(glm::vec2 uv, float height, glm::vec3 normal) const;
};

// What a collider is where it was hit: its own or its nearest parent's
// GroundSurface says; ground that has none is road.
Surface SurfaceAt(const engine::Collider* collider, glm::vec2 uv, glm::vec3 point, glm::vec3 normal);
Surface SurfaceUnder(const engine::WheelHit& hit);

}  // namespace vehicle_physics
