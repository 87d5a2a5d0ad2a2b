// JSON parse of the game's files: a wide object must cost time linear in its member count.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/storage/Json.h"

namespace {

// Keys are distinct and each value is its own index: keys = 3 gives {"k0":0,"k1":1,"k2":2}. The
// comma goes before every member but the first, so zero keys gives {}.
std::string WideObject(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

void BM_ParseWideObject(benchmark::State& state) {
    // Built ahead of the timed loop, so only parsing is measured.
    const std::string text = WideObject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::JsonParseResult r = engine::JsonParser::Parse(text, "wide.json");
        benchmark::DoNotOptimize(r.value);
        if (!r.ok) state.SkipWithError("parse failed");
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Runs at 1000, 10000, 100000 and the limit 200000; Complexity fits the times against the N set in
// the body.
BENCHMARK(BM_ParseWideObject)->RangeMultiplier(10)->Range(1000, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
