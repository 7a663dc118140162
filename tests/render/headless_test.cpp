#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw2d.hpp"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/instanced_mesh_renderer.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/texture.hpp"
#include "tests/core/fixture.hpp"

using namespace engine;

namespace {

// Matches a substring, and only in lines of level Error, so a warning with the same text does not
// count. It looks through every line the log holds, which is why callers clear the log just before
// the step they are checking.
bool LoggedError(const std::string& part) {
    for (const auto& l : Log::Lines())
        if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------ textures without a GPU

TEST(RenderTextureHeadless, CopiesWorkOnTheCpuCopiesAcrossFormats) {
    // The pixel holds 2.5 and -1 on purpose: both lie outside 0..1, so a float copy that clamped
    // on the way would be caught.
    RenderTexture f(3, 2, TextureFormat::RGBA32F);
    f.SetPixel(2, 1, {2.5f, -1.0f, 0.5f, 1.0f});
    RenderTexture same(3, 2, TextureFormat::RGBA32F);
    Graphics::CopyTexture(f, same);
    EXPECT_EQ(same.GetPixel(2, 1), glm::vec4(2.5f, -1.0f, 0.5f, 1.0f));

    Texture bytes(3, 2);  // into 8 bits: clamped
    Graphics::CopyTexture(f, bytes);
    // 2.5 clamps to 1 and -1 to 0. The blue 0.5 becomes 127.5 on the 0..255 scale and is stored as
    // 128, so it reads back as 128/255 rather than exactly 0.5.
    EXPECT_EQ(bytes.GetPixel(2, 1), glm::vec4(1.0f, 0.0f, 128.0f / 255.0f, 1.0f));

    RenderTexture red(3, 2, TextureFormat::R32F);  // one channel: red only, read as (r, 0, 0, 1)
    Graphics::CopyTexture(f, red);
    EXPECT_EQ(red.GetPixel(2, 1), glm::vec4(2.5f, 0.0f, 0.0f, 1.0f));
    // One float per pixel, 3 * 2 = 6; a four-channel store would hold 24.
    EXPECT_EQ(red.floats().size(), 6u);
    RenderTexture back(3, 2, TextureFormat::RGBA32F);
    // The rectangle is x, y, width, height: columns 1 and 2 of both rows. Pixel (2, 1) is inside
    // and (0, 1) is not. Alpha tells them apart, since a copied red pixel reads with alpha 1 while
    // an untouched one stays all zero.
    Graphics::CopyTexture(red, back, {1, 0, 2, 2});
    EXPECT_EQ(back.GetPixel(2, 1), glm::vec4(2.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(back.GetPixel(0, 1), glm::vec4(0.0f));  // outside the rectangle

    Log::ClearSink();
    RenderTexture other(4, 2, TextureFormat::RGBA32F);
    Graphics::CopyTexture(f, other);
    EXPECT_TRUE(LoggedError("sizes differ"));
    // A refused copy leaves the destination as it was, instead of filling the part that would fit.
    EXPECT_EQ(other.GetPixel(2, 1), glm::vec4(0.0f));
}

// A picture only counts as saved when every byte reached the file: a full
// disk or a missing folder is a failure with an error in the log.
TEST(ScreenshotHeadless, SavingSucceedsOnlyWhenTheWholeFileIsWritten) {
    Texture picture(16, 8);
    auto good = std::filesystem::path(BT_BINARY_DIR) / "render-test-save.png";
    // A picture left by an earlier run would satisfy the size check below even if nothing were
    // written now.
    std::filesystem::remove(good);
    struct Case {
        std::filesystem::path file;
        bool saved;
    };
    // The two failures come at different stages. On Linux /dev/full opens normally and then
    // refuses the data with a disk-full error, so checking only the open would miss it; the
    // missing folder already fails at the open.
    for (const Case& c : std::vector<Case>{
             {good, true}, {"/dev/full", false}, {std::filesystem::path(BT_BINARY_DIR) / "no-such-folder/x.png", false}}) {
        SCOPED_TRACE(c.file.string());
        // Without this, the error from the /dev/full case would still be there to satisfy the
        // missing-folder case.
        Log::ClearSink();
        EXPECT_EQ(Screenshot::SavePng(picture, c.file), c.saved);
        EXPECT_EQ(LoggedError("screenshot: cannot write"), !c.saved);
    }
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(good, ec), 8u) << "a PNG was written";
    std::filesystem::remove(good);
}

TEST(RenderTextureHeadless, PlainBlitsCopyAndPassesThroughAMaterialAreSkipped) {
    Texture src(2, 2);
    src.SetPixel(0, 0, {1, 0, 0, 1});
    src.SetPixel(1, 1, {0, 0, 1, 1});
    RenderTexture big(4, 4);
    // Each source pixel covers a 2x2 block of the target: (1, 1) falls in the block of source (0,
    // 0), which is red, and (3, 2) in that of source (1, 1), which is blue.
    Graphics::Blit(&src, &big);  // stretched, nearest pixel
    EXPECT_EQ(big.GetPixel(1, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(big.GetPixel(3, 2), glm::vec4(0, 0, 1, 1));

    RenderTexture dst(2, 2);
    auto paint = Material::Create("splat_paint");
    Graphics::Blit(&src, &dst, paint.get());
    // The source has red here, so zero shows that the pass was left out altogether and did not
    // fall back to a plain copy.
    EXPECT_EQ(dst.GetPixel(0, 0), glm::vec4(0.0f));

    auto read = Graphics::ReadPixels(big);
    EXPECT_EQ(read->format(), TextureFormat::RGBA8);
    EXPECT_EQ(read->GetPixel(3, 3), glm::vec4(0, 0, 1, 1));
}

TEST(RenderTextureHeadless, TemporariesAreReusedByKindAndDroppedWhenIdle) {
    // The pool is static, and textures left in it by other tests would upset the counts below.
    RenderTexture::ClearTemporaryPool();
    auto a = RenderTexture::GetTemporary(64, 32, TextureFormat::RGBA32F);
    auto b = RenderTexture::GetTemporary(64, 32, TextureFormat::RGBA32F);
    EXPECT_NE(a, b);  // both in use
    RenderTexture::ReleaseTemporary(a);
    // This takes a out again, so from here on a is in use and b, once released, is the only free
    // entry.
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, TextureFormat::RGBA32F), a);
    RenderTexture::ReleaseTemporary(b);
    EXPECT_NE(RenderTexture::GetTemporary(64, 32, TextureFormat::RGBA8), b);          // another format
    EXPECT_NE(RenderTexture::GetTemporary(64, 32, TextureFormat::RGBA32F, true), b);  // with depth
    // The count covers textures in use as well as free ones: a, b and the two new ones that b
    // could not stand in for.
    EXPECT_EQ(RenderTexture::temporaryPoolSize(), 4u);
    // Three ticks take b past the idle limit of 2. The other three were never released, so ticking
    // leaves them alone.
    for (int i = 0; i < 3; ++i) RenderTexture::TickTemporaryPool(2);
    EXPECT_EQ(RenderTexture::temporaryPoolSize(), 3u);  // only b was free, and for long enough
    RenderTexture::ClearTemporaryPool();
}

// ------------------------------------------------------------ the system without a window

struct HeadlessRender : WorldTest {
    // The null window is what makes the system headless.
    RenderSystem renderer{nullptr};
    HeadlessRender() { world.AddSystem(&renderer); }
};

TEST_F(HeadlessRender, RenderOnlyEmptiesTheOverlayList) {
    EXPECT_TRUE(renderer.headless());
    EXPECT_FALSE(Graphics::gpuAvailable());
    // Something has to be queued first, or an empty list after the frame would prove nothing.
    // Emptying matters even when nothing is drawn, as the list would otherwise grow from frame to
    // frame.
    DrawList2D::Overlay().AddRect({0, 0, 10, 10}, {1, 0, 0, 1});
    Frames(1);
    EXPECT_TRUE(DrawList2D::Overlay().quads().empty());
}

// The sky, fog and ambient are the scene's own: a scene that sets none of
// them shows the defaults, whatever the scene before it set.
TEST_F(HeadlessRender, RenderSettingsStartEachSceneFromTheDefaults) {
    world.AddScene("foggy", [] {
        RenderSettings& look = RenderSettings::Current();
        look.fog = true;
        look.fogDensity = 0.05f;
        look.ambientLight = {0.9f, 0.1f, 0.1f, 1.0f};
        look.skybox = RenderSettings::CreateSkyMaterial();
    });
    bool sawDefaults = false;
    world.AddScene("plain", [&] {
        const RenderSettings& look = RenderSettings::Current();
        sawDefaults = !look.fog && !look.skybox && look.ambientLight == glm::vec4(0.35f, 0.37f, 0.42f, 1.0f);
    });
    world.LoadSceneNow(0);
    EXPECT_TRUE(RenderSettings::Of(world).fog);
    world.LoadSceneNow(1);
    EXPECT_TRUE(sawDefaults);
    EXPECT_FALSE(RenderSettings::Of(world).fog);
}

// ------------------------------------------------------------ cameras

struct CameraTest : WorldTest {
    Camera* cam = nullptr;
    CameraTest() {
        // The expected pixels in the camera tests follow from this size: the middle of the view is
        // (400, 300).
        Screen::SetSize({800, 600});
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->transform().set_position({1, 2, 3});
    }
};

TEST_F(CameraTest, ScreenPointsAreBottomLeftPixelsWithDistanceAsZ) {
    // The camera stands at (1, 2, 3) and, unrotated, looks along +z, so this point is straight
    // ahead: it lands mid-screen with z = 13 - 3 = 10.
    glm::vec3 c = cam->WorldToScreenPoint({1, 2, 13});
    EXPECT_NEAR(c.x, 400.0f, 1e-3f);
    EXPECT_NEAR(c.y, 300.0f, 1e-3f);
    EXPECT_NEAR(c.z, 10.0f, 1e-4f);
    // The camera's right and up are the screen's right and up.
    EXPECT_GT(cam->WorldToScreenPoint(glm::vec3(1, 2, 13) + cam->transform().right()).x, 400.0f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 3, 13}).y, 300.0f);
    Ray r = cam->ScreenPointToRay({400, 300});
    EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1.0f, 1e-5f);
}

