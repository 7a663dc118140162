#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/terrain.hpp"
#include "game/vehicle/ApplyShaderTerrain.hpp"
#include "game/tools/DrawWithMouse.hpp"
#include "game/vehicle/SplatStamp.hpp"
#include "game/vehicle/wheelTracks.hpp"
#include "tests/render/gpu_fixture.hpp"

using namespace engine;

// See tests/render/gpu_test.cpp: the GL driver keeps a few allocations until exit.
extern "C" __attribute__((used, visibility("default"))) int __lsan_is_turned_off() {
    return GpuTest::openedWindow ? 1 : 0;
}

namespace {

constexpr float kGround = 10.0f;  // metres a side, its corner at the origin

// A brush that shows which stamps ran and in what order (the map holds only
// red): over the whole map, r becomes r * 5 + 1 + the quarter of the map the
// stamp's u falls in, so each stamp adds a base-5 digit 1 .. 4. Four stamps in
// wheel order 0, 1, 2, 3 leave r = 1234 in base 5, 194; none leave 0.
const char* kOrderBrush = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Coordinate;
out vec4 o_Color;
void main() {
    vec4 base = texture(_MainTex, v_uv);
    o_Color = vec4(base.r * 5.0 + 1.0 + floor(_Coordinate.x * 4.0), 0.0, 0.0, 0.0);
}
)";

// A brush that writes what the painter gave it: r = "_Size" * 100 + "_Strength".
const char* kSettingsBrush = R"(#version 300 es
precision highp float;
uniform float _Size;
uniform float _Strength;
out vec4 o_Color;
void main() {
    o_Color = vec4(_Size * 100.0 + _Strength, 0.0, 0.0, 0.0);
}
)";

struct TracksTest : GpuTest {
    PhysicsSystem physics;
    InputSystem input;
    GameObject* ground = nullptr;

    void SetUp() override {
        GpuTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        InputFeed::SetScreenSize(*world, {kWidth, kHeight});
        world->AddSystem(&physics);
        world->AddSystem(&input);
        world->BeginCreation();
        ground = GameObject::Create("Ground");
        ground->set_layer(LayerMask::NameToLayer("Ground"));
        std::vector<float> flat(4, 0.0f);
        ground->AddComponent<TerrainCollider>()->SetHeights(2, 2, flat, {kGround, kGround});
        ground->AddComponent<MeshFilter>(Mesh::Terrain(flat, 2, 2, {kGround, 1.0f, kGround}));
        ground->AddComponent<MeshRenderer>(Material::Create("terrain"));
        ground->AddComponent<Terrain>();
        world->EndCreation();
    }
    void TearDown() override {
        if (world) {
            world->Clear();
            world->RemoveSystem(&physics);
            world->RemoveSystem(&input);
        }
        GpuTest::TearDown();
    }
    // Painters built between frames start in the next one.
    game::wheelTracks* Tracks(const std::vector<float>& heights, std::shared_ptr<Shader> brush) {
        world->BeginCreation();
        auto* tracks = GameObject::Create("Vehicle")->AddComponent<game::wheelTracks>();
        tracks->_drawShader = std::move(brush);
        tracks->_terrain = ground;
        tracks->_brushSize = 2.0f;  // the whole map: every stamp reaches the texel read
        for (std::size_t i = 0; i < heights.size(); ++i) {
            GameObject* wheel = GameObject::Create("Wheel" + std::to_string(i), &tracks->gameObject());
            wheel->transform().set_position({(static_cast<float>(i) + 0.5f) * kGround / 4.0f, heights[i], 5.0f});
            tracks->_wheel.push_back(&wheel->transform());
        }
        world->EndCreation();
        return tracks;
    }
};

