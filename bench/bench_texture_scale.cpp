// Resampling a 2048 x 2048 RGBA picture to 1024 x 1024 and to 3000 x 3000: TextureScaleUtil
// (bilinear and nearest) on one thread and on every processor, against stb_image_resize's
// triangle (bilinear) filter, which always runs on one thread, in the same binary.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include "engine/core/Debug.h"
#include "engine/render/Texture2D.h"
#include "game/framework/util/TextureScaleUtil.h"

namespace {

using engine::Texture2D;
using Moravel::Util::TextureScaleUtil;

constexpr int kSource = 2048;

// Made on the first call and then shared by both benchmarks. The fixed seed gives the same noise
// in every run, so timings compare like with like.
const Texture2D& Source() {
    static const Texture2D src = [] {
        Texture2D t(kSource, kSource);
        uint32_t v = 0x9e3779b9u;
        // Takes the top byte of the generator's state, because the low bits of a generator modulo
        // 2^32 repeat after short periods.
        for (auto& b : t.data()) b = static_cast<uint8_t>((v = v * 1664525u + 1013904223u) >> 24);
        return t;
    }();
    return src;
}

// Args: target side, threads (0 = every processor), bilinear (1) or nearest (0).
void BM_ChangeScale(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const int side = static_cast<int>(state.range(0));
    const int threads =
        state.range(1) == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : static_cast<int>(state.range(1));
    TextureScaleUtil::SetProcessorCount(threads);
    for (auto _ : state) {
        // ChangeScale changes the texture it is given, so each iteration needs a fresh copy;
        // copying its 16 MiB (2048 x 2048 x 4) stays out of the timing.
        state.PauseTiming();
        Texture2D t = Source();
        state.ResumeTiming();
        TextureScaleUtil::ChangeScale(&t, side, side, state.range(2) != 0);
        benchmark::DoNotOptimize(t.data().data());
    }
    // The count is static state that outlives this benchmark, so it goes back to 0 for the next
    // one.
    TextureScaleUtil::SetProcessorCount(0);
    state.counters["threads"] = threads;
}
// The product gives 2 x 2 x 2 = 8 runs. Wall time is used because the main thread's CPU time would
// leave out work done on other threads.
BENCHMARK(BM_ChangeScale)
    ->ArgsProduct({{1024, 3000}, {1, 0}, {1, 0}})
    ->ArgNames({"side", "threads", "bilinear"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StbResizeTriangle(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // stb writes to a separate buffer, so one allocation serves all iterations and the source
    // needs no copy.
    std::vector<uint8_t> out(static_cast<size_t>(side) * side * 4);
    const Texture2D& src = Source();
    for (auto _ : state) {
        // Stride 0 means tightly packed rows; there are 4 channels with alpha at index 3. The
        // linear colour space keeps stb from adding sRGB conversion to the measured work.
        int ok = stbir_resize_uint8_generic(src.data().data(), kSource, kSource, 0, out.data(), side, side, 0, 4, 3, 0,
                                            STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StbResizeTriangle)->Arg(1024)->Arg(3000)->ArgName("side")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
