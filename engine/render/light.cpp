/*
 * Enters a light in its world's list once attached.
 */
#include "engine/render/light.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Light::Attached() { gameObject().world().Instances<Light>().Add(this); }

}  // namespace engine
