// The ground under the tyres: the surfaces' table as its file says it, what
// rain and each vehicle's tyres make of it, which surface a point of ground
// is, and vehicles gripping, stopping and rolling by the ground under them.
#include <memory>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "packages/vehicle_physics/surfaces.hpp"
#include "packages/vehicle_physics/vehicle_file.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

TEST(SurfaceTable, BadFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* text;
        const char* expect;  // exactly, or the start of the parser's own words
    };
    const Case cases[] = {
        {"[lava]\ngrip = 1", "bad.toml:1: unknown key \"lava\""},
        {"road = 1", "bad.toml:1: road must be a table"},
        {"[mud]\ngrap = 0.5", "bad.toml:2: mud: unknown key \"grap\""},
        {"[mud]\ngrip = 3", "bad.toml:2: mud: grip must lie in 0.05 .. 2"},
        {"[snow]\n\ndrag = -0.1", "bad.toml:3: snow: drag must lie in 0 .. 1"},
        {"[road]\ngrip = 0.8\nwet_grip = 0.9", "bad.toml:3: road: wet_grip must not be more than grip"},
        {"[wood]\nwet_grip = \"damp\"", "bad.toml:2: wood: wet_grip must be a number"},
        {"[mud]\ngrip = ", "bad.toml:2: "},  // the parser's own fault, with its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SurfaceLoad load = ParseSurfaces(c.text, "bad.toml");
        EXPECT_FALSE(load.table);
        if (std::string(c.expect).ends_with(": "))
            EXPECT_EQ(load.error.rfind(c.expect, 0), 0u) << load.error;
        else
            EXPECT_EQ(load.error, c.expect);
    }
}

// What a tyre gets on each surface, wet or dry, by a small table and two sets
// of tyres: a surface with no wet_grip is the same in the rain, one the file
// leaves out grips as a road, and the tyres' shares multiply in.
TEST(SurfaceTable, RainWetsOnlyWhatHasAWetGripAndTyresScaleIt) {
    SurfaceLoad load = ParseSurfaces("[road]\nwet_grip = 0.7\n[mud]\ngrip = 0.6\ndrag = 0.1\n", "table.toml");
    ASSERT_TRUE(load.table) << load.error;
    VehicleConfig knobbly = *ParseVehicle("[tyres]\ngrip = { road = 0.9, mud = 1.5 }\ndrag = { mud = 0.5 }", "k").config;
    const TyreConfig plain{};
    struct Case {
        const TyreConfig* tyres;
        Surface surface;
        bool wet;
        float grip, drag;
    };
    const Case cases[] = {
        {&plain, Surface::Road, false, 1.0f, 0.015f},
        {&plain, Surface::Road, true, 0.7f, 0.015f},
        {&plain, Surface::Mud, false, 0.6f, 0.1f},
        {&plain, Surface::Mud, true, 0.6f, 0.1f},
        {&plain, Surface::Snow, true, 1.0f, 0.015f},
        {&knobbly.tyres, Surface::Road, true, 0.63f, 0.015f},
        {&knobbly.tyres, Surface::Mud, false, 0.9f, 0.05f},
        {&knobbly.tyres, Surface::Grass, false, 1.0f, 0.015f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SurfaceName(c.surface) << (c.wet ? " wet" : " dry")
                                        << (c.tyres == &plain ? ", plain tyres" : ", knobbly tyres"));
        EXPECT_FLOAT_EQ(c.tyres->GripOn(*load.table, c.surface, c.wet), c.grip);
        EXPECT_FLOAT_EQ(c.tyres->DragOn(*load.table, c.surface), c.drag);
    }
}