TEST_F(CameraTest, RaysThroughScreenPointsProjectBackOntoThem) {
    // A tilted, turned camera keeps a swapped axis or wrong sign from cancelling out, as it could
    // when looking straight along z.
    cam->transform().set_eulerAngles({20, -35, 0});
    cam->fieldOfView = 50.0f;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(799, 599), glm::vec2(123, 456), glm::vec2(400, 10)}) {
            SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "perspective ") << p.x << "," << p.y);
            Ray r = cam->ScreenPointToRay(p);
            // Any point along the ray must land on the pixel it came from, so the 7 is arbitrary.
            glm::vec3 back = cam->WorldToScreenPoint(r.GetPoint(7.0f));
            EXPECT_NEAR(back.x, p.x, 0.01f);
            EXPECT_NEAR(back.y, p.y, 0.01f);
            glm::vec3 w = cam->ScreenToWorldPoint({p.x, p.y, 12.0f});
            EXPECT_NEAR(cam->WorldToScreenPoint(w).z, 12.0f, 1e-3f);
        }
    }
}

TEST_F(CameraTest, ViewportRectAndTargetTextureDecideThePixels) {
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // The right half of an 800 pixel screen runs from 400 to 800, and its middle is 600.
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 13}).x, 600.0f, 1e-3f);
    cam->rect = {0, 0, 1, 1};
    // A target texture replaces the screen as the source of the pixel size, so the middle height
    // becomes 32 / 2 = 16.
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_EQ(cam->pixelWidth(), 64);
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 13}).y, 16.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndAllCamerasGoByDepth) {
    auto* second = GameObject::Create("overlay cam")->AddComponent<Camera>();
    second->depth = -1.0f;
    std::vector<Camera*> byDepth = world.Instances<Camera>().Active();
    Camera::SortByDepth(byDepth);
    EXPECT_EQ(byDepth.front(), second);
    EXPECT_EQ(Camera::main(), second);  // nothing tagged yet: the first by depth
    cam->gameObject().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(world.Instances<Camera>().Active().size(), 1u);
}

