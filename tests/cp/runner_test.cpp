/*
 * Sends scenario lines to a ScenarioRunner that knows the cp commands and checks the text that
 * comes back. The runner works on the fixture's own world, so its conditions read the views built
 * there and the feed the local server hands out. The one test follows a promotion from no view at
 * all to loaded, shown and tapped, so each line relies on the state the earlier ones left.
 */
#include <string>

#include "app/runner/runner_cp.hpp"
#include "app/runner/scenario_runner.hpp"
#include "cp_fixture.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "scenes/menu/cp_views.hpp"
#include "scenes/kit/ui_kit.hpp"

namespace cptest {
namespace {

struct RunnerTest : CpTest {
    std::unique_ptr<app::ScenarioRunner> runner;
    void SetUp() override {
        CpTest::SetUp();
        // Each step also sleeps 1 ms, because the server answers in real time while the frames run
        // on a manual clock.
        runner = std::make_unique<app::ScenarioRunner>(world, 1.0 / 60.0, [this] {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        app::AddCpCommands(*runner);
    }
    // Empty when the line held; otherwise what it says.
    std::string Run(const std::string& line) {
        auto r = runner->RunLine(line);
        return r ? "expected " + r->expected + ", saw " + r->saw : "";
    }
};

TEST_F(RunnerTest, ConditionsReadTheFeedTheViewAndTheOpenedAddresses) {
    ServePng("/img/p.png", 4, 4);
    // The x element is no ad and is not counted: the list below has 2 entries, not 3.
    ServeFeed("<cpads><bannericonads>" + Ad("a", "i", "s") + Ad("b", "i", "s") + "<x/></bannericonads><interstitialads>" +
              Ad("c", Url("/img/p.png"), "https://s.example/c") + "</interstitialads></cpads>");
    EXPECT_NE(Run("expect cp interstitial-loaded == false"), "") << "no view in the scene";
    world.BeginCreation();
    engine::GameObject* canvas = scenes::ui::Canvas("Canvas");
    scenes::BuildCpViews(scenes::ui::Panel(canvas, "MainPanel"), canvas);
    world.EndCreation();

    EXPECT_EQ(Run("expect cp ready banner-icon == false"), "");
    EXPECT_EQ(Run("expect cp list banner-icon count 0"), "");
    // This needs both the feed and the picture, so the list conditions below can follow without
    // another wait.
    EXPECT_EQ(Run("until cp interstitial-loaded within 30"), "");
    EXPECT_EQ(Run("expect cp ready banner-icon"), "");
    EXPECT_EQ(Run("expect cp ready banner-rect == false"), "");
    EXPECT_EQ(Run("expect cp ready interstitial == true"), "");
    EXPECT_EQ(Run("expect cp list banner-icon count 2"), "");
    EXPECT_EQ(Run("expect cp list banner-rect count 0"), "");
    EXPECT_EQ(Run("expect cp list interstitial count 1"), "");
    EXPECT_EQ(Run("expect cp list banner-icon count 3"), "expected 3 entries in banner-icon, saw 2");
    EXPECT_EQ(Run("expect cp ready banner-rect"), "expected cp ready banner-rect == true, saw false");

    EXPECT_EQ(Run("expect url opened \"https://s.example/c\""), "expected url opened \"https://s.example/c\", saw no address opened");
    world.FindObjectOfType<game::CPInterstitialAd>()->ShowAd();
    EXPECT_EQ(Run("expect cp interstitial-loaded == false"), "");
    world.FindObjectOfType<game::CPInterstitialAd>()->AdBtn->Press();
    EXPECT_EQ(Run("expect url opened \"https://s.example/c\""), "");
    // The whole address must match; a mere prefix of the opened one is refused.
    EXPECT_EQ(Run("expect url opened \"https://s.example\""), "expected url opened \"https://s.example\", saw \"https://s.example/c\"");

    // Malformed lines must fail too; only the failure is checked, not its wording.
    for (const char* bad : {"expect cp ready", "expect cp ready banners", "expect cp list banner-icon count -1",
                            "expect cp interstitial-loaded == maybe", "expect url \"x\"", "expect cp"})
        EXPECT_NE(Run(bad), "") << bad;
}

}  // namespace
}  // namespace cptest
