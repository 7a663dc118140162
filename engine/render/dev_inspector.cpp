/*
 * Keeps the world's list of panels in step with enabling: OnEnable adds this one, OnDisable
 * removes it.
 */
#include "engine/render/dev_inspector.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void DevInspector::OnEnable() { gameObject().world().Instances<DevInspector>().Add(this); }

void DevInspector::OnDisable() { gameObject().world().Instances<DevInspector>().Remove(this); }

}  // namespace engine
