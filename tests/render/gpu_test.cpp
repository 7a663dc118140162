#include <SDL.h>

#include <fstream>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/dev_overlay.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/render/gpu_fixture.hpp"

using namespace engine;

// The GL driver and SDL's D-Bus connection keep a few allocations until the
// process ends (a bare SDL + GL program shows the same). In sanitizer builds
// the leak checker is off for processes that opened a window; the headless
// tests, in processes of their own under ctest, are still checked.
extern "C" __attribute__((used, visibility("default"))) int __lsan_is_turned_off() {
    return GpuTest::openedWindow ? 1 : 0;
}

namespace {

const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

// Where tests write shaders of their own.
std::filesystem::path TestShaderDir() {
    auto dir = std::filesystem::path(BT_BINARY_DIR) / "render-test-shaders";
    std::filesystem::create_directories(dir);
    return dir;
}

// A blit that adds _Add to every texel: shows what a format keeps through the GPU.
std::shared_ptr<Shader> AddShader() {
    auto dir = TestShaderDir();
    std::ofstream(dir / "add.frag") << R"(#version 300 es
precision highp float;
precision highp sampler2D;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Add;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_uv) + _Add; }
)";
    return Shader::Load("add", AssetPath("shaders/blit.vert"), dir / "add.frag");
}

void ExpectColour(glm::vec4 got, glm::vec3 want, float tolerance = 2.5f / 255.0f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

struct RenderTest : GpuTest {
    Camera* camera = nullptr;

    // A camera 5 units in front of the origin looking at it, a sun shining the
    // same way (straight onto faces that look at the camera), little ambient.
    void SetUp() override {
        GpuTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RenderSettings::Of(*world).ambientLight = {0.1f, 0.1f, 0.1f, 1.0f};
        auto* cam = GameObject::Create("Main Camera");
        cam->transform().set_position({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        GameObject::Create("Sun")->AddComponent<Light>();
    }

    // Unit boxes, one per matrix, in one set under an object at `at`.
    InstancedMeshRenderer* Boxes(glm::vec3 at, std::initializer_list<std::pair<glm::mat4, glm::vec4>> copies) {
        auto* go = GameObject::Create("Boxes");
        go->transform().set_position(at);
        auto m = Material::Create("lit");
        m->SetFloat("_Glossiness", 0.0f);
        auto* r = go->AddComponent<InstancedMeshRenderer>(Mesh::Box(glm::vec3(1.0f)), m);
        for (const auto& [model, colour] : copies) r->Add(model, colour);
        return r;
    }

    MeshRenderer* Box(glm::vec3 pos, glm::vec4 colour, float size = 2.0f) {
        auto* go = GameObject::Create("Box");
        go->transform().set_position(pos);
        go->AddComponent<MeshFilter>(Mesh::Box(glm::vec3(size)));
        auto m = Material::Create("lit");
        m->set_color(colour);
        m->SetFloat("_Glossiness", 0.0f);
        return go->AddComponent<MeshRenderer>(m);
    }
};

}  // namespace

TEST_F(RenderTest, LitBoxShowsItsLitColourAtTheCentreAndTheClearColourAtACorner) {
    Box({0, 0, 0}, {0.8f, 0.3f, 0.2f, 1.0f});
    // albedo * (ambient + full sun); a face wound the wrong way would be culled
    // and show the unlit inside of the far face instead.
    glm::vec3 lit = glm::vec3(0.8f, 0.3f, 0.2f) * 1.1f;

    auto target = std::make_shared<RenderTexture>(64, 64, TextureFormat::RGBA8, true);
    camera->targetTexture = target;
    Frame();
    auto pixels = Graphics::ReadPixels(*target);
    ExpectColour(pixels->GetPixel(32, 32), lit);
    ExpectColour(pixels->GetPixel(1, 62), glm::vec3(kBackground));

    // The same through the window, drawn at full size and at half size then scaled up.
    camera->targetTexture.reset();
    for (int level : {4, 0}) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        QualitySettings::SetQualityLevel(level);
        Frame();
        auto frame = Screenshot::CaptureFrame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width(), kWidth);
        ExpectColour(frame->GetPixel(kWidth / 2, kHeight / 2), lit);
        ExpectColour(frame->GetPixel(1, 1), glm::vec3(kBackground));
    }
}

// Lit by the sun alone, shaders draw a form of their own without the loop
// over lights; a lamp out of reach brings the loop back, and the picture,
// glossy highlight and all, is the same.
TEST_F(RenderTest, TheSunAloneLightsAsTheSunAmongOtherLightsDoes) {
    MeshRenderer* box = Box({0, 0, 0}, {0.8f, 0.3f, 0.2f, 1.0f});
    box->sharedMaterial()->SetFloat("_Glossiness", 0.6f);
    engine::Find("Sun")->transform().set_eulerAngles({20, 30, 0});
    auto target = std::make_shared<RenderTexture>(64, 64, TextureFormat::RGBA8, true);
    camera->targetTexture = target;
    camera->transform().set_position({-2, 1.5f, -4});
    camera->transform().LookAt(glm::vec3(0.0f));
    Frame();
    auto alone = Graphics::ReadPixels(*target);
    auto* lamp = GameObject::Create("lamp")->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->range = 1.0f;
    lamp->transform().set_position({0, 50, 0});
    Frame();
    auto withLamp = Graphics::ReadPixels(*target);
    for (glm::ivec2 p : {glm::ivec2(32, 32), glm::ivec2(26, 36), glm::ivec2(40, 28), glm::ivec2(1, 1)}) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << ", " << p.y);
        ExpectColour(alone->GetPixel(p.x, p.y), glm::vec3(withLamp->GetPixel(p.x, p.y)), 1.0f / 255.0f);
    }
    EXPECT_GT(glm::distance(glm::vec3(alone->GetPixel(32, 32)), glm::vec3(kBackground)), 0.1f);
}

