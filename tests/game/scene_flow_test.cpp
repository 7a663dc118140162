/*
 * Plays the real scenes from scene 0 on the fixture's manual clock and checks the way home to the
 * menu and the way from a level button to the drive. Each test steps past the startup scenes
 * first, then acts and compares scene, panel and ad counts at chosen moments.
 */
#include "engine/ui/event_system.hpp"
#include "game_fixture.hpp"
#include "scenes/build_list.hpp"

using mobile_ads::AdFormat;

namespace {

// The real scenes on a manual clock, as the game runs them.
struct SceneFlowTest : GameTest {
    engine::ui::EventSystem ui;
    SceneFlowTest() {
        world.AddSystem(&ui);
        scenes::RegisterAll(world);
        world.LoadSceneNow(0);
    }
    // The ui member is destroyed before the base fixture's world, so the world must drop its
    // pointer here.
    ~SceneFlowTest() override {
        world.Clear();
        world.RemoveSystem(&ui);
    }
    engine::GameObject* Loading() {
        for (auto* go : world.FindAllByPath("Canvas/Loading")) return go;
        return nullptr;
    }
};

TEST_F(SceneFlowTest, ComingHomeAsksForOneInterstitialAtOnceAndHidesThePanelTwoSecondsLater) {
    Seconds(2.1);
    ASSERT_EQ(world.activeSceneName(), "MainScene");
    Seconds(2.5);
    // Startup may already have shown ads, so later counts are compared with this one.
    int shows = net.ShowCount(AdFormat::Interstitial);
    // What the play screen's "Home" does: raise the flag and load the menu.
    game::SoundManager::IsHome() = true;
    world.LoadScene("MainScene");
    Seconds(1.0 / 60);
    ASSERT_NE(Loading(), nullptr);
    Seconds(1.0 / 60);
    EXPECT_TRUE(Loading()->activeInHierarchy());
    EXPECT_FALSE(game::SoundManager::IsHome()) << "lowered by the first loading screen";
    EXPECT_FALSE(game::AdsManager::Live()->MoveOnAfterAd()) << "the interstitial was asked for at once";
    Seconds(1.2);
    EXPECT_EQ(net.ShowCount(AdFormat::Interstitial), shows + 1);
    ASSERT_TRUE(net.CloseShownAd());
    // About 2.23 seconds since the load: 2/60 + 1.2 + 1.0.
    Seconds(1.0);
    EXPECT_FALSE(Loading()->activeInHierarchy());
    EXPECT_EQ(net.ShowCount(AdFormat::Interstitial), shows + 1) << "one interstitial, not one per frame";
}

TEST_F(SceneFlowTest, ALevelButtonStoresItsLevelAndOpensTheDriveAfterTheAd) {
    net.SetFill(false);
    Seconds(4.5);
    auto* menu = world.FindObjectOfType<game::mainUi>();
    ASSERT_NE(menu, nullptr);
    menu->SplineRoadLev(1);
    EXPECT_EQ(engine::Prefs::GetInt("LevelSpline"), 1);
    Seconds(3.1);
    EXPECT_EQ(world.activeSceneName(), "MainScene");
    // Brackets the switch between 3.1 and 3.5 seconds after the press.
    Seconds(0.4);
    EXPECT_EQ(world.activeSceneName(), "PlayScene");
}

}  // namespace
