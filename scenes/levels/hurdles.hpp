#pragma once
// The obstacles a level's drop point lets fall: each a body with a collider
// that clears itself away once it lands on terrain or water.
#include "engine/core/object_template.hpp"
#include "scenes/levels/level_file.hpp"

namespace scenes {

const engine::ObjectTemplate& HurdleTemplate(HurdleKind kind);

}  // namespace scenes
