// Two worlds in one process, side by side and one after another: the look,
// quality and screen one world's scene sets leave the other world's as they
// were, and each lists only its own cameras, lights and renderers.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/screen.hpp"

using namespace engine;

namespace {

// Runs `fn` as a scene of `w` builds, with `w` the current world (as game code runs).
void Build(World& w, const std::function<void()>& fn) {
    w.AddScene("scene " + std::to_string(w.sceneCount()), fn);
    w.LoadSceneNow(w.sceneCount() - 1);
}

bool Seen(World& w, bool (*changed)()) {
    bool seen = false;
    Build(w, [&] { seen = changed(); });
    return seen;
}

TEST(RenderTwoWorlds, EachWorldKeepsItsOwnLookQualityAndScreen) {
    struct Case {
        const char* what;
        void (*change)();
        bool (*changed)();
    };
    const Case cases[] = {
        {"fog", [] { RenderSettings::Current().fog = true; }, [] { return RenderSettings::Current().fog; }},
        {"ambient light", [] { RenderSettings::Current().ambientLight = {1.0f, 0.0f, 0.0f, 1.0f}; },
         [] { return RenderSettings::Current().ambientLight == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f); }},
        {"sky", [] { RenderSettings::Current().skybox = RenderSettings::CreateSkyMaterial(); },
         [] { return RenderSettings::Current().skybox != nullptr; }},
        {"ground probe",
         [] { RenderSettings::Current().groundProbe = [](glm::vec3) { return std::optional<GroundHit>(); }; },
         [] { return static_cast<bool>(RenderSettings::Current().groundProbe); }},
        {"quality level", [] { QualitySettings::SetQualityLevel(1); },
         [] { return QualitySettings::GetQualityLevel() == 1; }},
        // A held level holds in its own world only: elsewhere the menu's setting rules.
        {"fixed quality level", [] { QualitySettings::FixQualityLevel(2); },
         [] {
             QualitySettings::SetQualityLevel(5);
             return QualitySettings::GetQualityLevel() == 2;
         }},
        {"screen size", [] { Screen::SetSize({640, 480}); }, [] { return Screen::size() == glm::ivec2(640, 480); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            World a, b;
            Build(a, c.change);
            EXPECT_TRUE(Seen(a, c.changed));
            EXPECT_FALSE(Seen(b, c.changed));
            EXPECT_TRUE(Seen(a, c.changed));
        }
        World later;
        EXPECT_FALSE(Seen(later, c.changed));
    }
}

// A camera measures its own world's screen, whichever world is current.
TEST(RenderTwoWorlds, ACameraMeasuresItsOwnWorldsScreen) {
    World a, b;
    Camera* inA = nullptr;
    Build(a, [&] {
        Screen::SetSize({800, 600});
        inA = GameObject::Create("Main Camera")->AddComponent<Camera>();
    });
    Build(b, [] { Screen::SetSize({320, 200}); });
    EXPECT_EQ(inA->pixelWidth(), 800);
    EXPECT_EQ(inA->pixelHeight(), 600);
}

// Each world lists the cameras, lights and renderers of its own scene, and
// its code finds its own main camera.
TEST(RenderTwoWorlds, EachWorldListsItsOwnCamerasLightsAndRenderers) {
    struct Stage {
        Camera* camera = nullptr;
        Light* light = nullptr;
        MeshRenderer* renderer = nullptr;
        Camera* main = nullptr;  // as the scene's code found it
    };
    auto build = [](Stage& s) {
        return [&s] {
            s.camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
            s.light = GameObject::Create("Sun")->AddComponent<Light>();
            s.renderer = GameObject::Create("Box")->AddComponent<MeshRenderer>();
            s.main = Camera::main();
        };
    };
    World a, b;
    Stage inA, inB;
    Build(a, build(inA));
    Build(b, build(inB));
    for (auto [w, s] : {std::pair{&a, &inA}, std::pair{&b, &inB}}) {
        EXPECT_EQ(w->Instances<Camera>().Active(), std::vector<Camera*>{s->camera});
        EXPECT_EQ(w->Instances<Light>().Active(), std::vector<Light*>{s->light});
        EXPECT_EQ(w->Instances<MeshRenderer>().Active(), std::vector<MeshRenderer*>{s->renderer});
        EXPECT_EQ(s->main, s->camera);
    }
}

}  // namespace