TEST_F(RenderTest, PointAndSpotLightsReachOnlyWhatTheyShouldAndManyAtOnce) {
    engine::Find("Sun")->SetActive(false);
    RenderSettings::Of(*world).ambientLight = {0, 0, 0, 1};
    Box({0, 0, 0}, {1, 1, 1, 1}, 2.0f);
    // Eight weak point lights in front of the face, as a pair of headlight clusters would be.
    for (int i = 0; i < 8; ++i) {
        auto* l = GameObject::Create("lamp")->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 4.0f;
        l->intensity = 0.1f;
        l->transform().set_position({0, 0, -1.5f});
    }
    auto target = std::make_shared<RenderTexture>(64, 64, TextureFormat::RGBA8, true);
    camera->targetTexture = target;
    Frame();
    // Half a unit from the face: k = 1 - 0.5^2/16, squared; eight lights' worth.
    float att = (1.0f - 0.25f / 16.0f) * (1.0f - 0.25f / 16.0f);
    ExpectColour(Graphics::ReadPixels(*target)->GetPixel(32, 32), glm::vec3(0.8f * att), 3.0f / 255.0f);

    for (auto* l : world->Instances<Light>().Active()) l->gameObject().SetActive(false);
    auto* spot = GameObject::Create("spot")->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 10.0f;
    spot->spotAngle = 20.0f;
    spot->innerSpotAngle = 10.0f;
    spot->transform().set_position({0, 0, -3});  // aims along +z, at the face's centre
    Frame();
    auto pixels = Graphics::ReadPixels(*target);
    EXPECT_GT(pixels->GetPixel(32, 32).x, 0.5f);
    EXPECT_LT(pixels->GetPixel(20, 32).x, 0.02f);  // outside the cone, on the same face
}

TEST_F(RenderTest, FloatTextureBlitThroughAMaterialKeepsFullPrecision) {
    auto shader = AddShader();
    ASSERT_TRUE(shader && shader->isSupported());
    Material add(shader);
    add.SetVector("_Add", {1.0f, 0.25f, 0.125f, -3.0f});

    RenderTexture src(4, 4, TextureFormat::RGBA32F), dst(4, 4, TextureFormat::RGBA32F);
    src.Fill({0.25f, -1.5f, 1000.5f, 2.0f});
    src.SetPixel(3, 2, {7.0f, 8.0f, 9.0f, 10.0f});
    src.Apply();
    Graphics::Blit(&src, &dst, &add);
    Texture out(4, 4, TextureFormat::RGBA32F);
    Graphics::ReadPixels(dst, out);
    EXPECT_EQ(out.GetPixel(0, 0), glm::vec4(1.25f, -1.25f, 1000.625f, -1.0f));
    EXPECT_EQ(out.GetPixel(3, 2), glm::vec4(8.0f, 8.25f, 9.125f, 7.0f));

    // In place, as splat painting does: src and dst the same texture.
    Graphics::Blit(&dst, &dst, &add);
    Graphics::ReadPixels(dst, out);
    EXPECT_EQ(out.GetPixel(0, 0), glm::vec4(2.25f, -1.0f, 1000.75f, -4.0f));
    // A GPU copy, then read back into 8 bits: clamped.
    RenderTexture copy(4, 4, TextureFormat::RGBA32F);
    Graphics::CopyTexture(dst, copy);
    Texture bytes(4, 4);
    Graphics::ReadPixels(copy, bytes);
    EXPECT_EQ(bytes.GetPixel(0, 0), glm::vec4(1.0f, 0.0f, 1.0f, 0.0f));
}

