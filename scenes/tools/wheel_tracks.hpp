#pragma once
namespace engine {
class GameObject;
}
namespace game {
class wheelTracks;
}

namespace scenes {

// Gives a built vehicle tracks in `ground` (a mesh with a terrain material and
// a collider on the "Ground" layer): its wheel models leave ruts in the mud
// and snow. The brush is sized for the ground's extent. Returns the painter.
game::wheelTracks* AddWheelTracks(engine::GameObject& vehicle, engine::GameObject& ground);

}  // namespace scenes
