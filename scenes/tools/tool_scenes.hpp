#pragma once
#include <string_view>

namespace engine {
class World;
}

namespace scenes {

// Scenes for trying things out, reachable by name (--scene sandbox, or a
// script's "load sandbox") but not part of the game's build order: call after
// RegisterAll so the game's scene indices stay as they are. `vehicle` is
// which of the game's vehicles the sandbox and the level drives build,
// numbered 1 .. 5 like car1 .. car5; anything else picks the first. They
// come with the developer tools (BRAMBLETON_DEV_TOOLS): without them there
// are none.
void RegisterTools(engine::World& world, int vehicle = 1);
// A tool scene's name that a build without the developer tools leaves out
// (sandbox, tracks, fx, iconset, level:M:N), told apart from a misspelling.
bool IsDevToolScene(std::string_view name);

// The preset index of vehicle 1 .. 5; the first for anything else.
int PresetOf(int vehicle);

}  // namespace scenes
