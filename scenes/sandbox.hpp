#pragma once
namespace engine {
class World;
}

namespace scenes {

// Scenes for trying things out, reachable by name (--scene sandbox, or a
// script's "load sandbox") but not part of the game's build order: call after
// RegisterAll so the game's scene indices stay as they are. `vehicle` is
// which of the game's vehicles the sandbox, the icon and the level drives
// build, numbered 1 .. 5 like car1 .. car5; anything else picks the first.
void RegisterTools(engine::World& world, int vehicle = 1);

// Rough ground walled round, a ramp, a slope and a pool, with one vehicle (car1) to drive
// with the keyboard, followed by a chase camera.
void BuildSandbox(int vehicle = 1);

// The preset index of vehicle 1 .. 5; the first for anything else.
int PresetOf(int vehicle);

}  // namespace scenes