// One float channel: red at full precision, sampled as (r, 0, 0, 1) on the
// GPU and read so on the CPU, copied to and from four channels.
TEST_F(RenderTest, OneChannelFloatTexturesKeepRedAtFullPrecision) {
    auto shader = AddShader();
    ASSERT_TRUE(shader && shader->isSupported());
    Material add(shader);
    add.SetVector("_Add", {1.0f, 0.25f, 0.125f, -3.0f});

    RenderTexture src(4, 4, TextureFormat::R32F), dst(4, 4, TextureFormat::R32F);
    src.Fill({1000.5f, 2.0f, 3.0f, 4.0f});
    src.SetPixel(3, 2, {-7.25f, 8.0f, 9.0f, 10.0f});
    EXPECT_EQ(src.GetPixel(3, 2), glm::vec4(-7.25f, 0.0f, 0.0f, 1.0f));
    src.Apply();
    Graphics::Blit(&src, &dst, &add);
    auto out = Graphics::ReadPixels(dst);
    EXPECT_EQ(out->format(), TextureFormat::R32F);
    EXPECT_EQ(out->GetPixel(0, 0), glm::vec4(1001.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(out->GetPixel(3, 2), glm::vec4(-6.25f, 0.0f, 0.0f, 1.0f));

    // Into four channels on the GPU: what sampling it gives.
    RenderTexture wide(4, 4, TextureFormat::RGBA32F);
    Graphics::CopyTexture(dst, wide);
    EXPECT_EQ(Graphics::ReadPixels(wide)->GetPixel(3, 2), glm::vec4(-6.25f, 0.0f, 0.0f, 1.0f));
    // And back, through a material that writes all four: only red stays.
    RenderTexture narrow(4, 4, TextureFormat::R32F);
    Graphics::Blit(&wide, &narrow, &add);
    EXPECT_EQ(Graphics::ReadPixels(narrow)->GetPixel(3, 2), glm::vec4(-5.25f, 0.0f, 0.0f, 1.0f));
}

// A render texture that only the GPU draws into and reads never makes its CPU
// copy; its GPU copy starts cleared, whatever was scissored when it was made.
TEST_F(RenderTest, RenderTexturesStartClearedOnTheGpuWithoutACpuCopy) {
    auto brush = Material::Create("splat_paint");
    ASSERT_TRUE(brush->shader() && brush->shader()->isSupported());
    brush->SetVector("_Coordinate", {0.5f, 0.5f, 0.0f, 0.0f});
    brush->SetFloat("_Strength", 1.0f);
    brush->SetFloat("_Size", 0.1f);
    for (TextureFormat format : {TextureFormat::RGBA8, TextureFormat::RGBA32F, TextureFormat::R32F}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Targets of the same size drawn white and freed: the driver may hand their memory on.
        for (int i = 0; i < 3; ++i) {
            RenderTexture used(64, 64, format);
            Graphics::Blit(Texture::White().get(), &used);
            Graphics::ReadPixels(used);
        }
        RenderTexture painted(64, 64, format), never(64, 64, format), copy(64, 64, format);
        // A stamp made through the brush's rectangle: the rest of the map is what it started as.
        Graphics::Blit(nullptr, &painted, brush.get(), {24, 24, 16, 16});
        // A copy of one that was never drawn into.
        Graphics::CopyTexture(never, copy);
        EXPECT_FALSE(painted.hasPixels());
        EXPECT_FALSE(never.hasPixels());
        EXPECT_FALSE(copy.hasPixels());
        auto p = Graphics::ReadPixels(painted), c = Graphics::ReadPixels(copy);
        EXPECT_GT(p->GetPixel(32, 32).x, 0.9f);
        EXPECT_EQ(p->GetPixel(20, 32).x, 0.0f);
        EXPECT_EQ(p->GetPixel(0, 0).x, 0.0f);
        EXPECT_EQ(p->GetPixel(63, 63).x, 0.0f);
        EXPECT_EQ(c->GetPixel(5, 40).x, 0.0f);
        EXPECT_EQ(c->GetPixel(63, 0).x, 0.0f);
        EXPECT_TRUE(painted.hasPixels());  // read back: now it has them
    }
}

TEST_F(RenderTest, ShaderErrorsNameTheFileAndTheShaderDrawsNothing) {
    auto dir = TestShaderDir();
    std::ofstream(dir / "broken.frag") << "#version 300 es\nprecision highp float;\nout vec4 o;\n"
                                          "void main() { o = vec4(undeclared_thing); }\n";
    Log::ClearSink();
    auto s = Shader::Load("broken", AssetPath("shaders/blit.vert"), dir / "broken.frag");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isSupported());
    bool named = false;
    for (const auto& l : Log::Lines())
        named |=
            l.level == LogLevel::Error && l.text.find((dir / "broken.frag").string()) != std::string::npos;
    EXPECT_TRUE(named);
    // A renderer with it is skipped, not fatal, and logs nothing more per frame.
    Box({0, 0, 0}, {1, 1, 1, 1})->material()->set_shader(s);
    std::size_t lines = Log::Lines().size();
    Frame(3);
    EXPECT_EQ(Log::Lines().size(), lines);
}

TEST_F(RenderTest, FreedTexturesMeshesAndTargetsLeaveNoGpuObjectsBehind) {
    auto cycle = [&] {
        std::vector<GameObject*> made;
        auto rt = std::make_shared<RenderTexture>(32, 32, TextureFormat::RGBA32F, true);
        for (int i = 0; i < 12; ++i) {
            auto* r = Box({i * 0.1f, 0, 0}, {1, 1, 1, 1}, 0.2f);
            auto tex = std::make_shared<Texture>(8, 8);
            tex->Fill({1, 0, 1, 1});
            r->material()->set_mainTexture(tex);
            made.push_back(&r->gameObject());
        }
        Graphics::Blit(Texture::White().get(), rt.get());
        Frame();
        int during = Graphics::stats().gpuObjects;
        for (auto* go : made) Destroy(go);
        Frame();
        return during;
    };
    cycle();  // the first round also makes what stays: shaders, shared textures
    int before = Graphics::stats().gpuObjects;
    int during = cycle();
    EXPECT_GE(during, before + 12 * 4 + 3);  // each box's mesh (3) and texture, and the target (3)
    EXPECT_EQ(Graphics::stats().gpuObjects, before);
}

TEST_F(RenderTest, OverlayDrawsInTopLeftPixelsOverTheSceneAndHonoursClipping) {
    DrawList2D::Overlay().AddRect({0, 0, 10, 6}, {1, 0, 0, 1});
    Quad2D clipped;
    DrawList2D tmp;
    tmp.AddRect({kWidth - 10.0f, 0, 10, 6}, {0, 1, 0, 1});
    clipped = tmp.quads()[0];
    clipped.clip = {0, 20, 10, 10};  // elsewhere: nothing of it shows
    DrawList2D::Overlay().Add(clipped);
    auto shot = std::filesystem::path(BT_BINARY_DIR) / "render-test-shot.png";
    std::filesystem::remove(shot);
    renderer->RequestScreenshot(shot);
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());

    auto bytes = ReadFileBytes(shot);
    ASSERT_TRUE(bytes) << "no screenshot at " << shot;
    auto png = Texture::FromImageBytes(*bytes);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), kWidth);
    ASSERT_EQ(png->height(), kHeight);
    // Textures count rows from the bottom: the top-left corner is (0, height - 1).
    ExpectColour(png->GetPixel(2, kHeight - 2), {1, 0, 0});
    ExpectColour(png->GetPixel(2, 2), glm::vec3(kBackground));
    ExpectColour(png->GetPixel(kWidth - 3, kHeight - 2), glm::vec3(kBackground));
}

