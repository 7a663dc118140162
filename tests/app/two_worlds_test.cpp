// The real game twice in one process: two hosts side by side with their
// frames interleaved, and runs of the program one after another, with no
// reset call anywhere. Each sees only its own settings.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/autodrive.hpp"
#include "app/engine_host.hpp"
#include "app/options.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/state/ChosenDrive.hpp"
#include "game/state/SharedFlags.hpp"
#include "packages/mobile_ads/local_network.hpp"
#include "scenes/build_list.hpp"
#include "tests/net/server/https_test_server.hpp"

namespace {

namespace fs = std::filesystem;

// One copy of the game: what the player chose for it, its save and its host.
struct Copy {
    int mode, level, car, weather;
    const char* ads;
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    std::unique_ptr<app::EngineHost> host = nullptr;

    engine::World& world() { return host->world(); }
    bool Active(const std::string& name) {
        engine::GameObject* go = world().Find(name);
        return go && go->activeInHierarchy();
    }
};

// Starts a copy as RunApp would for --level, --car, --weather and --ads.
void Start(Copy& c) {
    app::Options o;
    o.headless = true;
    o.frameTime = 0.05;
    o.level = app::Options::Drive{c.mode, c.level};
    o.car = c.car;
    o.weather = c.weather;
    std::string error;
    c.host = std::make_unique<app::EngineHost>(o, error, c.store.get());
    ASSERT_TRUE(c.host->ok()) << error;
    engine::World& world = c.world();
    scenes::RegisterAll(world);
    mobile_ads::LocalNetwork::Of(world).ApplyMode(c.ads);
    app::StoreDriveChoice(world, o);
    app::OpenDrive(world);
}

TEST(AppTwoWorlds, TwoCopiesSideBySideEachDriveWithTheirOwnSettings) {
    Copy rainy{2, 1, 5, 1, "nofill"};
    Copy sunny{1, 1, 2, 0, "fill"};
    Start(rainy);
    Start(sunny);
    // Interleaved, as two windows of one process would run them: 5 s each.
    for (int n = 0; n < 100; ++n) {
        rainy.host->RunFrame();
        sunny.host->RunFrame();
    }
    struct Seen {
        int mode, car, stored, weather;
        bool rain, carShown, otherCarShown, filled, adLoaded;
    };
    auto seen = [](Copy& c, const char* other) {
        auto* chosen = c.world().FindObjectOfType<game::ChosenDrive>();
        auto* ads = c.world().FindObjectOfType<game::AdsManager>();
        return Seen{chosen ? chosen->mode : 0,
                    chosen ? chosen->vehicle : 0,
                    c.store->GetInt("Car"),
                    game::SharedFlags::Of(c.world()).WhichWeather,
                    c.Active("RAIN"),
                    c.Active("car" + std::to_string(c.car)),
                    c.Active(other),
                    mobile_ads::LocalNetwork::Of(c.world()).fill(mobile_ads::AdFormat::Banner),
                    ads && ads->interstitialAd_Admob != nullptr};
    };
    Seen r = seen(rainy, "car2"), s = seen(sunny, "car5");
    EXPECT_EQ(rainy.world().activeSceneName(), "PlayScene");
    EXPECT_EQ(sunny.world().activeSceneName(), "PlayScene");
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(r.car, 5);
    EXPECT_EQ(s.car, 2);
    EXPECT_EQ(r.stored, 5) << "each copy's choice in its own save";
    EXPECT_EQ(s.stored, 2);
    EXPECT_EQ(r.weather, 1);
    EXPECT_EQ(s.weather, 0);
    EXPECT_TRUE(r.rain);
    EXPECT_FALSE(s.rain);
    EXPECT_TRUE(r.carShown);
    EXPECT_TRUE(s.carShown);
    EXPECT_FALSE(r.otherCarShown);
    EXPECT_FALSE(s.otherCarShown);
    EXPECT_FALSE(r.filled);
    EXPECT_TRUE(s.filled);
    EXPECT_FALSE(r.adLoaded) << "its network fills nothing";
    EXPECT_TRUE(s.adLoaded) << "its own ads manager loaded from its own network";
}

struct Result {
    int status;
    std::string out, err;
};

// The program's entry, on a store and log of its own, with a script.
Result RunProgram(const std::string& script, std::vector<std::string> flags) {
    bt_test::TempDir dir{"bt-fresh"};
    std::ofstream(dir.path() / "s.txt") << script;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--store", (dir.path() / "p.sqlite").string(),
                                     "--log", (dir.path() / "log.txt").string(), "--script",
                                     (dir.path() / "s.txt").string()};
    args.insert(args.end(), flags.begin(), flags.end());
    std::ostringstream out, err;
    engine::Log::SetEchoToStderr(false);
    int status = app::RunApp(args, out, err);
    engine::Log::SetEchoToStderr(true);
    return {status, out.str(), err.str()};
}

// Runs that leave flags raised (the drive's weather last), the ad network
// changed and the controls switched are followed, in the same process, by a run that starts as a
// fresh launch does.
TEST(AppTwoWorlds, ARunAfterOthersInTheProcessStartsLikeAFreshLaunch) {
    Result menu = RunProgram(
        "until scene MainScene within 2.5\n"
        "advance 2.2\n"
        "click OnSettingClick\n"
        "advance 0.5\n"
        "click GraphicOptimize\n"
        "expect flag IsGraphicOptimize == true\n"
        "expect flag useNoSkidMarks == true\n"
        "click SoundToggle\n"
        "expect audio paused\n"
        "click BackFromSettings\n"
        "advance 0.5\n"
        "click PlayClick\n"
        "expect flag IsAD == true\n"
        "ads nofill\n",
        {});
    ASSERT_EQ(menu.status, 0) << menu.out << menu.err;
    Result drive = RunProgram(
        "frames 2\n"
        "expect flag WhichWeather == 1\n"
        "ads latency 7\n"
        "ads fail-loads interstitial 5\n"
        "until inactive BlackPanel within 5\n"
        "click SetMobileController\n"
        "click SetMobileController\n"
        "frames 1\n"
        "expect input-type == tilt\n",
        {"--level", "2:1", "--weather", "rain", "--ads", "nofill"});
    ASSERT_EQ(drive.status, 0) << drive.out << drive.err;

    Result fresh = RunProgram(
        "expect flag WhichWeather == 0\n"
        "expect flag IsGraphicOptimize == false\n"
        "expect flag useNoSkidMarks == false\n"
        "expect flag useSharedAudioSources == false\n"
        "expect flag IsAD == false\n"
        "expect input-type == buttons\n"
        "expect ads loads interstitial count 0\n"
        "expect ads loads banner count 0\n"
        "expect audio playing\n"
        "until scene MainScene within 2.5\n"
        "advance 2.2\n"
        // Filled within the default latency: the menu's banner is up.
        "expect banner 0 shown\n",
        {});
    EXPECT_EQ(fresh.status, 0) << fresh.out << fresh.err;
}

}  // namespace
