// The play scene as built, before its first frame.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"

namespace {

using namespace engine;

// The way-pointing arrow hangs in front of the camera as a guide, not a thing
// in the world: a shadow of it would lie on the ground ahead of the vehicle.
TEST(PlayScene, TheDirectionArrowCastsNoShadow) {
    World world;
    scenes::RegisterAll(world);
    world.LoadSceneNow(world.SceneIndex("PlayScene"));
    GameObject* arrow = world.Find("Main Camera/DirectionArrow");
    ASSERT_NE(arrow, nullptr);
    auto parts = arrow->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(parts.empty());
    for (MeshRenderer* part : parts) EXPECT_FALSE(part->castShadows) << part->gameObject().name();
    world.Clear();
    Physics::ResetLayerCollisions();
    vehicle_physics::VehicleSettings::Reset();
}

}  // namespace