// A one-channel coverage texture (the font atlas's) tints by the quad's colour
// and blends by its coverage through the overlay's shader; a colour image
// drawn beside it keeps its own colours.
TEST_F(RenderTest, OverlayDrawsCoverageMasksInTheQuadColourAndImagesInTheirOwn) {
    Texture mask(3, 1, TextureFormat::Alpha8);
    mask.filter = FilterMode::Point;
    mask.SetPixel(0, 0, {0, 0, 0, 1.0f});
    mask.SetPixel(1, 0, {0, 0, 0, 0.5f});
    EXPECT_EQ(mask.GetPixel(0, 0), glm::vec4(1.0f));
    EXPECT_EQ(mask.GetPixel(2, 0), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    Texture image(1, 1);
    image.filter = FilterMode::Point;
    image.SetPixel(0, 0, {0, 1, 0, 1});
    DrawList2D::Overlay().AddRect({0, 0, 30, 6}, {1, 0, 0, 1}, &mask);
    DrawList2D::Overlay().AddRect({0, 10, 10, 6}, {1, 1, 1, 1}, &image);
    auto shot = std::filesystem::path(BT_BINARY_DIR) / "render-test-mask-shot.png";
    std::filesystem::remove(shot);
    renderer->RequestScreenshot(shot);
    Frame();
    auto bytes = ReadFileBytes(shot);
    std::filesystem::remove(shot);
    ASSERT_TRUE(bytes) << "no screenshot at " << shot;
    auto png = Texture::FromImageBytes(*bytes);
    ASSERT_TRUE(png);
    const int top = kHeight - 1;  // rows from the bottom
    ExpectColour(png->GetPixel(5, top - 2), {1, 0, 0});
    ExpectColour(png->GetPixel(15, top - 2), 0.5f * glm::vec3(1, 0, 0) + 0.5f * glm::vec3(kBackground), 4.0f / 255.0f);
    ExpectColour(png->GetPixel(25, top - 2), glm::vec3(kBackground));
    ExpectColour(png->GetPixel(5, top - 12), {0, 1, 0});
}

// The cheaper form is a second program with its own uniform locations: the
// material's colour and the model matrix must reach whichever form draws.
TEST_F(RenderTest, ShadersDrawTheirLowQualityFormAtLevelZeroOnly) {
    auto dir = TestShaderDir();
    std::ofstream(dir / "two_forms.frag") << "#version 300 es\nprecision highp float;\n"
                                             "uniform vec4 _Color;\nuniform float _Gain; // default 1\n"
                                             "out vec4 o;\n"
                                             "void main() {\n"
                                             "#ifdef LOW_QUALITY\n"
                                             "    o = vec4(_Color.gbr, 1.0);\n"
                                             "#else\n"
                                             "    o = vec4(_Color.rgb * _Gain, 1.0);\n"
                                             "#endif\n"
                                             "}\n";
    auto shader = Shader::Load("two_forms", AssetPath("shaders/lit.vert"), dir / "two_forms.frag");
    ASSERT_TRUE(shader && shader->isSupported());
    auto* box = Box({1.0f, 0.0f, 0.0f}, {0.8f, 0.4f, 0.2f, 1.0f});
    box->material()->set_shader(shader);
    box->material()->SetFloat("_Gain", 0.5f);
    camera->transform().set_position({1.0f, 0.0f, -5.0f});
    const struct {
        int level;
        glm::vec3 want;
    } cases[] = {{4, {0.4f, 0.2f, 0.1f}}, {0, {0.4f, 0.2f, 0.8f}}, {1, {0.4f, 0.2f, 0.1f}}, {0, {0.4f, 0.2f, 0.8f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.level);
        QualitySettings::SetQualityLevel(c.level);
        Frame();
        auto frame = Screenshot::CaptureFrame();
        ASSERT_TRUE(frame);
        ExpectColour(frame->GetPixel(kWidth / 2, kHeight / 2), c.want);
        ExpectColour(frame->GetPixel(1, 1), glm::vec3(kBackground));
    }
}

TEST_F(RenderTest, SkyFillsTheBackgroundAndNightIsDarkerThanDay) {
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->transform().set_eulerAngles({-60, 0, 0});  // looking up into the sky
    RenderSettings::Of(*world).skybox = RenderSettings::CreateSkyMaterial();
    RenderSettings::Of(*world).skybox->SetFloat("_CloudCover", 0.0f);
    Frame();
    glm::vec4 day = Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(day.z, day.x);  // blue
    EXPECT_GT(day.z, 0.5f);
    RenderSettings::Of(*world).skybox->SetFloat("_Night", 1.0f);
    Frame();
    glm::vec4 night = Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_LT(night.x + night.y + night.z, 0.3f * (day.x + day.y + day.z));

    // Drawn after opaque meshes, it fills only what they leave, at every level.
    RenderSettings::Of(*world).skybox->SetFloat("_Night", 0.0f);
    camera->transform().set_eulerAngles({0, 0, 0});
    Box({0, 0, 0}, {0.8f, 0.3f, 0.2f, 1.0f});
    for (int level : {4, 0}) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        QualitySettings::SetQualityLevel(level);
        Frame();
        auto frame = Screenshot::CaptureFrame();
        ExpectColour(frame->GetPixel(kWidth / 2, kHeight / 2), glm::vec3(0.8f, 0.3f, 0.2f) * 1.1f);
        glm::vec4 corner = frame->GetPixel(1, kHeight - 2);
        EXPECT_GT(corner.z, corner.x);  // sky above the box
    }
}

TEST_F(RenderTest, ParticlesAndBlobShadowsDrawOverTheScene) {
    // Looking straight down at white ground.
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->transform().set_eulerAngles({90, 0, 0});
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>(Mesh::Plane({40, 40}));
    auto g = Material::Create("lit");
    g->SetFloat("_Glossiness", 0.0f);
    ground->AddComponent<MeshRenderer>(g);
    // An invisible box: only its shadow shows. Blob shadows are level 0's.
    auto* box = Box({0, 1, 0}, {1, 1, 1, 0}, 2.0f);
    box->material()->blend = BlendMode::AlphaBlend;
    box->castsBlobShadow = true;
    QualitySettings::SetQualityLevel(0);
    Frame(2);
    QualitySettings::SetQualityLevel(4);
    auto frame = Screenshot::CaptureFrame();
    float centre = frame->GetPixel(kWidth / 2, kHeight / 2).x, edge = frame->GetPixel(2, 2).x;
    EXPECT_GT(edge, 0.9f);
    EXPECT_LT(centre, edge - 0.3f);

    // Additive sparks over dark ground brighten it where they are.
    g->set_color({0.1f, 0.1f, 0.1f, 1});
    box->castsBlobShadow = false;
    auto* fx = GameObject::Create("fx");
    fx->transform().set_position({0, 2, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ASSERT_TRUE(ApplyParticlePreset(*ps, "embers"));
    ps->renderer.renderMode = ParticleRenderMode::Billboard;
    ps->main.startSize = 3.0f;
    ps->main.startSpeed = 0.0f;
    ps->noise.enabled = false;
    ps->main.gravityModifier = 0.0f;
    ps->colorOverLifetime.enabled = false;  // no fade-in: full strength at once
    ps->Emit(20);
    Frame();
    glm::vec4 lit = Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(lit.x, 0.3f);
}

// A box the camera does not see, over white ground in a vertical sun: the
// map's shadow darkens the ground under it to the ambient light, the rest of
// the ground keeps its full light (no self-shadowing), and level 0 draws no map.
TEST_F(RenderTest, TheSunCastsTheShadowOfABoxOnTheGround) {
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->transform().set_eulerAngles({90, 0, 0});
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>(Mesh::Plane({40, 40}));
    auto g = Material::Create("lit");
    g->SetFloat("_Glossiness", 0.0f);
    ground->AddComponent<MeshRenderer>(g);
    auto* box = Box({0, 3, 0}, {1, 1, 1, 1}, 3.0f);
    box->gameObject().set_layer(5);
    camera->cullingMask = ~(1u << 5);
    for (int level : {1, 5}) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        QualitySettings::SetQualityLevel(level);
        Frame();
        auto frame = Screenshot::CaptureFrame();
        ExpectColour(frame->GetPixel(kWidth / 2, kHeight / 2), glm::vec3(0.1f), 4.0f / 255.0f);
        EXPECT_GT(frame->GetPixel(2, 2).x, 0.9f);
    }
    QualitySettings::SetQualityLevel(0);
    Frame();
    EXPECT_GT(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2).x, 0.9f);
}

// Water mirrors the sky more the flatter it is seen (fresnel): straight down
// it shows its own dark body over a black bed, at a grazing angle mostly the bright horizon.
TEST_F(RenderTest, WaterReflectsMoreAtGrazingAngles) {
    RenderSettings::Of(*world).fogColor = {0.9f, 0.9f, 0.9f, 1.0f};  // the horizon it reflects
    camera->backgroundColor = {0, 0, 0, 1};
    auto* water = GameObject::Create("Water");
    water->AddComponent<MeshFilter>(Mesh::Plane({400, 400}));
    auto m = Material::Create("water");
    m->SetTexture("_Detail", Texture::DetailNoise());
    m->blend = BlendMode::AlphaBlend;
    m->zWrite = false;
    water->AddComponent<MeshRenderer>(m);
    auto brightness = [&](float pitch) {
        camera->transform().set_position({0, 4, 0});
        camera->transform().set_eulerAngles({pitch, 0, 0});
        Frame();
        glm::vec4 c = Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2);
        return (c.x + c.y + c.z) / 3.0f;
    };
    float down = brightness(90.0f), grazing = brightness(4.0f);
    EXPECT_LT(down, 0.25f);
    EXPECT_GT(grazing, 0.45f);
    EXPECT_GT(grazing, 2.0f * down);
}

