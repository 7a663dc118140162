// The autopilot on plain ground: it reaches a target round a corner, slows
// for a sharp bend, and backs out of a wall it has driven into.
#include <algorithm>

#include "engine/physics/box_collider.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

struct AutopilotTest : VehicleTest {
    Autopilot* pilot = nullptr;
    VehicleController* car = nullptr;

    void Start(std::vector<glm::vec3> route) {
        Ground();
        car = Spawn(0);
        pilot = car->gameObject().AddComponent<Autopilot>();
        pilot->vehicle = car;
        pilot->route = std::move(route);
        pilot->SetTarget(pilot->route.back());
        Seconds(0.5);
    }
};

// An L-shaped route: straight on, then a right-angle turn to the right. It gets
// to the end, and goes slower through the corner than on the straight before it.
TEST_F(AutopilotTest, FollowsTheRouteAndSlowsForTheBend) {
    Start({{0, 0, 20}, {0, 0, 120}, {100, 0, 120}});
    float straight = 0.0f, corner = 1e9f;
    bool reached = false;
    for (int i = 0; i < 60 * 50 && !reached; ++i) {
        Frames(1);
        glm::vec3 p = car->transform().position();
        if (p.z > 50 && p.z < 80 && p.x < 5) straight = std::max(straight, car->speed());
        if (p.z > 100 && p.x < 25) corner = std::min(corner, car->speed());
        reached = glm::distance(glm::vec2(p.x, p.z), glm::vec2(100, 120)) < 6.0f;
    }
    EXPECT_TRUE(reached);
    EXPECT_GT(straight, 10.0f);
    EXPECT_LT(corner, 0.75f * straight);
}

// A wall across the way: pushing against it, it backs out and turns away
// instead of pushing for ever.
TEST_F(AutopilotTest, BacksOutWhenStuck) {
    auto* wall = GameObject::Create("Wall");
    wall->set_layer(LayerMask::NameToLayer("Ground"));
    wall->transform().set_position({0, 1.5f, 15});
    wall->AddComponent<BoxCollider>()->set_size({40, 3, 1});
    Start({{0, 0, 10}, {0, 0, 60}});
    bool backedOut = false;
    float leastZ = 1e9f;
    for (int i = 0; i < 15 * 50; ++i) {
        Frames(1);
        if (pilot->backingOut()) {
            backedOut = true;
            leastZ = std::min(leastZ, car->transform().position().z);
        }
    }
    EXPECT_TRUE(backedOut);
    EXPECT_LT(leastZ, 11.0f);  // it really went back from the wall
    // And giving the vehicle up hands it back to the player, at rest.
    pilot->set_enabled(false);
    EXPECT_EQ(car->inputSource, InputSource::Player);
    EXPECT_EQ(car->input.throttle, 0.0f);
}

}  // namespace
}  // namespace vehicletest