TEST_F(TracksTest, WheelsWithinOneUnitOfTheGroundStampInWheelOrder) {
    std::ifstream vert(std::string(BT_SOURCE_DIR) + "/assets/shaders/blit.vert");
    std::stringstream vs;
    vs << vert.rdbuf();
    auto brush = Shader::FromSource("order brush", vs.str(), kOrderBrush);
    ASSERT_TRUE(brush && brush->isSupported());
    struct Case {
        const char* name;
        std::vector<float> heights;  // of the four wheel centres above the ground
        float order;                 // r after one frame: the stamps' quarters, base 5, digits 1 .. 4
        bool blockUnderWheel2 = false;  // a box on the Default layer just under the third wheel
    };
    const Case cases[] = {
        {"four on the ground", {0.5f, 0.5f, 0.5f, 0.5f}, 194.0f},            // 1234
        {"the second in a jump", {0.5f, 1.5f, 0.5f, 0.5f}, 44.0f},           // 134
        {"0.9 up stamps, 1.5 up does not", {0.9f, 1.5f, 1.5f, 1.5f}, 1.0f},  // 1
        {"only the last", {1.5f, 1.5f, 1.5f, 0.9f}, 4.0f},                   // 4
        {"all in the air", {1.5f, 1.5f, 1.5f, 1.5f}, 0.0f},
        {"a box of another layer under a wheel near the ground", {1.5f, 1.5f, 0.9f, 1.5f}, 3.0f, true},
        {"a box of another layer under a wheel high up", {1.5f, 1.5f, 1.5f, 1.5f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        auto* tracks = Tracks(c.heights, brush);
        if (c.blockUnderWheel2) {
            // The wheel rests on it: the ray starts just above its top.
            GameObject* box = GameObject::Create("Rock");
            box->transform().set_position({6.25f, c.heights[2] - 0.6f, 5.0f});
            box->AddComponent<BoxCollider>()->set_size({1.0f, 1.0f, 1.0f});
            made.push_back(box);
        }
        Frame();
        ASSERT_TRUE(tracks->splatMap());
        auto px = Graphics::ReadPixels(*tracks->splatMap());
        EXPECT_EQ(px->GetPixel(512, 512).x, c.order);
        // The ground shows this painter's map.
        EXPECT_EQ(ground->GetComponent<MeshRenderer>()->material()->GetTexture("_Splat"), tracks->splatMap());
        Destroy(&tracks->gameObject());
        for (GameObject* go : made) Destroy(go);
        Frame();
    }
    // The stamps get the painter's brush size and strength.
    auto* tracks = Tracks({0.5f}, Shader::FromSource("settings brush", vs.str(), kSettingsBrush));
    Frame();
    ASSERT_TRUE(tracks->splatMap());
    // One float a texel, on the GPU only until something reads it back.
    EXPECT_EQ(tracks->splatMap()->format(), TextureFormat::R32F);
    EXPECT_FALSE(tracks->splatMap()->hasPixels());
    EXPECT_EQ(Graphics::ReadPixels(*tracks->splatMap())->GetPixel(512, 512).x, 2.0f * 100.0f + 0.25f);
}

TEST_F(TracksTest, AMissingBrushFailsEachFrameWithAnErrorUntilOneIsGiven) {
    auto* tracks = Tracks({0.5f}, nullptr);
    auto errors = [] {
        std::size_t n = 0;
        for (const auto& line : Log::Lines()) n += line.level == LogLevel::Error && line.text.find("no brush shader") != std::string::npos;
        return n;
    };
    Log::ClearSink();
    Frame(2);
    EXPECT_EQ(errors(), 2u);  // the set-up, then the next frame's try
    EXPECT_FALSE(tracks->splatMap());
    tracks->_drawShader = Shader::Find("splat_paint");
    Frame();
    ASSERT_TRUE(tracks->splatMap());
    EXPECT_EQ(errors(), 2u);
    EXPECT_GT(Graphics::ReadPixels(*tracks->splatMap())->GetPixel(128, 512).x, 0.0f);  // under the wheel
}

// The brush's rectangle, scissored, leaves exactly the map that two passes over
// the whole of it leave: hits in the middle, over an edge and a corner, off the
// map, overlapping, tiny and huge, in one sequence. A one-channel map ends
// with the very same red.
TEST_F(TracksTest, StampingTheBrushRectangleLeavesTheSameMapAsWholeMapPasses) {
    auto brush = Material::Create("splat_paint");
    ASSERT_TRUE(brush->shader() && brush->shader()->isSupported());
    struct Hit {
        glm::vec2 uv;
        float size, strength;
    };
    const Hit hits[] = {
        {{0.5f, 0.5f}, 0.004f, 0.25f},      {{0.5012f, 0.4991f}, 0.004f, 0.25f}, {{0.0005f, 0.3f}, 0.01f, 0.5f},
        {{0.999f, 0.999f}, 0.02f, 1.0f},    {{1.2f, 0.5f}, 0.05f, 1.0f},        {{0.25f, -0.01f}, 0.02f, 0.7f},
        {{0.7f, 0.2f}, 1e-7f, 1.0f},        {{0.3f, 0.6f}, 0.3f, 0.1f},         {{0.30004f, 0.60007f}, 0.0007f, 3.0f},
        {{0.123456f, 0.654321f}, 0.0049f, 0.33f},
    };
    const int n = game::wheelTracks::kMapSize;
    RenderTexture whole(n, n, TextureFormat::RGBA32F), rect(n, n, TextureFormat::RGBA32F);
    RenderTexture red(n, n, TextureFormat::R32F);  // what the painters use: the ground reads only red
    for (const Hit& h : hits) {
        game::StampSplat(whole, *brush, h.uv, h.strength, h.size, game::StampArea::WholeMap);
        game::StampSplat(rect, *brush, h.uv, h.strength, h.size, game::StampArea::Brush);
        game::StampSplat(red, *brush, h.uv, h.strength, h.size, game::StampArea::Brush);
    }
    auto a = Graphics::ReadPixels(whole), b = Graphics::ReadPixels(rect);
    auto r = Graphics::ReadPixels(red);
    std::size_t redDiffers = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) redDiffers += r->GetPixel(x, y).x != b->GetPixel(x, y).x;
    ASSERT_EQ(a->floats().size(), b->floats().size());
    std::size_t differ = 0, painted = 0;
    for (std::size_t i = 0; i < a->floats().size(); ++i) {
        differ += a->floats()[i] != b->floats()[i];
        painted += a->floats()[i] != 0.0f;
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(redDiffers, 0u);
    EXPECT_GT(painted, 1000u);  // the comparison saw real stamps
    EXPECT_GT(a->GetPixel(512, 512).x, 0.0f);
    EXPECT_GT(a->GetPixel(0, 307).x, 0.0f);     // over the left edge
    EXPECT_GT(a->GetPixel(1023, 1023).x, 0.0f);  // in the corner
}

TEST_F(TracksTest, ThePointerPaintsOnlyWhileTheButtonIsHeldAndThePreviewShowsTheMap) {
    world->BeginCreation();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().set_position({5.0f, 8.0f, 5.0f});
    cam->transform().set_eulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<Camera>();
    auto* painter = ground->AddComponent<game::DrawWithMouse>();
    painter->_camera = camera;
    painter->_drawShader = Shader::Find("splat_paint");
    world->EndCreation();
    glm::vec2 middle{kWidth / 2.0f, kHeight / 2.0f};
    InputFeed::MouseMove(*world, middle);  // the middle from either corner
    Frame();
    auto map = painter->splatMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(ground->GetComponent<MeshRenderer>()->material()->GetTexture("_Splat"), map);
    EXPECT_EQ(Graphics::ReadPixels(*map)->GetPixel(512, 512).x, 0.0f);  // not held: nothing
    InputFeed::MouseButton(*world, 0, true);
    Frame();
    glm::vec4 once = Graphics::ReadPixels(*map)->GetPixel(512, 512);
    EXPECT_GT(once.x, 0.4f);  // "_color" (1, 0, 0, 1) at "_Strength" 0.5 under the pointer
    EXPECT_EQ(once.y, 0.0f);
    Frame();
    EXPECT_GT(Graphics::ReadPixels(*map)->GetPixel(512, 512).x, once.x);  // held: it adds up
    InputFeed::MouseButton(*world, 0, false);
    Frame();
    glm::vec4 after = Graphics::ReadPixels(*map)->GetPixel(512, 512);
    Frame();
    EXPECT_EQ(Graphics::ReadPixels(*map)->GetPixel(512, 512), after);
}

TEST_F(TracksTest, TheCentrePointReachesTheActiveTerrainsMaterialEveryFrame) {
    world->BeginCreation();
    GameObject* car = GameObject::Create("Car");
    car->transform().set_position({3.0f, 1.0f, 4.0f});
    auto* apply = car->AddComponent<game::ApplyShaderTerrain>();
    apply->DistanceStartFrom = car;
    world->EndCreation();
    EXPECT_EQ(Terrain::activeTerrain(), ground->GetComponent<Terrain>());
    Frame();
    Material* m = ground->GetComponent<Terrain>()->material();
    EXPECT_EQ(m->GetVector("_CentrePoint"), glm::vec4(3.0f, 1.0f, 4.0f, 0.0f));
    car->transform().set_position({-2.0f, 0.5f, 7.0f});
    Frame();
    EXPECT_EQ(m->GetVector("_CentrePoint"), glm::vec4(-2.0f, 0.5f, 7.0f, 0.0f));
}

}  // namespace
