// Cost of a saved key's read: the menus and the garage read some every frame. A store on a file
// asks SQLite first whether another copy of the game has saved since (and reloads if so).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/store/store.hpp"

namespace {

namespace fs = std::filesystem;

// A save in a folder of its own, with the keys a played game holds.
struct Save {
    fs::path dir;
    std::unique_ptr<engine::Store> store;
    Save() {
        std::string tmpl = (fs::temp_directory_path() / "bt-bench-store-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        store = engine::Store::Open(dir / "prefs.sqlite");
        Fill(*store);
    }
    ~Save() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void Fill(engine::Store& s) {
        for (const char* k : {"LevelCompleted", "LevelCompletedStunt", "LevelCompletedSpline", "Car", "ControlNo",
                              "RewardedAd1", "RewardedAd2", "RewardedAd3", "RewardedAd4", "Mode", "Level"})
            s.SetInt(k, 3);
        s.SetString("Sound", "On");
    }
};

void BM_ReadFromMemory(benchmark::State& state) {
    auto store = engine::Store::InMemory();
    Save::Fill(*store);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("LevelCompleted"));
}
BENCHMARK(BM_ReadFromMemory);

void BM_ReadFromFileUnchanged(benchmark::State& state) {
    Save save;
    for (auto _ : state) benchmark::DoNotOptimize(save.store->GetInt("LevelCompleted"));
}
BENCHMARK(BM_ReadFromFileUnchanged);

// Each read follows a change another connection committed: the read reloads every row.
void BM_ReadAfterAnotherCopySaved(benchmark::State& state) {
    Save save;
    sqlite3* other = nullptr;
    sqlite3_open((save.dir / "prefs.sqlite").c_str(), &other);
    sqlite3_exec(other, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string sql = "UPDATE prefs SET value = " + std::to_string(++n) + " WHERE key = 'Car'";
        sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(save.store->GetInt("Car"));
    }
    sqlite3_close(other);
}
BENCHMARK(BM_ReadAfterAnotherCopySaved);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
