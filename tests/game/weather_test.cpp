// What each weather value sets, applied as the menu applies it (with its
// headlights) and as the drive does (its headlights are the player's).
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "game/state/Weather.hpp"
#include "packages/vehicle_physics/surfaces.hpp"

namespace {

using namespace engine;

struct WeatherTest : ::testing::Test {
    World world;
    Light* sun = GameObject::Create("DirectionalLight")->AddComponent<Light>();
    GameObject* rain = GameObject::Create("RAIN");
    std::vector<Ref<GameObject>> headlights{GameObject::Create("HeadLightLeft"), GameObject::Create("HeadLightRight")};
    std::shared_ptr<Material> skyDay = RenderSettings::CreateSkyMaterial();
    std::shared_ptr<Material> skyNight = RenderSettings::CreateSkyMaterial();
    std::shared_ptr<Material> before = RenderSettings::CreateSkyMaterial();
    const glm::vec4 day{0.5f, 0.5f, 0.6f, 1.0f}, night{0.2f, 0.2f, 0.3f, 1.0f}, ambientBefore{0.1f, 0.2f, 0.3f, 1.0f};

    // The scene as authored: rain off, the sun at 0.7, the headlights on or off.
    void Reset(bool headlightsOn) {
        rain->SetActive(false);
        vehicle_physics::GroundOf(world).wet = headlightsOn;  // wet or dry to start with: the weather decides
        sun->intensity = 0.7f;
        for (auto& h : headlights) h->SetActive(headlightsOn);
        RenderSettings::Of(world).skybox = before;
        RenderSettings::Of(world).ambientLight = ambientBefore;
    }
    game::WeatherScene Scene(bool menu) {
        return {sun, day, night, skyDay, skyNight, rain, menu ? &headlights : nullptr};
    }
};

struct Case {
    int value;
    float sun;
    bool night;
    bool rain;
    std::optional<bool> menuHeadlights;  // unset: left as they were
};

// Day, rain and night as the menu and the drive both show them, rain wetting
// the ground; a value no row has (a stored 3, a negative) changes nothing.
TEST_F(WeatherTest, EachValueLooksTheSameInTheMenuAndTheDrive) {
    const Case cases[] = {
        {0, 1.0f, false, false, false},
        {1, 0.4f, true, true, true},
        {2, 0.2f, true, false, std::nullopt},
    };
    for (const Case& c : cases)
        for (bool menu : {true, false})
            for (bool lit : {false, true}) {
                SCOPED_TRACE(testing::Message() << "weather " << c.value << (menu ? " in the menu" : " in the drive")
                                                << ", headlights " << (lit ? "on" : "off"));
                Reset(lit);
                game::ApplyWeather(c.value, Scene(menu));
                EXPECT_FLOAT_EQ(sun->intensity, c.sun);
                EXPECT_EQ(RenderSettings::Of(world).ambientLight, c.night ? night : day);
                EXPECT_EQ(RenderSettings::Of(world).skybox, c.night ? skyNight : skyDay);
                EXPECT_EQ(rain->activeSelf(), c.rain);
                EXPECT_EQ(vehicle_physics::GroundOf(world).wet, c.rain);  // the vehicles' ground too
                bool want = menu && c.menuHeadlights ? *c.menuHeadlights : lit;
                for (auto& h : headlights) EXPECT_EQ(h->activeSelf(), want) << h->name();
            }
    for (int value : {3, -1})
        for (bool menu : {true, false}) {
            SCOPED_TRACE(testing::Message() << "weather " << value << (menu ? " in the menu" : " in the drive"));
            Reset(true);
            game::ApplyWeather(value, Scene(menu));
            EXPECT_FLOAT_EQ(sun->intensity, 0.7f);
            EXPECT_EQ(RenderSettings::Of(world).ambientLight, ambientBefore);
            EXPECT_EQ(RenderSettings::Of(world).skybox, before);
            EXPECT_FALSE(rain->activeSelf());
            EXPECT_TRUE(vehicle_physics::GroundOf(world).wet);
            for (auto& h : headlights) EXPECT_TRUE(h->activeSelf());
        }
}

}  // namespace
