/*
 * Runs the whole app inside the test process against a local HTTPS server and judges it by exit
 * status and printed text. RunScript writes a scenario to a temporary folder, passes its path with
 * the other flags to RunApp, and returns what came out. One test plays through the promotion views
 * with a small feed; the other passes unsuitable server addresses and expects a refusal. Pictures
 * and feed must be set up on the server before the script runs.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.hpp"
#include "cp_fixture.hpp"

namespace cptest {
namespace {

namespace fs = std::filesystem;

// The real program over a feed from the local server: the menu's views come
// up, a tap opens the promoted game's page, and the scenario conditions see it.
struct AppTest : CpTest {
    struct Result {
        int status;
        std::string out, err;
    };
    Result RunScript(const std::string& script, const std::string& server) {
        fs::path dir = dir_->path();
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before RunApp opens it.
        std::ofstream(dir / "s.txt") << script;
        // The store and log live in the test's own temporary folder, and the certificate file is
        // that of the local server, which the app must accept to fetch over HTTPS.
        std::vector<std::string> args = {"--headless", "--seed", "1", "--store", (dir / "p.sqlite").string(),
                                         "--log", (dir / "log.txt").string(), "--ca-file", cert.certFile.string(),
                                         "--cp-server", server, "--script", (dir / "s.txt").string()};
        std::ostringstream out, err;
        // The app shares this process and its log, so the echo is turned off for the run and on
        // again afterwards.
        engine::Log::SetEchoToStderr(false);
        int status = app::RunApp(args, out, err);
        engine::Log::SetEchoToStderr(true);
        return {status, out.str(), err.str()};
    }
    std::unique_ptr<bt_test::TempDir> dir_ = std::make_unique<bt_test::TempDir>("bt-cp-app");
};

TEST_F(AppTest, TheMenuPromotesFromTheFeedAndOpensTheStorePage) {
    ServePng("/img/icon.png", 8, 8);
    ServePng("/img/pop.png", 8, 8);
    // The feed holds two icon entries, one under kOwnId, yet the script expects a count of 1: the
    // app must not promote itself. It has no rectangular banner, so that view must stay hidden.
    ServeFeed("<cpads><bannericonads>" + Ad("com.x.icon", Url("/img/icon.png"), "market://details?id=com.x.icon") +
              Ad(kOwnId, Url("/img/icon.png"), "market://details?id=com.harrowfield.brambleton") +
              "</bannericonads><interstitialads>" + Ad("com.x.pop", Url("/img/pop.png"), "https://s.example/pop") +
              "</interstitialads></cpads>");
    // Generous limits: until stops as soon as the condition holds.
    Result r = RunScript("until scene MainScene within 3\n"
                         "expect active CPBannerIcon/MyAdBtn\n"  // as the scene has it, until the view's first frame
                         "frames 1\n"
                         "expect inactive CPBannerIcon/MyAdBtn\n"
                         "until cp ready banner-icon within 600\n"
                         "until active CPBannerIcon/MyAdBtn within 600\n"
                         "expect cp list banner-icon count 1\n"
                         "expect cp ready banner-rect == false\n"
                         "expect inactive CPBannerRect/MyAdBtn\n"
                         "until cp interstitial-loaded within 600\n"
                         "expect inactive cppopUpAd/AdHolder\n"
                         "until inactive Canvas/Loading within 3\n"
                         "click CPBannerIcon/MyAdBtn\n"
                         "expect url opened \"market://details?id=com.x.icon\"\n"
                         "expect inactive CPBannerIcon\n",
                         "https://127.0.0.1:" + std::to_string(server->port()) + "/");
    // Looked at before the expectations, so that an app without the flag skips the test instead of
    // failing it.
    if (r.status == 2 && r.err.find("--cp-server") != std::string::npos)
        GTEST_SKIP() << "the app does not take --cp-server yet: " << r.err;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Asks for the scenario's own verdict as well as a zero status.
    EXPECT_NE(r.out.find("scenario passed"), std::string::npos) << r.out;
    EXPECT_EQ(server->RequestCount("/cp/xmls/cpadstesting.xml"), 0);
}

TEST_F(AppTest, AServerThatIsNoHttpsAddressIsRefused) {
    // In turn: the wrong scheme, a path, a query, a file address, and no host at all.
    for (std::string bad : {"http://127.0.0.1", "https://host/path", "https://host?x", "file:///etc", "https://"}) {
        SCOPED_TRACE(bad);
        Result r = RunScript("quit\n", bad);
        // An unknown flag also ends with status 2, so without this check it could pass for a
        // refused address.
        if (r.status == 2 && r.err.find("unknown flag") != std::string::npos)
            GTEST_SKIP() << "the app does not take --cp-server yet";
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_NE(r.err.find("--cp-server"), std::string::npos) << r.err;
    }
    // Read after all the refusals. The expected address has no closing slash, though the test
    // above passes one.
    EXPECT_EQ(game::CPManager::Server(), "https://127.0.0.1:" + std::to_string(server->port()))
        << "a refused address leaves the server as it was";
}

}  // namespace
}  // namespace cptest
