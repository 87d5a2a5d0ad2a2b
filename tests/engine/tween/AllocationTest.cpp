// Counts heap allocations made while the manager steps running tweens: a frame must not
// allocate, however many tweens run (the count replaces the global operator new for this test
// binary and only counts while a window is open).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/engine/tween/TweenTestSupport.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// GCC cannot see that these deletes pair with the malloc-based new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace engine::test {
namespace {

using AllocationTest = TweenFixture;

TEST_F(AllocationTest, SteppingRunningTweensAndSequencesAllocatesNothing) {
    std::vector<float> values(2000, 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.3f + 0.01f * static_cast<float>(i % 13))
            .SetEase(static_cast<Ease>(i % kEaseCount))
            .SetLoops(-1, static_cast<LoopType>(i % 3))
            .OnUpdate([] {});
    }
    float a = 0.0f, b = 0.0f;
    int ticks = 0;
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.2f))
        .Join(Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.1f))
        .AppendCallback([&] { ++ticks; })
        .SetLoops(-1, LoopType::Yoyo);
    Step(1.0f / 60.0f);  // first frame: start values are read, lists settle

    g_allocations = 0;
    g_counting = true;
    Step(1.0f / 60.0f, 120);  // two seconds: many cycle ends, turns and callbacks
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GE(ticks, 5);  // the end callback of a 0.2 s yoyo passes once every 0.4 s
    EXPECT_EQ(Tweens::ActiveCount(), 2001);
}

}  // namespace
}  // namespace engine::test
