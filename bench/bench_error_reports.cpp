// The chat error reporter under an error storm: 1,000 distinct errors a second spread over 60
// frames (17 a frame, for 10 s), and 1,000 at once in each of 60 frames. Each frame runs what the game runs: the
// web request pump, the errors reaching OnLogMessage, and the reporter's Tick. The chat host is
// a closed local port, so every post fails at once and the reporter keeps cycling through its
// queue at its one-call-a-second pace. BM_EngineLogError shows what the engine's own log costs
// per error (it captures the call stack), for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/net/WebRequests.h"
#include "game/framework/core/SlackLogger.h"

namespace {

using Moravel::Core::SlackLogger;
using Moravel::Core::SlackSettings;

std::vector<std::string> Stacks(int count, int offset) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string s;
        for (int f = 0; f < 24; ++f)
            s += "  #" + std::to_string(f) + " Script::PegfallManager::Frame" + std::to_string(f) +
                 "() at game/x.cpp:" + std::to_string(100 + f) + "\n";
        s += "  error " + std::to_string(offset + i) + "\n";
        out.push_back(std::move(s));
    }
    return out;
}

SlackSettings ClosedPort() {
    SlackSettings s;
    s.token = "xoxb-bench";
    s.channel = "CBENCH1";
    s.host = "http://127.0.0.1:9";
    return s;
}

SlackLogger::Dependencies Deps(double* now) {
    SlackLogger::Dependencies d;
    d.clock = [now] { return *now; };
    d.captureNextFrame = [](auto) { return false; };
    d.cancelCapture = [] {};
    return d;
}

void BM_ErrorStormPerFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const int perFrame = static_cast<int>(state.range(0));
    double now = 0.0;
    SlackLogger logger(ClosedPort(), Deps(&now));
    int offset = 0;
    size_t maxQueued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> stacks = Stacks(perFrame, offset);
        offset += perFrame;
        now += 1.0 / 60.0;
        state.ResumeTiming();
        engine::WebRequests::Pump();
        for (const std::string& s : stacks)
            logger.OnLogMessage("NullReferenceException", s, engine::LogType::Exception);
        logger.Tick();
        maxQueued = std::max(maxQueued, logger.queuedCount());
    }
    engine::WebRequests::AbortAll();
    state.counters["errors_per_frame"] = perFrame;
    state.counters["max_queued"] = static_cast<double>(maxQueued);
    state.counters["reported_keys"] = static_cast<double>(logger.reportedCount());
}
BENCHMARK(BM_ErrorStormPerFrame)->Arg(17)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_ErrorStormPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_EngineLogError(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    int i = 0;
    for (auto _ : state) engine::Debug::LogError("error " + std::to_string(i++));
    engine::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_EngineLogError)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
