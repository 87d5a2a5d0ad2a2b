// Frame overhead of the engine loop: one frame with 2,000 idle components (every hook
// dispatched, nothing done in them), and the same with a parent/child hierarchy.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace {

using namespace engine;

struct Idle : Component {
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    SceneManager::CreateScene("Bench");
    for (int i = 0; i < count; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    e.RunFrames(2);  // everything started
    // Frames last 1/60 s while the fixed step is 0.02 s, so FixedUpdate runs in about five frames
    // of six, whereas Update is due in each.
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    // Counts one item per component per frame: 100 iterations over 2,000 components give 200,000
    // items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_WorldPositionDepth3(benchmark::State& state) {
    Engine e;
    SceneManager::CreateScene("Bench");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    a->transform()->SetLocalEulerAngles({0, 0, 30});
    // With the parent turned 30 degrees about z, this offset puts b, and c with it, at x = cos 30
    // - 2 sin 30, about -0.13.
    b->transform()->SetLocalPosition({1, 2, 0});
    float x = 0.0f;
    // Nothing moves inside the loop, so the reads are timed on an unchanged hierarchy.
    for (auto _ : state) {
        x += c->transform()->position().x;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_WorldPositionDepth3);

}  // namespace

BENCHMARK_MAIN();