// The shipped table and tyres: rain wets road, grass and wood and nothing
// else; the light car grips best on the road, the monster truck and the jeeps
// keep more of it in mud and snow.
TEST(SurfaceTable, TheShippedTableWetsRoadGrassAndWoodAndEachVehicleHasItsGround) {
    SurfaceLoad load = LoadSurfaceFile(SurfaceFilePath());
    ASSERT_TRUE(load.table) << load.error;
    const SurfaceTable& t = *load.table;
    for (std::size_t i = 0; i < kSurfaceCount; ++i) {
        auto s = static_cast<Surface>(i);
        SCOPED_TRACE(SurfaceName(s));
        bool wets = s == Surface::Road || s == Surface::Grass || s == Surface::Wood;
        if (wets)
            EXPECT_LT(t.Grip(s, true), t.Grip(s, false));
        else
            EXPECT_EQ(t.Grip(s, true), t.Grip(s, false));
    }
    auto grip = [&](VehiclePreset p, Surface s) { return PresetConfig(p).tyres.GripOn(t, s, false); };
    for (VehiclePreset p : {VehiclePreset::MonsterTruck, VehiclePreset::Jeep, VehiclePreset::LongJeep}) {
        SCOPED_TRACE(PresetConfig(p).name);
        EXPECT_GT(grip(p, Surface::Mud), grip(VehiclePreset::LightCar, Surface::Mud));
        EXPECT_GT(grip(p, Surface::Snow), grip(VehiclePreset::LightCar, Surface::Snow));
    }
    for (int p = 1; p < kPresetCount; ++p)
        EXPECT_GT(grip(VehiclePreset::LightCar, Surface::Road), grip(static_cast<VehiclePreset>(p), Surface::Road))
            << PresetConfig(p).name;
}

// A 2 x 2 blend map whose texels each favour one layer: r grass, g mud, b rock, a snow.
std::shared_ptr<Texture> FourLayers() {
    const std::uint8_t px[] = {200, 40, 0, 0,   40, 200, 0, 0,  // bottom row: grass, mud
                               0, 40, 200, 0,   0, 0, 40, 200};  // top row: rock, snow
    return Texture::FromPixels(2, 2, px);
}

// The layer that weighs most where the point is, after the material's rule of
// rock on the steeps and snow on the tops; without a map, the whole object.
TEST(GroundSurfaceTest, TheBlendMapAndTheSlopeAndHeightRuleSayWhatAPointIs) {
    World world;
    auto* ground = GameObject::Create("Ground")->AddComponent<GroundSurface>();
    EXPECT_EQ(ground->At({0.5f, 0.5f}, 0.0f, {0, 1, 0}), Surface::Road);
    ground->surface = Surface::Wood;
    EXPECT_EQ(ground->At({0.5f, 0.5f}, 0.0f, {0, 1, 0}), Surface::Wood);

    auto material = Material::Create("terrain");
    material->SetTexture("_Blend", FourLayers());
    material->SetVector("_SlopeHeight", {0.3f, 0.1f, 30.0f, 5.0f});
    ground->UseMaterial(*material);
    EXPECT_EQ(ground->map, material->GetTexture("_Blend"));  // the very map it is drawn by
    const glm::vec3 level{0, 1, 0}, steep{0.866f, 0.5f, 0.0f};  // 60 degrees
    struct Case {
        glm::vec2 uv;
        float height;
        glm::vec3 normal;
        Surface want;
    };
    const Case cases[] = {
        {{0.25f, 0.25f}, 0.0f, level, Surface::Grass}, {{0.75f, 0.25f}, 0.0f, level, Surface::Mud},
        {{0.25f, 0.75f}, 0.0f, level, Surface::Rock},  {{0.75f, 0.75f}, 0.0f, level, Surface::Snow},
        {{0.25f, 0.25f}, 0.0f, steep, Surface::Rock},  // grass on a slope past the rule is rock
        {{0.75f, 0.25f}, 40.0f, level, Surface::Snow},  // mud above the snow line is snow
        {{0.75f, 0.25f}, 32.0f, level, Surface::Mud},  // ... not yet half way into its band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "uv " << c.uv.x << ", " << c.uv.y << " at " << c.height << " m");
        EXPECT_EQ(ground->At(c.uv, c.height, c.normal), c.want);
    }
}

