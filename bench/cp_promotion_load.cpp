// What loading the menu's three cross-promotions costs when each picture is a
// 4096 x 4096 PNG: the longest frame while the feed and the pictures arrive
// through the real path (CPManager, the two banners and the full-screen
// promotion, a local HTTPS server), and the peak memory it takes.
//
//   build/bench/bench_cp_promotion_load
//
// Headless: no GPU copy is made. Counters: max_frame_ms, frames, rss_before_mb
// (resident memory once everything else is set up), peak_rss_mb (the highest
// resident memory while the promotions load) and added_mb (their difference).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/net/net_settings.hpp"
#include "engine/net/net_system.hpp"
#include "engine/platform/device.hpp"
#include "game/ads/CPBannerAd.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/ads/CPManager.hpp"
#include "scenes/menu/cp_views.hpp"
#include "scenes/kit/ui_kit.hpp"
#include "tests/net/server/https_test_server.hpp"

namespace {

constexpr int kSide = 4096;

// A PNG of kSide x kSide in broad bands: compresses to a small body, like the
// flat promotion art that showed the fault.
std::string BigPng() {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<unsigned char>((y / 512) * 32);
            p[1] = static_cast<unsigned char>((x / 512) * 32);
            p[2] = 160;
            p[3] = 255;
        }
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, kSide, kSide, 4, rgba.data(), kSide * 4);
    return out;
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::string(key).size() + 1, nullptr) / 1024.0;
    return 0;
}

// Starts the peak-memory count afresh from the current resident memory.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::string Ad(const std::string& id, const std::string& image) {
    return "<ad><identifier>" + id + "</identifier><imagelink>" + image + "</imagelink><storelink>https://s.example/" +
           id + "</storelink></ad>";
}

void BM_ThreeBigPromotionsLoad(benchmark::State& state) {
    for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    bt_test::TempDir dir("bt-bench-cp");
    auto cert = bt_test::TestCertificate::Generate(dir.path(), "server");
    if (!cert.ok()) {
        state.SkipWithError(cert.error.c_str());
        return;
    }
    const std::string png = BigPng();
    for (auto _ : state) {
        state.PauseTiming();
        engine::World world;
        engine::NetSystem net;
        world.AddSystem(&net);
        bt_test::HttpsTestServer server(cert);
        engine::NetSettings::SetExtraCaFile(cert.certFile);
        game::CPManager::SetServer("https://127.0.0.1:" + std::to_string(server.port()));
        engine::platform::SetApplicationIdentifier("com.harrowfield.brambleton");
        for (const char* name : {"/icon.png", "/rect.png", "/pop.png"})
            server.Serve(name, bt_test::HttpResponse::Bytes(png, "image/png"));
        server.Serve(game::CPManager::kFeedPath,
                     bt_test::HttpResponse::Text("<cpads><bannericonads>" + Ad("com.x.icon", server.Url("/icon.png")) +
                                                 "</bannericonads><bannerrectads>" +
                                                 Ad("com.x.rect", server.Url("/rect.png")) +
                                                 "</bannerrectads><interstitialads>" +
                                                 Ad("com.x.pop", server.Url("/pop.png")) + "</interstitialads></cpads>"));
        world.BeginCreation();
        engine::GameObject* canvas = scenes::ui::Canvas("Canvas");
        scenes::BuildCpViews(scenes::ui::Panel(canvas, "MainPanel"), canvas);
        world.EndCreation();
        auto* icon = world.FindAllByPath("CPBannerIcon").front()->GetComponent<game::CPBannerAd>();
        auto* rect = world.FindAllByPath("CPBannerRect").front()->GetComponent<game::CPBannerAd>();
        auto* popUp = world.FindAllByPath("cppopUpAd").front()->GetComponent<game::CPInterstitialAd>();
        auto loaded = [&] {
            return icon->AdBtnObj && icon->AdBtnObj->activeSelf() && rect->AdBtnObj && rect->AdBtnObj->activeSelf() &&
                   popUp->CanShowAd();
        };
        const double before = StatusMb("VmRSS:");
        ResetPeak();
        state.ResumeTiming();

        double maxFrame = 0;
        int frames = 0;
        for (; frames < 100000 && !loaded(); ++frames) {
            static_cast<engine::ManualClock&>(world.clock()).Advance(1.0 / 60.0);
            auto t0 = std::chrono::steady_clock::now();
            world.Frame();
            maxFrame = std::max(maxFrame, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // Frames come at most every millisecond, as a capped game's would, with time for the server to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        state.PauseTiming();
        const double peak = StatusMb("VmHWM:");
        if (!loaded()) state.SkipWithError("the promotions did not load");
        state.counters["max_frame_ms"] = maxFrame;
        state.counters["frames"] = frames;
        state.counters["rss_before_mb"] = before;
        state.counters["peak_rss_mb"] = peak;
        state.counters["added_mb"] = peak - before;
        world.Clear();
        world.RemoveSystem(&net);
        engine::NetSettings::SetExtraCaFile({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThreeBigPromotionsLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