TEST_F(RenderTest, F1TogglesTheDeveloperOverlayOverTheFrame) {
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.sym = SDLK_F1;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_FALSE(renderer->HandleEvent(click));  // hidden: everything goes to the game
    EXPECT_TRUE(renderer->HandleEvent(f1));
    ASSERT_TRUE(renderer->devOverlay()->visible());
    Frame(2);
    glm::vec4 shown = Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(glm::distance(glm::vec3(shown), glm::vec3(kBackground)), 0.05f);
    EXPECT_TRUE(renderer->HandleEvent(f1));
    EXPECT_FALSE(renderer->devOverlay()->visible());
    Frame();
    ExpectColour(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2), glm::vec3(kBackground));
}

TEST_F(RenderTest, SpritesBlendOverTheSceneAndFacingTheCameraSurvivesTurning) {
    auto white = std::make_shared<Texture>(4, 4);
    white->Fill({1, 1, 1, 1});
    auto* go = GameObject::Create("sprite");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Whole(white);
    sprite->pixelsPerUnit = 2.0f;  // two units across
    sprite->color = {0, 0.8f, 0, 0.5f};  // under the tone map's knee, so it shows as it is
    Frame();
    glm::vec3 half = glm::mix(glm::vec3(kBackground), glm::vec3(0, 0.8f, 0), 0.5f);
    ExpectColour(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2), half);

    go->transform().set_eulerAngles({0, 90, 0});  // edge on: gone
    Frame();
    ExpectColour(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2), glm::vec3(kBackground));
    sprite->faceCamera = true;  // turned back towards the camera whatever the object does
    Frame();
    ExpectColour(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2), half);
}