// A wheel finds the surface of what it stands on, or of the object above it.
TEST_F(VehicleTest, EachWheelStandsOnTheSurfaceOfItsGround) {
    GameObject* mud = Ground({-500, 0, -500}, {500, 1000});  // x < 0
    GameObject* holder = GameObject::Create("Deck");
    holder->AddComponent<GroundSurface>()->surface = Surface::Wood;
    GameObject* deck = Ground({0, 0, -500}, {500, 1000});  // x > 0, a child of a wooden holder
    deck->transform().SetParent(&holder->transform());
    mud->AddComponent<GroundSurface>()->surface = Surface::Mud;
    VehicleController* car = Spawn(2);  // its left wheels at x < 0, its right ones at x > 0
    Seconds(0.5);
    for (const VehicleWheel& w : car->wheels()) {
        SCOPED_TRACE(w.collider->gameObject().name());
        EXPECT_EQ(w.surface, w.side < 0 ? Surface::Mud : Surface::Wood);
    }
}

// The grip and rolling drag each wheel gets from its surface, wet or dry, for
// a car on road tyres and the truck on knobbly ones, read back off the wheels.
TEST_F(VehicleTest, TheTyresGripAndRollAsTheGroundUnderThemAndTheRainSay) {
    const SurfaceTable& table = SurfacesOf(world);
    for (Surface s : {Surface::Road, Surface::Mud, Surface::Snow})
        for (bool wet : {false, true})
            for (int preset : {0, 1}) {
                SCOPED_TRACE(testing::Message() << PresetConfig(preset).name << " on " << SurfaceName(s)
                                                << (wet ? ", wet" : ", dry"));
                Ground()->AddComponent<GroundSurface>()->surface = s;
                GroundOf(world).wet = wet;
                VehicleController* car = Spawn(preset);
                Seconds(0.3);
                const TyreConfig& tyres = car->config().tyres;
                const float grip = tyres.GripOn(table, s, wet);
                EXPECT_FLOAT_EQ(car->grip(), grip);
                for (const VehicleWheel& w : car->wheels()) {
                    EXPECT_FLOAT_EQ(w.collider->forwardFriction().stiffness, car->config().forwardFriction.stiffness * grip);
                    EXPECT_FLOAT_EQ(w.collider->sidewaysFriction().stiffness, car->config().sidewaysFriction.stiffness * grip);
                    EXPECT_FLOAT_EQ(w.collider->rollingResistance(), tyres.DragOn(table, s));
                }
                world.Clear();
            }
}

// Grip that changes nothing would be no grip: from 50 km/h on full brake the
// light car stops further on a wet road than a dry one and further in snow,
// and coasting it rolls less far in mud than on the road.
TEST_F(VehicleTest, LessGripStopsLongerAndSofterGroundRollsLess) {
    auto run = [&](Surface s, bool wet, float brake) {
        Ground()->AddComponent<GroundSurface>()->surface = s;
        GroundOf(world).wet = wet;
        VehicleController* car = Spawn(0);
        Seconds(0.5);
        Drive(car, 1.0f);
        UntilKmh(car, 50.0f, 15.0);
        const glm::vec3 from = car->transform().position();
        Drive(car, 0.0f, 0.0f, brake);
        for (int i = 0; i < 60 * 50 && GroundKmh(car) > 1.0f; ++i) Frames(1);
        float distance = glm::distance(from, car->transform().position());
        world.Clear();
        return distance;
    };
    const float dry = run(Surface::Road, false, 1.0f), wet = run(Surface::Road, true, 1.0f);
    EXPECT_GT(wet, 1.15f * dry);
    EXPECT_GT(run(Surface::Snow, false, 1.0f), wet);
    EXPECT_LT(run(Surface::Mud, false, 0.0f), 0.7f * run(Surface::Road, false, 0.0f));
}

}  // namespace
}  // namespace vehicletest
