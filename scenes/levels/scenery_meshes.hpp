#pragma once
// The scenery's and the props' meshes, made in code: trees, bushes, rocks,
// fences, and the built obstacles with their edges and wear. Their shading
// lives in vertex colours (a white "lit" material draws them as they are) and
// their faces are flat, so a few hundred triangles read as a shape at any
// distance. Each is made on first use and shared.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"
#include "scenes/levels/level_file.hpp"

namespace scenes {

// Standing on the origin, about 1 m tall or across at scale 1 unless said:
// a conifer 7 m, a broadleaf 6.5 m, a bush 1.2 m, a rock 1 m across (a
// third of it below ground), a fence 3 m of posts and rails along +x.
// `variant` picks one of a few shapes of the kind (any int).
std::shared_ptr<engine::Mesh> SceneryMesh(SceneryKind kind, int variant = 0);
inline constexpr int kSceneryVariants = 3;

// Props of the level files, at their size: the box `size` (x across, y up,
// z along) filled, so their colliders stay the boxes they were.
std::shared_ptr<engine::Mesh> RampMesh(glm::vec3 size);    // a board deck on stringers, a steel lip at +z
std::shared_ptr<engine::Mesh> PlankMesh(glm::vec3 size);   // boards along z with gaps between them
std::shared_ptr<engine::Mesh> BridgeMesh(glm::vec3 size);  // deck (top at y 0) with posts and rails up to size.y
std::shared_ptr<engine::Mesh> BarrelMesh(float radius, float height);  // upright, centred, hoops and worn rims
std::shared_ptr<engine::Mesh> LogMesh(float radius, float length);     // upright, centred, bark and cut ends
std::shared_ptr<engine::Mesh> CrateMesh(float size);                   // boards and a frame round every edge
// A road's pier: a concrete column 1.4 m square hanging from y 0 to -1 (scaled
// to its height), stained towards its foot; and the cross-head it carries,
// a beam 1 m across x, 0.9 m high under y 0 and 1.6 m deep.
std::shared_ptr<engine::Mesh> PierMesh();
std::shared_ptr<engine::Mesh> PierHeadMesh();

// A course gate for a trigger box `size` wide and tall (origin at the box's
// centre, x across, y up, z along the way): a post at each side reaching
// `sunk` metres under the box's foot, a banner across and a pennant above
// each post. A checkpoint's is painted in the game's orange and cream, its
// chevrons pointing in; the finish's chequered black and white, trimmed green.
// One mesh, one draw; gates of one size and depth share it.
enum class GateStyle { Checkpoint, Finish };
std::shared_ptr<engine::Mesh> GateMesh(glm::vec2 size, float sunk, GateStyle style);

// The way-pointing arrow: a flat arrow 1 m long pointing along +z in the xz
// plane, a slab 0.1 m thick, bright on top with darker sides, and a dark rim
// round its outline a little below it, so that it reads against snow and sky
// alike. Drawn unlit: its colours are its vertices'.
std::shared_ptr<engine::Mesh> ArrowMesh();

// A marker board at a sharp turn: a square board 1 m across, its face towards
// -z and its foot on the ground, on a post; a white chevron on the game's
// orange points the way of the turn, towards +x (right) or -x.
std::shared_ptr<engine::Mesh> ChevronBoardMesh(bool pointsRight);

// A box whose 12 edges are cut at `bevel`, its bevels `edgeShade` times the
// face colour (wear catches the edges first).
std::shared_ptr<engine::Mesh> BevelledBox(glm::vec3 size, float bevel, glm::vec4 colour, float edgeShade = 0.7f);

}  // namespace scenes