TEST_F(RenderTest, TerrainShowsTheLayerItsBlendMapPicks) {
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->transform().set_eulerAngles({90, 0, 0});
    std::vector<float> flat(4, 0.0f);
    auto* terrain = GameObject::Create("Terrain");
    terrain->transform().set_position({-20, 0, -20});
    terrain->AddComponent<MeshFilter>(Mesh::Terrain(flat, 2, 2, {40, 1, 40}));
    auto m = Material::Create("terrain");
    m->SetFloat("_Glossiness", 0.0f);
    // Every texture new to the GPU in the same draw: uploads must not disturb each other's units.
    auto solid = [](glm::vec4 c) {
        auto t = std::make_shared<Texture>(1, 1);
        t->Fill(c);
        return t;
    };
    m->SetTexture("_Blend", solid({0, 1, 0, 0}));
    m->SetTexture("_Layer0", solid({1, 0, 0, 1}));
    m->SetTexture("_Layer1", solid({0, 0, 0.5f, 1}));
    m->SetTexture("_Layer2", solid({0, 1, 0, 1}));
    terrain->AddComponent<MeshRenderer>(m);
    Frame();
    ExpectColour(Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 2), {0, 0, 0.55f});
}

// A large terrain sends only the patches in view, and at the lowest quality
// the far ones coarser; the ground under the camera shows the same either way.
TEST_F(RenderTest, TerrainDrawsOnlyPatchesInViewAndFarOnesCoarserAtLowQuality) {
    std::vector<float> flat(257 * 257, 0.0f);
    auto mesh = Mesh::Terrain(flat, 257, 257, {1024, 1, 1024});
    auto* terrain = GameObject::Create("Terrain");
    terrain->transform().set_position({-512, -2, -512});
    terrain->AddComponent<MeshFilter>(mesh);
    auto m = Material::Create("lit");
    m->SetFloat("_Glossiness", 0.0f);
    terrain->AddComponent<MeshRenderer>(m);
    camera->farClipPlane = 2000.0f;
    const auto whole = static_cast<long long>(mesh->triangles().size() / 3);
    auto drawn = [&](int quality, float pitch) {
        QualitySettings::SetQualityLevel(quality);
        camera->transform().set_eulerAngles({pitch, 0, 0});
        Frame();
        long long tris = 0;
        for (const auto& step : renderer->stepCounts())
            if (std::string_view(step.step) == "opaque") tris = step.counts.triangles;
        return std::pair{tris, Screenshot::CaptureFrame()->GetPixel(kWidth / 2, kHeight / 4)};
    };
    auto [full, nearFull] = drawn(5, 20.0f);
    auto [coarse, nearCoarse] = drawn(0, 20.0f);
    EXPECT_GT(full, 0);
    EXPECT_LT(full, whole / 2);  // the camera looks across one side of it
    EXPECT_LT(coarse, full / 2);
    EXPECT_GT(glm::distance(glm::vec3(nearFull), glm::vec3(kBackground)), 0.05f);  // ground, not sky
    ExpectColour(nearCoarse, glm::vec3(nearFull));
    EXPECT_EQ(drawn(5, -90.0f).first, 0);  // straight up: no ground in view
}

// A vehicle's headlights at night: a spot light lights the ground in its cone
// and nothing beside it, at the cheapest quality level as at the richest.
TEST_F(RenderTest, SpotLightsLightTheTerrainInTheirConeAtEveryQuality) {
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->SetActive(false);
    RenderSettings::Of(*world).ambientLight = {0, 0, 0, 1};
    std::vector<float> flat(4, 0.0f);
    auto* terrain = GameObject::Create("Terrain");
    terrain->transform().set_position({-20, 0, -20});
    terrain->AddComponent<MeshFilter>(Mesh::Terrain(flat, 2, 2, {40, 1, 40}));
    auto m = Material::Create("terrain");
    m->SetFloat("_Glossiness", 0.0f);
    auto white = std::make_shared<Texture>(1, 1);
    white->Fill({1, 1, 1, 1});
    m->SetTexture("_Layer0", white);
    terrain->AddComponent<MeshRenderer>(m);
    auto* spot = GameObject::Create("HeadLight")->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 10.0f;
    spot->intensity = 2.0f;
    spot->spotAngle = 30.0f;
    spot->innerSpotAngle = 15.0f;
    spot->transform().set_position({0, 2, -2});
    spot->transform().set_eulerAngles({45, 0, 0});  // down onto the origin
    for (int level : {0, 5}) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        QualitySettings::SetQualityLevel(level);
        Frame();
        auto frame = Screenshot::CaptureFrame();
        ASSERT_TRUE(frame);
        EXPECT_GT(frame->GetPixel(kWidth / 2, kHeight / 2).x, 0.3f);
        EXPECT_LT(frame->GetPixel(4, kHeight / 2).x, 0.02f);  // well beside the cone
    }
}

