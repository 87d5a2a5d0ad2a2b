// Steady-state deliveries must not allocate: count every operator new while they run.
#include "ReactiveTestSupport.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Observables.h"
#include "engine/reactive/Subject.h"
#include "tests/support/AllocationCounter.h"

using engine::ObservableValue;
using engine::Observables;
using engine::Subject;
using engine::Subscription;
using reactive_test::Owner;
using reactive_test::ReactiveTest;

namespace {

// Drives reactive pipelines and expects no allocation once they are running. Each test subscribes
// outside the counted section, then counts 1000 rounds through AllocationsDuring. The sums and
// call counters checked afterwards show that values really came through, as an idle pipeline would
// also count zero. SetUp skips the tests when allocations are not counted, because zero would then
// prove nothing.
class AllocationTest : public ReactiveTest {
protected:
    void SetUp() override {
        ReactiveTest::SetUp();
        if (!testsupport::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    }
};

TEST_F(AllocationTest, SubjectThroughFilterChainAllocatesNothing) {
    Subject<int> source;
    long sum = 0;
    Subscription sub = source.AsObservable()
                           .Where([](const int& v) { return v % 3 != 0; })
                           .Select([](const int& v) { return v / 2; })
                           .DistinctUntilChanged()
                           .Pairwise()
                           .Subscribe([&](const engine::Pair<int>& p) { sum += p.Current - p.Previous; });
    for (int i = 0; i < 10; ++i) source.OnNext(i);  // warm up optional<> slots
    const long n = testsupport::AllocationsDuring([&] {
        for (int i = 0; i < 1000; ++i) source.OnNext(i);
    });
    EXPECT_EQ(n, 0);
    // The differences telescope to last minus first: 998 / 2 = 499 less the initial 0.
    EXPECT_NE(sum, 0);
}

TEST_F(AllocationTest, ObservableValueAssignmentsAllocateNothing) {
    ObservableValue<int> value(0);
    long calls = 0;
    Subscription a = value.Subscribe([&] { ++calls; });
    Subscription b = value.AsObservable().Where([](const int& v) { return v > 10; }).Subscribe([&] { ++calls; });
    const long n = testsupport::AllocationsDuring([&] {
        // Starts at 1 because the value already holds 0, so each assignment is a change.
        for (int i = 1; i <= 1000; ++i) value.SetValue(i);
    });
    EXPECT_EQ(n, 0);
    // The filter passes 990 of the values, so exceeding 1000 takes both subscriptions.
    EXPECT_GT(calls, 1000);
}

TEST_F(AllocationTest, FramePumpWithTimedStagesAllocatesNothingInSteadyState) {
    Subject<int> pushes;
    Owner owner;
    long shots = 0, delayed = 0, quiet = 0;
    Observables::EveryUpdate().ThrottleFirst(0.1).Subscribe([&] { ++shots; }).AddTo(owner);
    Subscription d = Observables::EveryUpdate().Delay(0.5).Subscribe([&] { ++delayed; });
    Subscription q = pushes.AsObservable().Throttle(0.05).Subscribe([&] { ++quiet; });
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    auto step = [&] {
        ++frame;
        Frame(dt, [&] {
            // Ten frames are about 0.167 s, longer than the 0.05 s throttle, so each push settles
            // before the next.
            if (frame % 10 == 0) pushes.OnNext(frame);
        });
    };
    // 200 frames are about 3.3 s, well past the 0.5 s delay, which holds some 30 ticks.
    for (int i = 0; i < 200; ++i) step();  // the delay queue reaches its working size
    const long n = testsupport::AllocationsDuring([&] {
        for (int i = 0; i < 1000; ++i) step();
    });
    EXPECT_EQ(n, 0);
    EXPECT_GT(shots, 100);
    EXPECT_GT(delayed, 1000);
    EXPECT_GT(quiet, 100);
}

}  // namespace
