// Cost of the runtime itself: a frame over many updating components, and a
// frame stepping many live routines.
#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {

using namespace engine;

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Two ways for a routine to stay alive: Loop is resumed on each frame, while Sleep waits a billion
// game seconds, so it is still pending when the benchmark ends.
struct Looper : Component {
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
    Routine Sleep() { co_await WaitForSeconds{1e9}; }
};

void Step(World& w) {
    static_cast<ManualClock&>(w.clock()).Advance(1.0 / 60.0);
    w.Frame();
}

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<Ticker>();
    // One frame runs before timing starts, so work done only on the first frame stays out of the
    // figure.
    Step(world);
    for (auto _ : state) Step(world);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(2000);

void BM_FrameWithLiveRoutines(benchmark::State& state) {
    World world;
    auto* l = GameObject::Create("l")->AddComponent<Looper>();
    // Odd indices loop and even ones sleep: of 1000 routines, 500 wake each frame and 500 only
    // wait. The items rate counts both kinds.
    for (int i = 0; i < state.range(0); ++i) l->StartCoroutine(i % 2 ? l->Loop() : l->Sleep());
    Step(world);
    for (auto _ : state) Step(world);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithLiveRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