// ------------------------------------------------------------ quality levels

TEST(QualitySettings, LevelsClampAndNeverDoMoreAtALowerLevel) {
    World world;
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Blob);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 0);
    QualitySettings::SetQualityLevel(42);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    float scale = 0, particles = 0, distance = -1;
    int mapSize = 0;
    for (int level = 0; level <= 5; ++level) {
        QualitySettings::SetQualityLevel(level);
        // Every level above 0 casts real shadows, never on a coarser map than the level below.
        EXPECT_EQ(QualitySettings::shadows() == ShadowQuality::Map, level > 0);
        EXPECT_GE(QualitySettings::shadowMapSize(), mapSize);
        mapSize = QualitySettings::shadowMapSize();
        EXPECT_GE(QualitySettings::renderScale(), scale);
        EXPECT_GE(QualitySettings::particleMultiplier(), particles);
        EXPECT_GE(QualitySettings::shadowDistance(), distance);
        EXPECT_GE(QualitySettings::pixelLightCount(), 8);
        scale = QualitySettings::renderScale();
        particles = QualitySettings::particleMultiplier();
        distance = QualitySettings::shadowDistance();
    }
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

// ------------------------------------------------------------ horizon

// Fog takes the procedural sky's horizon for its weather, so fogged ground
// meets the sky without a seam; any other sky leaves the scene's fog colour.
TEST(RenderSettings, HorizonFollowsTheSkysWeather) {
    RenderSettings look;
    look.fogColor = {0.1f, 0.2f, 0.3f, 1.0f};
    EXPECT_EQ(look.HorizonColor(), glm::vec3(0.1f, 0.2f, 0.3f));
    look.skybox = Material::Create("unlit");
    EXPECT_EQ(look.HorizonColor(), glm::vec3(0.1f, 0.2f, 0.3f));

    auto sky = RenderSettings::CreateSkyMaterial();
    look.skybox = sky;
    sky->SetColor("_HorizonColor", {0.8f, 0.8f, 0.9f, 1.0f});
    sky->SetColor("_NightHorizonColor", {0.05f, 0.05f, 0.1f, 1.0f});
    glm::vec3 day = look.HorizonColor();
    EXPECT_EQ(day, glm::vec3(0.8f, 0.8f, 0.9f));
    sky->SetFloat("_Night", 1.0f);
    EXPECT_EQ(look.HorizonColor(), glm::vec3(0.05f, 0.05f, 0.1f));
    sky->SetFloat("_Night", 0.0f);
    sky->SetFloat("_Rain", 1.0f);
    glm::vec3 rain = look.HorizonColor();
    EXPECT_LT(rain.z, day.z - 0.2f);  // a grey overcast, darker than the clear day
    EXPECT_NEAR(rain.x, rain.z, 0.1f);
}