TEST_F(RenderTest, SplatPaintBrushesOntoAMapInPlace) {
    auto paint = Material::Create("splat_paint");  // a fragment stage only: runs on blit.vert
    ASSERT_TRUE(paint->shader() && paint->shader()->isSupported());
    paint->SetVector("_Coordinate", {0.25f, 0.75f, 0, 0});
    paint->SetFloat("_Size", 0.1f);
    paint->SetFloat("_Strength", 1.0f);
    paint->SetColor("_color", {0, 1, 0, 0});
    auto map = std::make_shared<RenderTexture>(32, 32);
    map->Fill({0.5f, 0, 0, 1});
    map->Apply();
    Graphics::Blit(map.get(), map.get(), paint.get());
    Graphics::Blit(map.get(), map.get(), paint.get());  // twice: it adds up
    auto px = Graphics::ReadPixels(*map);
    glm::vec4 under = px->GetPixel(8, 24), away = px->GetPixel(24, 8);
    EXPECT_NEAR(under.x, 0.5f, 1.0f / 255.0f);
    EXPECT_GT(under.y, 0.99f);  // 2 x ~0.87, clamped in 8 bits
    EXPECT_EQ(away, glm::vec4(128.0f / 255.0f, 0, 0, 1));
}

TEST_F(RenderTest, WindowFollowsItsEventsAndAMinimisedWindowDrawsNothing) {
    auto push = [](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    int seen = 0;
    auto count = [&](const SDL_Event&) { ++seen; };
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PollEvents(count);
    EXPECT_GE(seen, 2);
    EXPECT_TRUE(window->minimized());
    EXPECT_FALSE(window->focused());
    int draws = Graphics::stats().drawCalls;
    Box({0, 0, 0}, {1, 1, 1, 1});
    DrawList2D::Overlay().AddRect({0, 0, 4, 4}, {1, 1, 1, 1});
    Frame();
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());  // dropped, not kept for later
    EXPECT_EQ(Graphics::stats().drawCalls, draws);

    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PollEvents();
    EXPECT_FALSE(window->minimized());
    EXPECT_TRUE(window->focused());
    EXPECT_FALSE(window->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollEvents();
    EXPECT_TRUE(window->quitRequested());
}

namespace {

// A frame that shows what the last one showed is skipped, and any change to
// what is on screen draws again: the overlay, a texture's content, the
// camera's clear, a screenshot asked for, a mesh, its place or material, a
// light, the camera's place, and a sky that reads the clock while the clock
// runs (a paused game's sky stands still).
TEST_F(RenderTest, UnchangedFramesAreSkippedAndEveryChangeDraws) {
    renderer->skipUnchangedFrames = true;
    renderer->Invalidate();
    auto tex = std::make_shared<Texture>(4, 4);
    glm::vec4 colour{1, 0, 0, 1};
    auto frame = [&] {
        Quad2D q;
        DrawList2D tmp;
        tmp.AddRect({0, 0, 10, 6}, colour);
        q = tmp.quads()[0];
        q.texture = tex.get();
        DrawList2D::Overlay().Add(q);
        Frame();
        return renderer->presented();
    };
    auto shot = std::filesystem::path(BT_BINARY_DIR) / "render-test-skip.png";
    MeshRenderer* box = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool draws;
    } steps[] = {
        {"the first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"still nothing", [] {}, false},
        {"an overlay colour", [&] { colour = {0, 1, 0, 1}; }, true},
        {"the texture's content", [&] { tex->Apply(); }, true},
        {"the camera's clear colour", [&] { camera->backgroundColor = {0, 0, 0, 1}; }, true},
        {"a screenshot asked for", [&] { renderer->RequestScreenshot(shot); }, true},
        {"settled again", [] {}, false},
        {"the window exposed", [&] { renderer->Invalidate(); }, true},
        {"a box in the scene", [&] { box = Box({0, 0, 0}, {1, 1, 1, 1}); }, true},
        {"the box standing still", [] {}, false},
        {"the box moved", [&] { box->transform().set_position({0.5f, 0, 0}); }, true},
        {"the box's colour", [&] { box->sharedMaterial()->set_color({0, 0, 1, 1}); }, true},
        {"the box's mesh", [&] {
             Mesh* mesh = box->mesh();
             std::vector<glm::vec3> v = mesh->vertices();
             v[0].x += 0.1f;
             mesh->set_vertices(std::move(v));
         }, true},
        {"the sun dimmed", [&] { world->Instances<Light>().Active().front()->intensity = 0.5f; }, true},
        {"the camera moved", [&] { camera->transform().set_position({0, 0, -6}); }, true},
        // After a moving view only its cameras were described: once more, in full.
        {"the camera still", [] {}, true},
        {"the camera still again", [] {}, false},
        {"a sky, the clock running", [&] {
             camera->clearFlags = CameraClearFlags::Skybox;
             RenderSettings::Of(*world).skybox = RenderSettings::CreateSkyMaterial();
         }, true},
        {"the sky's clouds drifting", [] {}, true},
        {"the game paused", [] { Time::set_timeScale(0.0001f); }, false},
        {"a paused sky", [] {}, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(frame(), s.draws) << s.what;
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
    ASSERT_NE(box, nullptr);
    Time::set_timeScale(1.0f);
    renderer->skipUnchangedFrames = false;
    renderer->Invalidate();
}

}  // namespace

// Each copy stands where its matrix puts it (in its object's space) and shows
// its own colour, lit by its own turned normals, and the whole set is one draw.
TEST_F(RenderTest, InstancedCopiesEachKeepTheirPlaceColourAndLightInOneDraw) {
    auto at = [](glm::vec3 p, glm::vec3 scale, float yaw = 0.0f) {
        return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(yaw), glm::vec3(0, 1, 0)),
                          scale);
    };
    // Squashed and turned a quarter: the face towards the camera is the copy's
    // own side, dark unless its normals turn with it.
    auto* set = Boxes({0.0f, 0.5f, 0.0f}, {{at({-1.2f, 0, 0}, {1.0f, 1.0f, 1.0f}), {0.6f, 0.2f, 0.2f, 1}},
                                          {at({1.2f, 0, 0}, {0.2f, 1.0f, 3.0f}, 90.0f), {0.2f, 0.6f, 0.2f, 1}}});
    auto target = std::make_shared<RenderTexture>(64, 64, TextureFormat::RGBA8, true);
    camera->targetTexture = target;
    Frame();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    auto pixels = Graphics::ReadPixels(*target);
    for (auto [world, colour] : {std::pair{glm::vec3(-1.2f, 0.5f, -0.5f), glm::vec3(0.6f, 0.2f, 0.2f)},
                                 std::pair{glm::vec3(1.2f, 0.5f, -0.5f), glm::vec3(0.2f, 0.6f, 0.2f)}}) {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        SCOPED_TRACE(testing::Message() << "copy at x " << world.x);
        ExpectColour(pixels->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), colour * 1.1f, 4.0f / 255.0f);
    }
    ExpectColour(pixels->GetPixel(32, 60), glm::vec3(kBackground));  // below both: nothing there
    EXPECT_NEAR(set->bounds().center.y, 0.5f, 1e-4f);
    EXPECT_NEAR(set->bounds().size().x, 1.7f + 2.7f, 1e-4f);  // the turned copy is 3 wide across x
}

