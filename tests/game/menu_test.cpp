#include <glm/gtx/quaternion.hpp>

#include "engine/core/transform.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "game_fixture.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "scenes/build_list.hpp"

namespace {

// The real menu scene, opened straight away on a manual clock.
struct MenuTest : GameTest {
    engine::ui::EventSystem ui;
    MenuTest() { world.AddSystem(&ui); }
    ~MenuTest() override {
        world.Clear();
        world.RemoveSystem(&ui);
    }
    void Open() {
        scenes::RegisterAll(world);
        world.LoadSceneNow(1);
        Seconds(2.2);
    }
    engine::GameObject* Find(const std::string& path) {
        auto found = world.FindAllByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return found.empty() ? nullptr : found.front();
    }
};

// The garage's lock check at the menu's first opening reads the counters the
// menu's start loads, so a stored locked vehicle shows its unlock button
// before the player has touched anything.
TEST_F(MenuTest, TheCountersAreLoadedBeforeTheGaragesFirstLockCheck) {
    engine::Prefs::SetInt("Car", 4);
    Open();
    EXPECT_EQ(game::mainUi::TotalWatchAd3(), 5);
    EXPECT_TRUE(Find("BuyButton")->activeSelf());
    EXPECT_FALSE(Find("PlayButton")->activeSelf());
}

TEST_F(MenuTest, OnlyTheExactTextGraphicOptimizeFlipsTheSwitch) {
    Open();
    auto* menu = world.FindObjectOfType<game::mainUi>();
    ASSERT_NE(menu, nullptr);
    auto* label = Find("GraphicOptimize/Text")->GetComponent<engine::ui::Text>();
    for (const char* other : {"graphicoptimize", "GraphicOptimize ", "", "OnLight"}) {
        menu->OnMainSceneButton(other);
        EXPECT_FALSE(game::mainUi::IsGraphicOptimize()) << other;
        EXPECT_EQ(label->text(), "Game OPTIMIZE OFF") << other;
        EXPECT_FALSE(vehicle_physics::VehicleSettings::Current().useNoParticleEffects) << other;
        EXPECT_FALSE(vehicle_physics::VehicleSettings::Current().useNoSkidMarks) << other;
        EXPECT_FALSE(vehicle_physics::VehicleSettings::Current().useSharedAudioSources) << other;
    }
}

// The garage's turntable turns the vehicles round at 12 degrees a second;
// with "Reduce motion" on it stands still, from the change on and from the
// menu's opening when the setting was stored before.
TEST_F(MenuTest, ReduceMotionHoldsTheTurntableStill) {
    using game::PlayerSettings;
    engine::Prefs::SetInt(PlayerSettings::Of(PlayerSettings::Id::ReduceMotion).key, 1);
    Open();
    auto turnedIn = [&](double seconds) {
        glm::quat before = Find("Turntable")->transform().rotation();
        Seconds(seconds);
        return glm::degrees(glm::angle(glm::inverse(before) * Find("Turntable")->transform().rotation()));
    };
    struct Step {
        int reduceMotion;
        float degrees;  // turned in the next second
    };
    for (Step s : {Step{-1, 0.0f}, Step{0, 12.0f}, Step{1, 0.0f}, Step{0, 12.0f}}) {
        SCOPED_TRACE(s.reduceMotion);
        if (s.reduceMotion >= 0) PlayerSettings::Set(PlayerSettings::Id::ReduceMotion, s.reduceMotion);
        EXPECT_NEAR(turnedIn(1.0), s.degrees, 0.3f);
    }
}

}  // namespace