// ------------------------------------------------------------ generated textures

// Made once, repeating without a seam (the last column runs on into the
// first), and every channel spread over most of 0..1 rather than flat.
TEST(DetailNoise, TilesWithoutASeamAndFillsItsRange) {
    auto t = Texture::DetailNoise();
    ASSERT_TRUE(t);
    // The same pointer comes back, so callers share one texture and a change to it would reach
    // them all.
    EXPECT_EQ(t, Texture::DetailNoise());
    EXPECT_EQ(t->wrap, WrapMode::Repeat);
    const int n = t->width();
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(testing::Message() << "channel " << c);
        // The limits start inverted so that the first pixel replaces both.
        float lo = 1, hi = 0, seam = 0, step = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float v = t->GetPixel(x, y)[c];
                lo = std::min(lo, v), hi = std::max(hi, v);
                // The modulo takes the last column's neighbour from column 0, which is the join
                // seen when the texture repeats; that one is collected as seam, the others as
                // step.
                float across = std::abs(v - t->GetPixel((x + 1) % n, y)[c]);
                if (x == n - 1)
                    seam = std::max(seam, across);
                else
                    step = std::max(step, across);
            }
        EXPECT_GT(hi - lo, 0.6f);
        EXPECT_LE(seam, step + 1.5f / 255.0f);  // the wrap is no bigger a step than any inside
    }
}