// A set behind the camera or beyond its draw distance costs no draw; the
// distance shrinks with the quality level.
TEST_F(RenderTest, InstancedSetsOutOfViewOrOutOfReachAreNotDrawn) {
    auto* set = Boxes({0, 0, 0}, {{glm::mat4(1.0f), {1, 1, 1, 1}}});
    set->drawDistance = 6.0f;  // the camera is 4.5 m from the box's face
    set->castShadows = false;
    struct Case {
        int quality;
        glm::vec3 cameraAt;
        int draws;
    };
    for (Case c : {Case{4, {0, 0, -5}, 1}, Case{0, {0, 0, -5}, 0}, Case{4, {0, 0, 5}, 0}, Case{4, {0, 0, -20}, 0}}) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " camera z " << c.cameraAt.z);
        QualitySettings::SetQualityLevel(c.quality);
        camera->transform().set_position(c.cameraAt);  // always facing +z
        set->set_enabled(false);
        Frame();
        int without = Graphics::stats().drawCalls;  // a blit at a reduced render scale
        set->set_enabled(true);
        Frame();
        EXPECT_EQ(Graphics::stats().drawCalls - without, c.draws);
    }
}

TEST_F(RenderTest, InstancedCopiesCastSunShadowsAndLeaveNoGpuObjectsBehind) {
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->transform().set_eulerAngles({90, 0, 0});
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>(Mesh::Plane({40, 40}));
    auto g = Material::Create("lit");
    g->SetFloat("_Glossiness", 0.0f);
    ground->AddComponent<MeshRenderer>(g);
    Frame();
    int before = Graphics::stats().gpuObjects;
    auto* set = Boxes({0, 3, 0}, {{glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), {1, 1, 1, 1}}});
    set->gameObject().set_layer(5);
    camera->cullingMask = ~(1u << 5);
    QualitySettings::SetQualityLevel(5);
    Frame();
    auto frame = Screenshot::CaptureFrame();
    ExpectColour(frame->GetPixel(kWidth / 2, kHeight / 2), glm::vec3(0.1f), 4.0f / 255.0f);
    EXPECT_GT(frame->GetPixel(2, 2).x, 0.9f);
    EXPECT_GE(Graphics::stats().gpuObjects, before + 2 + 3);  // the copies' array and buffer, the box mesh
    Destroy(&set->gameObject());
    Frame();
    EXPECT_EQ(Graphics::stats().gpuObjects, before);
}

// Where the sun casts no real shadows, each copy near the camera still gets its soft patch.
TEST_F(RenderTest, InstancedCopiesGetBlobShadowsAtTheLowestQuality) {
    camera->transform().set_position({0, 10, 0});
    camera->transform().set_eulerAngles({90, 0, 0});
    engine::Find("Sun")->transform().set_eulerAngles({90, 0, 0});
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>(Mesh::Plane({40, 40}));
    auto g = Material::Create("lit");
    g->SetFloat("_Glossiness", 0.0f);
    ground->AddComponent<MeshRenderer>(g);
    // Unseen copies (their layer is culled): only their patches show.
    auto* set = Boxes({0, 1, 0}, {{glm::translate(glm::mat4(1.0f), glm::vec3(-3, 0, 0)), {1, 1, 1, 1}},
                                  {glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)), {1, 1, 1, 1}}});
    set->gameObject().set_layer(5);
    camera->cullingMask = ~(1u << 5);
    set->castsBlobShadow = true;
    QualitySettings::SetQualityLevel(0);
    Frame(2);
    auto frame = Screenshot::CaptureFrame();
    float edge = frame->GetPixel(2, 2).x;
    EXPECT_GT(edge, 0.9f);
    for (float x : {-3.0f, 3.0f}) {
        glm::vec3 p = camera->WorldToScreenPoint({x, 0, 0});
        EXPECT_LT(frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)).x, edge - 0.2f) << x;
    }
    EXPECT_GT(frame->GetPixel(kWidth / 2, kHeight / 2).x, 0.9f);  // between them: nothing
}
