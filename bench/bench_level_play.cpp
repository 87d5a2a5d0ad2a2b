// Plays whole shipped maps headless through the real app (scene load, tap to start, aiming, the
// pour, the settle checks and the winning finale down to the booked win) and reports how many
// seconds of game time are simulated per second of wall time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "bench/BenchMode.h"
#include "bench/BenchGame.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace {

namespace fs = std::filesystem;

using benchgame::StartGame;

// Arguments: progression index (the map), and 1 for the map's winning aim, 0 for a losing one.
void BM_PlayLevel(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const int level = static_cast<int>(state.range(0));
    const bool win = state.range(1) != 0;
    // Seed 1: the three-star and the losing aims of the first three maps.
    static const char* kWinning[] = {"angle:0", "angle:-20", "angle:30"};
    static const char* kLosing[] = {"angle:50", "angle:50", "angle:-50"};
    pegfall::AutoplayOptions options;
    options.level = level;
    std::string error;
    options.aim = *pegfall::AimPlan::Parse(win ? kWinning[level % 3] : kLosing[level % 3], error);

    const fs::path dir = fs::temp_directory_path() / ("pegfall-bench-level-" + std::to_string(::getpid()));
    double simulated = 0.0;
    int64_t frames = 0;
    int balls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto app = StartGame(dir);
        if (!app) {
            state.SkipWithError("the app could not be set up");
            break;
        }
        state.ResumeTiming();

        const pegfall::AutoplayResult r = pegfall::Autoplay::Play(*app, options);

        state.PauseTiming();
        if (!r.completed) {
            state.SkipWithError(("the level did not come to a decision: " + r.ToJson()).c_str());
            break;
        }
        simulated += r.gameSeconds;
        frames += r.frames;
        balls += static_cast<int>(r.shotTimes.size());
        app.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames_per_wall_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["game_s_per_play"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["balls_per_play"] = benchmark::Counter(balls, benchmark::Counter::kAvgIterations);
    engine::Debug::SetEchoToStderr(true);
}

BENCHMARK(BM_PlayLevel)
    ->ArgNames({"level", "win"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchmode::MinTime(0.5))
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
