// Cost of the tween system per frame: 10,000 running float tweens stepped once per iteration,
// and the build-and-replace pattern the triggers use on every ball hit.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/Tweens.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;

constexpr float kFrame = 1.0f / 60.0f;

void BM_Tweens10000(benchmark::State& state) {
    Tweens::KillAll();
    Tweens::Update(0.0f, 0.0f);
    std::vector<float> values(10000, 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        // Endless yoyo loops with varied lengths and eases, so every frame updates all of them.
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 0.5f + static_cast<float>(i % 7) * 0.25f)
            .SetEase(static_cast<Ease>(i % engine::kEaseCount))
            .SetLoops(-1, LoopType::Yoyo);
    }
    Tweens::Update(kFrame, kFrame);  // first frame: start values are read
    for (auto _ : state) {
        Tweens::Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
    state.counters["active"] = Tweens::ActiveCount();
    Tweens::KillAll();
    Tweens::Update(0.0f, 0.0f);
}
BENCHMARK(BM_Tweens10000)->Unit(benchmark::kMicrosecond);

// Kill the running bounce, build a new two-step sequence, play one frame (as a trigger hit does).
void BM_TweenReplaceSequence(benchmark::State& state) {
    Tweens::KillAll();
    Tweens::Update(0.0f, 0.0f);
    float scale = 1.0f;
    Tween running;
    for (auto _ : state) {
        if (running) running.Kill();
        auto seq = Tweens::Sequence();
        seq.Append(Tweens::To([&] { return scale; }, [&](float x) { scale = x; }, 1.6f, 0.1f).SetEase(Ease::OutBack))
            .Append(Tweens::To([&] { return scale; }, [&](float x) { scale = x; }, 1.0f, 0.05f));
        running = seq;
        Tweens::Update(kFrame, kFrame);
        benchmark::DoNotOptimize(scale);
    }
    Tweens::KillAll();
    Tweens::Update(0.0f, 0.0f);
}
BENCHMARK(BM_TweenReplaceSequence);

}  // namespace

BENCHMARK_MAIN();
