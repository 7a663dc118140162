#include "app/app.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/args.hpp"
#include "app/autodrive.hpp"
#include "app/engine_host.hpp"
#include "app/options.hpp"
#include "app/runner/runner_commands.hpp"
#include "app/runner/scenario_runner.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/store/store.hpp"
#include "game/ads/CPManager.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/mobile_ads/local_network.hpp"
#include "scenes/build_list.hpp"
#include "scenes/tools/tool_scenes.hpp"

namespace app {
namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int SceneArgument(engine::World& world, const std::string& scene) {
    if (scene.empty()) return 0;
    return ReadScene(world, scene).value_or(-1);
}

// The player's window and frame cap settings, applied when the panel changes
// them; an --fps given on the command line holds for the whole run.
class DisplaySettings {
public:
    // The run starts as the host was made; only later changes are applied.
    DisplaySettings(const Options& opt, EngineHost& host)
        : fpsFixed_(opt.fpsGiven), seen_(game::PlayerSettings::changes(host.world())) {}
    void Apply(EngineHost& host) {
        using game::PlayerSettings;
        unsigned changes = PlayerSettings::changes(host.world());
        if (changes == seen_) return;
        seen_ = changes;
        if (!fpsFixed_) host.SetFrameCap(PlayerSettings::Get(PlayerSettings::Id::FrameCap));
        bool full = PlayerSettings::Get(PlayerSettings::Id::Fullscreen) != 0;
        if (full != host.fullscreen()) host.SetFullscreen(full);
    }

private:
    bool fpsFixed_;
    unsigned seen_;
};

// The log is the process's: a run closes the file it opened, so tests can run
// the app twice.
struct LogFileScope {
    ~LogFileScope() { engine::Log::CloseFile(); }
};

}  // namespace

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto parsed = ParseOptions(args, error);
    if (!parsed) {
        err << "brambleton: " << error << "\n" << "try 'brambleton --help'\n";
        return 2;
    }
    const Options& opt = *parsed;
    if (opt.showHelp) {
        out << UsageText();
        return 0;
    }
    if (opt.showVersion) {
        out << "brambleton " << BRAMBLETON_VERSION << "\n";
        return 0;
    }
    if (!opt.headless && !HasDisplay()) {
        err << "brambleton: no display to open a window on (DISPLAY is not set); use --headless to run without one\n";
        return 2;
    }

    // A save file named on the command line that is a folder or a FIFO is a mistake to report;
    // the store would only leave it alone and keep the run's progress in memory.
    if (!opt.storePath.empty()) {
        if (std::string why = engine::Store::NotAStoreFile(opt.storePath); !why.empty()) {
            err << "brambleton: --store '" << opt.storePath << "' " << why << "\n";
            return 2;
        }
    }

    LogFileScope logFile;
    engine::Log::OpenFile(opt.logPath.empty() ? engine::platform::DefaultLogPath()
                                              : std::filesystem::path(opt.logPath));
    // Opened before the host, which reads the window's place from it and hands it to its world.
    std::unique_ptr<engine::Store> store = engine::Store::Open(
        opt.storePath.empty() ? engine::platform::DefaultStorePath() : std::filesystem::path(opt.storePath));
    if (!opt.caFile.empty() && !engine::NetSettings::NotACaFile(opt.caFile).empty()) {
        err << "brambleton: --ca-file '" << opt.caFile << "' holds no usable certificate\n";
        return 2;
    }
    engine::platform::SetApplicationIdentifier("com.harrowfield.brambleton");
    if (!opt.cpServer.empty() && !game::CPManager::ServerAddress(opt.cpServer)) {
        err << "brambleton: --cp-server takes https://host[:port], not '" << opt.cpServer << "'\n";
        return 2;
    }

    // A script is the player: its taps do not pass through the window, so a
    // scripted window never counts as idle, unless --idle-fps asks for the cap
    // (a benchmark of a screen left alone).
    Options hostOptions = opt;
    if (!opt.script.empty() && !opt.idleFpsGiven) hostOptions.idleFps = 0;
    // The window opens as the player left it; --fullscreen fills the screen whatever was stored.
    using game::PlayerSettings;
    hostOptions.fullscreen = opt.fullscreen || PlayerSettings::Get(PlayerSettings::Id::Fullscreen, *store) != 0;
    if (!opt.fpsGiven) hostOptions.fps = PlayerSettings::Get(PlayerSettings::Id::FrameCap, *store);
    EngineHost host(hostOptions, error, store.get());
    if (!host.ok()) {
        err << "brambleton: " << error << "\n";
        return 1;
    }
    engine::World& world = host.world();
    // From here the host's world is current: what follows is its. It starts
    // from the defaults (the publisher's server, a test network that fills,
    // no flag raised); only what the flags ask for changes.
    if (!opt.caFile.empty()) engine::NetSettings::SetExtraCaFile(opt.caFile);
    if (!opt.cpServer.empty()) game::CPManager::SetServer(opt.cpServer);
    mobile_ads::LocalNetwork::Of(world).ApplyMode(opt.ads);
    StoreDriveChoice(world, opt);
    // Into the world's systems: its audio holds the volumes.
    game::PlayerSettings::ApplyAll();
    scenes::RegisterAll(world);
    scenes::RegisterTools(world, opt.car.value_or(1));
    int first = SceneArgument(world, opt.scene);
    if (first < 0) {
        if (scenes::IsDevToolScene(opt.scene))
            err << "brambleton: the scene '" << Printable(opt.scene)
                << "' is not in this build (it comes with BRAMBLETON_DEV_TOOLS)\n";
        else
            err << "brambleton: no scene '" << Printable(opt.scene) << "'\n";
        return 2;
    }
    // Before the first scene: the menu applies its saved setting on start, which a fixed level outlasts.
    engine::QualitySettings::FixQualityLevel(opt.quality);
    if (opt.level)
        OpenDrive(world);
    else
        world.LoadSceneNow(first);
    AutoDrive autodrive(opt);
    DisplaySettings display(opt, host);
    auto frame = [&] {
        autodrive.BeforeFrame();
        host.RunFrame();
        display.Apply(host);
    };

    if (!opt.script.empty()) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (opt.script != "-") {
            file.open(opt.script);
            if (!file) {
                err << "brambleton: cannot read script '" << opt.script << "'\n";
                return 2;
            }
            in = &file;
        }
        ScenarioRunner runner(world, opt.frameTime, frame, [&] { return host.quitRequested(); });
        AddAllCommands(runner, host);
        return runner.Run(*in, out);
    }

    long long frames = opt.frames.value_or(opt.screenshot.empty() ? -1 : 120);
    // A headless drive by autopilot ends with its result.
    bool untilResult = opt.autodrive && opt.headless;
    for (long long n = 0; (frames < 0 || n < frames) && !host.quitting(); ++n) {
        if (!opt.screenshot.empty() && n == frames - 1) host.RequestScreenshot(opt.screenshot);
        frame();
        if (untilResult)
            if (auto status = autodrive.Result(world, out)) return *status;
    }
    // A screenshot asked for and not written is the run's failure, whatever stopped it.
    if (!opt.screenshot.empty() && host.ScreenshotResult() != true) {
        err << "brambleton: screenshot '" << opt.screenshot << "' was not written"
            << (host.ScreenshotResult() ? " (see the log)" : ": no frame was drawn for it") << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
