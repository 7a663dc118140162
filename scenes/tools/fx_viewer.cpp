/*
 * Sets up a viewing stage for the particle presets: ground, sky, camera, labels and one particle
 * object for each pairing of effect and intensity. The two tables are crossed into one flat list
 * on the controller, grouped by effect with four entries to a group. The controller is then given
 * the camera and the text labels it works with.
 */
#include "scenes/tools/fx_viewer.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/texture.hpp"
#include "game/tools/fxController.hpp"
#include "scenes/levels/landscape.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/kit/ui_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;

namespace {

struct Effect {
    const char* name;    // the objects are named "<name> <intensity>"
    const char* preset;  // in the particle library
};
const Effect kEffects[] = {{"Rain", "rain"},            {"Snow", "snow"},           {"Fog", "fog"},
                           {"Dust Storm", "dust-storm"}, {"Fireflies", "fireflies"}, {"Sparks", "sparks"},
                           {"Smoke", "smoke"},           {"Falling Leaves", "leaves"}};
struct Intensity {
    const char* name;
    float amount;  // times the preset's emission
};
// The row count has to equal fxController::kLevels, because the builder takes that constant as the
// length of one effect's group.
const Intensity kIntensities[] = {{"Light", 0.25f}, {"Medium", 0.5f}, {"Heavy", 1.0f}, {"VeryHeavy", 2.0f}};

// The preset goes on first, since the scaling multiplies the values it leaves behind. The particle
// cap is scaled with the rate, or the doubled VeryHeavy emission could run into the preset's own
// limit. Counts are cut to whole numbers and held at 1 or more: a burst of 3 at Light gives 0.75,
// cut to 0, then raised to 1.
GameObject* EffectObject(const Effect& e, const Intensity& level) {
    GameObject* go = GameObject::Create(std::string(e.name) + " " + level.name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ApplyParticlePreset(*ps, e.preset);
    ps->emission.rateOverTime *= level.amount;
    for (auto& burst : ps->emission.bursts) burst.count = std::max(1, static_cast<int>(burst.count * level.amount));
    ps->main.maxParticles = std::max(1, static_cast<int>(ps->main.maxParticles * level.amount));
    // Sparks and smoke rise from a point: lift them to the middle of the view.
    if (std::string(e.preset) == "sparks" || std::string(e.preset) == "smoke") go->transform().set_position({0.0f, 1.0f, 0.0f});
    return go;
}

}  // namespace

void BuildFxViewer() {
    Sun("Sun", {45.0f, -30.0f, 0.0f});
    SetSky(DaySky());
    Camera* camera = MainCamera({.position = {0.0f, 3.0f, -12.0f}, .euler = {8.0f, 0.0f, 0.0f}});

    GameObject* ground = GameObject::Create("Ground");
    // The terrain mesh extends from its corner, so half its 60 metre side is taken off to centre
    // it on the origin.
    ground->transform().set_position({-30.0f, 0.0f, -30.0f});
    std::vector<float> flat(4, 0.0f);
    ground->AddComponent<MeshFilter>(Mesh::Terrain(flat, 2, 2, {60.0f, 1.0f, 60.0f}));
    // A single blend pixel with only the first layer at full weight covers the whole patch in
    // grass.
    const std::uint8_t grass[4] = {255, 0, 0, 0};
    ground->AddComponent<MeshRenderer>(GroundMaterial(Texture::FromPixels(1, 1, grass), 12.0f));

    auto* fx = GameObject::Create("FX Controller")->AddComponent<game::fxController>();
    // Effects run outside and intensities inside, which puts Heavy Snow at 1 * 4 + 2 = 6.
    for (const Effect& e : kEffects)
        for (const Intensity& level : kIntensities) fx->fxObject.push_back(EffectObject(e, level));
    // All but the first effect start hidden; the controller hides the first at its set-up.
    for (std::size_t i = game::fxController::kLevels; i < fx->fxObject.size(); ++i) fx->fxObject[i]->SetActive(false);
    fx->myCamera = camera;

    GameObject* canvas = ui::Canvas("Canvas");
    const glm::vec2 topLeft{0.0f, 1.0f}, size{520.0f, 44.0f};
    // The rows are 44 apart, the same as their height, so they stack without overlapping. They
    // start with empty text.
    auto label = [&](const char* name, float y) {
        return ui::Label(canvas, name, "", 30, topLeft, size, {290.0f, y}, engine::ui::TextAnchor::MiddleLeft);
    };
    fx->levelFXTxt = label("levelFXTxt", -40.0f);
    fx->numberFXTxt = label("numberFXTxt", -84.0f);
    fx->nameFXTxt = label("nameFXTxt", -128.0f);
}

}  // namespace scenes
