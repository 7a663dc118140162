#include "app/app.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/options.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/paths.hpp"
#include "engine/store/store.hpp"
#include "scenes/build_list.hpp"

namespace app {
namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int StartScene(engine::World& world, const std::string& scene, std::ostream& err) {
    if (scene.empty()) return 0;
    int index = world.SceneIndex(scene);
    if (index < 0) {
        char* end = nullptr;
        long v = std::strtol(scene.c_str(), &end, 10);
        if (end && *end == '\0' && !scene.empty()) index = static_cast<int>(v);
    }
    if (index < 0 || index >= world.sceneCount()) {
        err << "brambleton: no scene '" << scene << "'\n";
        return -1;
    }
    return index;
}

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

    engine::Log::OpenFile(opt.logPath.empty() ? engine::platform::DefaultLogPath()
                                            : std::filesystem::path(opt.logPath));
    auto store = engine::Store::Open(opt.storePath.empty() ? engine::platform::DefaultStorePath()
                                                           : std::filesystem::path(opt.storePath));
    engine::Prefs::Use(store.get());
    if (opt.seed) engine::Random::InitState(*opt.seed);

    std::unique_ptr<engine::Clock> clock;
    engine::ManualClock* manual = nullptr;
    if (opt.headless) {
        auto m = std::make_unique<engine::ManualClock>();
        manual = m.get();
        clock = std::move(m);
    } else {
        clock = std::make_unique<engine::RealClock>();
    }

    int status = 0;
    {
        engine::World world(std::move(clock));
        scenes::RegisterAll(world);
        int first = StartScene(world, opt.scene, err);
        if (first < 0) {
            engine::Prefs::Use(nullptr);
            return 2;
        }
        world.LoadSceneNow(first);

        const double frameTime = opt.frameTime;
        auto frame = [&] {
            if (manual) manual->Advance(frameTime);
            world.Frame();
        };

        if (!opt.script.empty()) {
            std::ifstream file;
            std::istream* in = &std::cin;
            if (opt.script != "-") {
                file.open(opt.script);
                if (!file) {
                    err << "brambleton: cannot read script '" << opt.script << "'\n";
                    engine::Prefs::Use(nullptr);
                    return 2;
                }
                in = &file;
            }
            ScenarioRunner runner(world, frameTime, frame);
            status = runner.Run(*in, out);
        } else {
            // Until a window exists to close, run the requested frames or until killed,
            // paced to the frame time so an idle game does not burn a core.
            auto next = std::chrono::steady_clock::now();
            for (long long n = 0; !opt.frames || n < *opt.frames; ++n) {
                frame();
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(frameTime));
                if (!opt.frames) std::this_thread::sleep_until(next);
            }
        }
    }
    engine::Prefs::Use(nullptr);
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