// ------------------------------------------------------------ assets

// Each test its own folder: ctest runs the cases of this suite in parallel processes.
struct AssetsTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::path(BT_BINARY_DIR) /
                                ("render-test-assets-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        // Clears what an interrupted run may have left, since TearDown would not have been
        // reached.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "shaders");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test body reads it.
        std::ofstream(dir / "shaders" / "lit.vert") << "override";
    }
    void TearDown() override {
        // The variable belongs to the process and would otherwise point later tests at a deleted
        // folder.
        unsetenv("BRAMBLETON_ASSETS");
        std::filesystem::remove_all(dir);
    }
};

TEST_F(AssetsTest, EnvironmentFolderComesFirstAndTheSourceTreeBacksItUp) {
    auto source = std::filesystem::path(BT_SOURCE_DIR) / "assets";
    // Checked before the variable is set, so only the source tree can answer. The later lookups
    // also show that the variable still counts after AssetPath has already been called. The
    // comparison is by file identity, so differently spelled paths to one file still match.
    EXPECT_TRUE(std::filesystem::equivalent(AssetPath("shaders/lit.frag"), source / "shaders" / "lit.frag"));
    setenv("BRAMBLETON_ASSETS", dir.c_str(), 1);
    EXPECT_EQ(ReadFileText(AssetPath("shaders/lit.vert")), "override");
    // Missing from the override folder: the next folder that has it.
    EXPECT_TRUE(std::filesystem::equivalent(AssetPath("shaders/lit.frag"), source / "shaders" / "lit.frag"));
    // Missing everywhere: named under the first folder, and unreadable.
    EXPECT_EQ(AssetPath("shaders/nothing.frag"), dir / "shaders" / "nothing.frag");
    EXPECT_FALSE(ReadFileBytes(AssetPath("shaders/nothing.frag")));
    EXPECT_FALSE(ReadFileBytes(dir));  // a folder is not a file
}

