// Four wheels' stamps into a 1024 x 1024 float track map, as one frame of
// tracks costs: through the brush's rectangle (what the game does) and through
// two passes over the whole map each. Needs a display (run under xvfb-run);
// glFinish ends each frame's work so the GPU's time is counted.
//   LP_NUM_THREADS=2 xvfb-run -a build/bench/bench_track_stamps
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/platform/window.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_texture.hpp"
#include "game/vehicle/SplatStamp.hpp"
#include "game/vehicle/wheelTracks.hpp"

namespace {

using namespace engine;

struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
    Gpu() {
        WindowOptions opt;
        opt.width = 64;
        opt.height = 64;
        opt.hidden = true;
        opt.vsync = false;
        std::string why;
        window = Window::Create(opt, &why);
        if (!window) std::fprintf(stderr, "no window: %s\n", why.c_str());
        else renderer = std::make_unique<RenderSystem>(window.get());
    }
};

Gpu& TheGpu() {
    static Gpu gpu;
    return gpu;
}

void FourStamps(benchmark::State& state, game::StampArea area) {
    if (!TheGpu().renderer) {
        state.SkipWithError("no display");
        return;
    }
    const int n = game::wheelTracks::kMapSize;
    RenderTexture map(n, n, TextureFormat::RGBA32F);
    auto brush = Material::Create("splat_paint");
    // The four wheels of a vehicle a few metres across on a 256 m ground, moving on each frame.
    const glm::vec2 wheels[4] = {{0.500f, 0.500f}, {0.507f, 0.500f}, {0.500f, 0.510f}, {0.507f, 0.510f}};
    float step = 0.0f;
    for (auto _ : state) {
        for (glm::vec2 w : wheels) game::StampSplat(map, *brush, w + glm::vec2(step, 0.0f), 0.25f, 0.0012f, area);
        glFinish();
        step = step < 0.4f ? step + 0.0007f : 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

void BM_FourStampsBrushRectangle(benchmark::State& state) { FourStamps(state, game::StampArea::Brush); }
void BM_FourStampsWholeMap(benchmark::State& state) { FourStamps(state, game::StampArea::WholeMap); }
BENCHMARK(BM_FourStampsBrushRectangle)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FourStampsWholeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
