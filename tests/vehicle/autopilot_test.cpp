// The autopilot on plain ground: it reaches a target round a corner, slows
// for a sharp bend (more where the tyres grip less, and for a hairpin however
// many points draw it), waits for the wheels to come straight before it
// presses on, turns to a target off to its side, and backs out of a wall it
// has driven into.
#include <algorithm>

#include "engine/physics/box_collider.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

struct AutopilotTest : VehicleTest {
    Autopilot* pilot = nullptr;
    VehicleController* car = nullptr;

    void Start(std::vector<glm::vec3> route, Surface ground = Surface::Road) {
        Ground()->AddComponent<GroundSurface>()->surface = ground;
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

// The slowest it goes round the L's corner, on ground of that surface.
float CornerSpeed(AutopilotTest& t, Surface ground) {
    t.Start({{0, 0, 20}, {0, 0, 120}, {100, 0, 120}}, ground);
    float corner = 1e9f;
    for (int i = 0; i < 40 * 50; ++i) {
        t.Frames(1);
        glm::vec3 p = t.car->transform().position();
        if (p.z > 100 && p.x < 25) corner = std::min(corner, t.car->speed());
        if (p.x > 40) break;
    }
    t.world.Clear();
    return corner;
}

TEST_F(AutopilotTest, TakesTheBendSlowerWhereTheTyresGripLess) {
    const float road = CornerSpeed(*this, Surface::Road), snow = CornerSpeed(*this, Surface::Snow);
    const SurfaceTable& table = SurfacesOf(world);
    const float grip = PresetConfig(0).tyres.GripOn(table, Surface::Snow, false);
    ASSERT_LT(grip, 0.8f);
    EXPECT_LT(snow, road * (grip + 0.1f));
    EXPECT_GT(snow, 2.0f);
}

// A U-turn drawn as four points of 45 degrees each is one hairpin: it comes
// down to about the speed of a right angle's bend, not a gentle curve's.
TEST_F(AutopilotTest, AHairpinDrawnAsSeveralPointsIsOneTightBend) {
    // Round a circle of 12 m: points 9 m apart.
    Start({{0, 0, 20}, {0, 0, 100}, {3.51f, 0, 108.49f}, {12, 0, 112}, {20.49f, 0, 108.49f}, {24, 0, 100},
           {24, 0, 20}});
    float apex = 1e9f;
    for (int i = 0; i < 40 * 50; ++i) {
        Frames(1);
        glm::vec3 p = car->transform().position();
        if (p.z > 104) apex = std::min(apex, car->speed());
        if (p.x > 20 && p.z < 90) break;
    }
    EXPECT_LT(apex, pilot->bendSpeed + 1.5f);
}

// Through the L's corner, whenever the wheels are turned more than half way
// it holds the throttle at a light touch.
TEST_F(AutopilotTest, WaitsForTheWheelsToComeStraightBeforeItPressesOn) {
    Start({{0, 0, 20}, {0, 0, 120}, {100, 0, 120}});
    int turnedSteps = 0;
    for (int i = 0; i < 40 * 50; ++i) {
        Frames(1);
        if (std::abs(car->steerShare()) >= 0.5f && car->input.throttle > 0.0f) {
            ++turnedSteps;
            EXPECT_LE(car->input.throttle, 0.35f + 1e-5f);
        }
        if (car->transform().position().x > 60) break;
    }
    EXPECT_GT(turnedSteps, 0);
}

// Past the end of its route with the target far off to one side, it turns
// to face it within a few seconds instead of circling it at a crawl.
TEST_F(AutopilotTest, TurnsToATargetFarOffToItsSide) {
    Start({{0, 0, 5}});
    pilot->SetTarget({80, 0, -20});
    float facing = 180.0f;
    for (int i = 0; i < 6 * 50 && facing > 30.0f; ++i) {
        Frames(1);
        glm::vec3 f = car->transform().forward(), to = glm::vec3(80, 0, -20) - car->transform().position();
        facing = std::acos(std::clamp(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(to.x, to.z))),
                                      -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    EXPECT_LT(facing, 30.0f);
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