TEST_F(AssetsTest, ReadFileBytesReturnsTheExactBytes) {
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after the a. The line ending and 0xff would show up text translation or sign trouble.
    std::string data("a\0b\r\n\xff", 6);
    std::ofstream(dir / "blob.bin", std::ios::binary) << data;
    auto bytes = ReadFileBytes(dir / "blob.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), data);
    std::ofstream(dir / "empty.bin").close();
    auto empty = ReadFileBytes(dir / "empty.bin");
    // An empty file gives a result with no bytes, distinct from the failed result for a missing
    // file.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// A file that is in the first folder but cannot be read is that folder's:
// reading it says why, and no copy from a later folder is read instead.
TEST_F(AssetsTest, AFileThereButUnreadableIsNotTakenFromTheNextFolder) {
    namespace fs = std::filesystem;
    setenv("BRAMBLETON_ASSETS", dir.c_str(), 1);
    const fs::path frag = dir / "shaders" / "lit.frag";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
        bool file = true;  // FileExists: anything but a folder
    };
    const Case cases[] = {
        {"a loop", [&] { fs::create_symlink("lit.frag", frag); }, "is a loop of symbolic links"},
        {"a broken link", [&] { fs::create_symlink("gone.frag", frag); }, "is a link to a file that does not exist"},
        {"a folder", [&] { fs::create_directory(frag); }, "is a folder, not a file", false},
        {"a device", [&] { fs::create_symlink("/dev/zero", frag); }, "is a device, not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(frag.c_str(), 0600), 0); }, "is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(frag);
        c.make();
        EXPECT_EQ(AssetPath("shaders/lit.frag"), frag);
        EXPECT_EQ(FileExists(frag), c.file);
        std::string why;
        EXPECT_FALSE(ReadFileText(AssetPath("shaders/lit.frag"), kMaxFileBytes, &why));
        EXPECT_EQ(why, c.says);
    }
    fs::remove_all(frag);
    // Not there at all: the next folder's, as the lookup order says.
    EXPECT_TRUE(fs::equivalent(AssetPath("shaders/lit.frag"), fs::path(BT_SOURCE_DIR) / "assets" / "shaders" / "lit.frag"));
    EXPECT_FALSE(FileExists(frag));
}

// A $BRAMBLETON_ASSETS that is no folder is named in the log, once.
TEST_F(AssetsTest, AnEnvironmentFolderThatIsNoneIsAnError) {
    const std::string gone = (dir / "gone").string();
    setenv("BRAMBLETON_ASSETS", gone.c_str(), 1);
    Log::ClearSink();
    AssetRoots();
    AssetPath("shaders/lit.frag");
    std::size_t said = 0;
    for (const auto& l : Log::Lines())
        said += l.level == LogLevel::Error && l.text == "assets: $BRAMBLETON_ASSETS " + gone + " does not exist; not used";
    EXPECT_EQ(said, 1u);
}

// The limit holds for what is read, not for the size a file claims (/proc's claim 0).
TEST_F(AssetsTest, ReadFileBytesKeepsToItsLimit) {
    std::ofstream(dir / "five.bin", std::ios::binary) << "12345";
    EXPECT_TRUE(ReadFileBytes(dir / "five.bin", 5));
    std::string why;
    EXPECT_FALSE(ReadFileBytes(dir / "five.bin", 4, &why));
    EXPECT_EQ(why, "is over the limit of 4 bytes");
    ASSERT_EQ(std::filesystem::file_size("/proc/self/maps"), 0u);
    EXPECT_TRUE(ReadFileBytes("/proc/self/maps"));
    EXPECT_FALSE(ReadFileBytes("/proc/self/maps", 10, &why));
    EXPECT_EQ(why, "is over the limit of 10 bytes");
}

// Without a GPU a set keeps its copies and knows where they are.
TEST_F(WorldTest, AnInstancedSetKeepsItsCopiesAndBoundsWithoutAGpu) {
    auto* go = GameObject::Create("Rocks");
    go->transform().set_position({10, 0, 0});
    auto* set = go->AddComponent<InstancedMeshRenderer>(Mesh::Box(glm::vec3(2.0f)), Material::Create("lit"));
    // With no copies there is nothing to enclose, so the bounds have no size, even though the mesh
    // itself is 2 units wide.
    EXPECT_EQ(set->bounds().size(), glm::vec3(0.0f));
    set->Add(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -5)));
    set->Add(glm::translate(glm::mat4(1.0f), glm::vec3(0, 4, 5)), {0.5f, 0.5f, 0.5f, 1});
    // Taken after both additions, so the later difference can only come from what follows, the
    // frame or Clear.
    auto version = set->version();
    Frames(1);
    ASSERT_EQ(set->count(), 2);
    EXPECT_EQ(set->instances()[1].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // Copies are placed relative to the object at x = 10, and the box reaches 1 unit each way. The
    // first, centred on (10, 0, -5), gives the minimum (9, -1, -6); the second, on (10, 4, 5),
    // gives the maximum (11, 5, 6).
    EXPECT_EQ(set->bounds().min(), glm::vec3(9, -1, -6));
    EXPECT_EQ(set->bounds().max(), glm::vec3(11, 5, 6));
    set->Clear();
    EXPECT_NE(set->version(), version);
    EXPECT_EQ(set->count(), 0);
}
