// Counts heap allocations made while the manager steps running tweens: a frame must not
// allocate, however many tweens run.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/tween/TweenTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

using AllocationTest = TweenFixture;

TEST(AllocationCounterTest, SeesAllocationsOnlyWhileCounting) {
    if (!testsupport::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    void* outside = ::operator new(16);
    const long counted = testsupport::AllocationsDuring([] {
        void* a = ::operator new(16);
        void* b = ::operator new[](8);
        ::operator delete[](b);
        ::operator delete(a);
    });
    ::operator delete(outside);
    EXPECT_EQ(counted, 2);
}

TEST_F(AllocationTest, SteppingRunningTweensAndSequencesAllocatesNothing) {
    if (!testsupport::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted in this build";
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

    // Two seconds: many cycle ends, turns and callbacks.
    EXPECT_EQ(testsupport::AllocationsDuring([&] { Step(1.0f / 60.0f, 120); }), 0);
    EXPECT_GE(ticks, 5);  // the end callback of a 0.2 s yoyo passes once every 0.4 s
    EXPECT_EQ(Tweens::ActiveCount(), 2001);
}

}  // namespace
}  // namespace engine::test
