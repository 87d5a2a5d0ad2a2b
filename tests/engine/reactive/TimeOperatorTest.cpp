/*
 * Checks the streams and operators that depend on frames or game time by stepping a simulated
 * clock and noting the frame in which each value arrives. A frame first moves the game time, then
 * runs the update lambda, where tests push values, and finally runs the pump, which releases what
 * has become due. A value pushed in the update thus already carries that frame's time. Tables
 * cover throttling and delays, and single tests cover pauses, disposal, dead owners and clock
 * jumps. The last tests combine operators into longer chains. Expected frame numbers follow from
 * wait divided by step, counted in game time.
 */
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ReactiveTestSupport.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Observables.h"
#include "engine/reactive/Subject.h"

using engine::Observable;
using engine::ObservableValue;
using engine::Observables;
using engine::ReactiveScheduler;
using engine::Subject;
using engine::Subscription;
using engine::Time;
using reactive_test::ReactiveTest;

namespace {

using Emission = std::pair<int64_t, int>;  // (frame, value)
using Emissions = std::vector<Emission>;

// Adds a scripted run and a recorder to the base fixture. Both rely on FrameCount, so the frame
// numbers in a test's tables count from the start of that test.
class TimeOperatorTest : public ReactiveTest {
protected:
    /// Runs frames 1..count; pushes[frame] is pushed into `source` in that frame's Update;
    /// timeScale[frame], when given, is the time scale from that frame on.
    void Run(int count, float dt, Subject<int>& source, const std::map<int64_t, int>& pushes,
             const std::map<int64_t, float>& timeScale = {}) {
        for (int i = 0; i < count; ++i) {
            // Frame raises the counter itself, so the coming frame is one ahead of the present
            // count. The time scale must be set before the call because Frame uses it to compute
            // that frame's step.
            const int64_t next = FrameCount() + 1;
            if (auto s = timeScale.find(next); s != timeScale.end()) Time::timeScale = s->second;
            Frame(dt, [&] {
                // Runs inside the frame, where FrameCount is already the new number, so it is
                // looked up without the + 1.
                if (auto p = pushes.find(FrameCount()); p != pushes.end()) source.OnNext(p->second);
            });
        }
    }

    Subscription Record(const Observable<int>& stream, Emissions& out, int* completed = nullptr) {
        // Pairs each value with its frame of arrival. The list is captured by reference and must
        // outlive the returned Subscription.
        return stream.Subscribe([this, &out](const int& v) { out.emplace_back(FrameCount(), v); },
                                [completed] {
                                    // The counter is optional; callers that do not care about
                                    // completion leave it null.
                                    if (completed) ++*completed;
                                });
    }
};

// ---- frame streams ----

TEST_F(TimeOperatorTest, EveryUpdateEmitsTheFrameCountOncePerPump) {
    std::vector<int64_t> seen;
    // Emits the count after it was raised, so the first frame gives 1 and not 0.
    Subscription sub = Observables::EveryUpdate().Subscribe([&](const int64_t& f) { seen.push_back(f); });
    Frame(0.1f);
    Frame(0.1f);
    ReactiveScheduler::OnFixedStep();  // physics steps do not tick it
    Frame(0.1f);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(ReactiveScheduler::FrameIndex(), 3);
}

TEST_F(TimeOperatorTest, EveryUpdateKeepsTickingWhilePaused) {
    int ticks = 0;
    Subscription sub = Observables::EveryUpdate().Subscribe([&] { ++ticks; });
    // A scale of 0 makes the game-time step 0 but does not stop the pump: five ticks arrive while
    // the clock stays at 0.
    Time::timeScale = 0.0f;
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(ticks, 5);
    EXPECT_DOUBLE_EQ(ReactiveScheduler::Now(), 0.0);
}

TEST_F(TimeOperatorTest, SubscriptionMadeDuringTheFrameStreamStartsNextFrame) {
    std::vector<int64_t> inner;
    Subscription innerSub;
    Subscription outer = Observables::EveryUpdate().First().Subscribe([&](const int64_t&) {
        // Made during the pump of frame 1. It must wait for frame 2, since a stream that
        // subscribes to itself like this could otherwise keep one pump busy without end.
        innerSub = Observables::EveryUpdate().Subscribe([&](const int64_t& f) { inner.push_back(f); });
    });
    Frame(0.1f);
    EXPECT_TRUE(inner.empty());
    Frame(0.1f);
    EXPECT_EQ(inner, std::vector<int64_t>{2});
}

TEST_F(TimeOperatorTest, EveryFixedUpdateTicksPerPhysicsStep) {
    std::vector<int64_t> steps;
    // Counts physics steps with a counter of its own, so the frame in between leaves no gap in 1,
    // 2, 3.
    Subscription sub = Observables::EveryFixedUpdate().Subscribe([&](const int64_t& s) { steps.push_back(s); });
    ReactiveScheduler::OnFixedStep();
    ReactiveScheduler::OnFixedStep();
    Frame(0.1f);  // frames do not tick it
    ReactiveScheduler::OnFixedStep();
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3}));
    sub.Dispose();
    EXPECT_EQ(ReactiveScheduler::FixedObserverCount(), 0u);
}

TEST_F(TimeOperatorTest, EveryValueChangedSamplesAtSubscriptionAndOncePerFrame) {
    int source = 3;
    std::vector<int> seen;
    // The getter is sampled once inside Subscribe and then in each pump, and a value passes when
    // it differs from the previous sample. The samples are 3, then 3, 5, 5, 3, which leaves 3, 5,
    // 3; the 4 is overwritten before a pump can read it.
    Subscription sub = Observables::EveryValueChanged([&] { return source; }).Subscribe([&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{3});
    Frame(0.1f);
    source = 4;
    source = 5;  // only what the frame samples counts
    Frame(0.1f);
    Frame(0.1f);
    source = 3;
    Frame(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 3}));
}

// ---- ThrottleFirst ----

struct ThrottleFirstCase {
    const char* name;
    float dt;
    double seconds;
    int frames;
    std::vector<int64_t> passing;  // frame counts that pass
};

void PrintTo(const ThrottleFirstCase& c, std::ostream* os) { *os << c.name; }

class ThrottleFirstTest : public TimeOperatorTest, public ::testing::WithParamInterface<ThrottleFirstCase> {};

TEST_P(ThrottleFirstTest, EveryFrameThrottled) {
    const ThrottleFirstCase& c = GetParam();
    std::vector<int64_t> passed;
    // The source emits in each frame, so the list of passing frames shows exactly when the gate
    // was open.
    Subscription sub =
        Observables::EveryUpdate().ThrottleFirst(c.seconds).Subscribe([&](const int64_t& f) { passed.push_back(f); });
    for (int i = 0; i < c.frames; ++i) Frame(c.dt);
    EXPECT_EQ(passed, c.passing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThrottleFirstTest,
    ::testing::Values(ThrottleFirstCase{"ShotInterval60fps", 1.0f / 60.0f, 0.1, 20, {1, 7, 13, 19}},
                      ThrottleFirstCase{"ExactMultiple", 0.05f, 0.1, 7, {1, 3, 5, 7}},
                      // 25 steps of 0.02f fall short of 0.5 by float rounding; the tolerance lets it pass.
                      ThrottleFirstCase{"GaugeCheckAtPhysicsRate", 0.02f, 0.5, 60, {1, 26, 51}},
                      ThrottleFirstCase{"LongerThanFrames", 0.1f, 10.0, 20, {1}},
                      ThrottleFirstCase{"Zero", 0.1f, 0.0, 3, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeOperatorTest, ThrottleFirstGateStaysShutWhilePaused) {
    std::vector<int64_t> passed;
    Subscription sub = Observables::EveryUpdate().ThrottleFirst(0.3).Subscribe([&](const int64_t& f) { passed.push_back(f); });
    Frame(0.1f);  // passes, gate until 0.4
    Frame(0.1f);
    // The ten paused frames amount to 1 s of real time, far more than the 0.3 s gate, so a gate
    // measured in real time would open here.
    Time::timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) Frame(0.1f);  // frames 3..12, game time frozen at 0.2
    Time::timeScale = 1.0f;
    for (int i = 0; i < 3; ++i) Frame(0.1f);  // 13: 0.3, 14: 0.4 opens
    EXPECT_EQ(passed, (std::vector<int64_t>{1, 14}));
}

// ---- Throttle (quiet period) ----

struct ThrottleCase {
    const char* name;
    float dt;
    double seconds;
    int frames;
    // Frame number to the value pushed in that frame's update.
    std::map<int64_t, int> pushes;
    // Frame number to the time scale that applies from that frame on.
    std::map<int64_t, float> timeScale;
    Emissions expected;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.name; }

class ThrottleTest : public TimeOperatorTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottleTest, EmitsTheLastValueAfterAQuietPeriod) {
    const ThrottleCase& c = GetParam();
    Subject<int> source;
    Emissions out;
    // Each new value replaces the held one and restarts the wait; out shows the frame in which the
    // wait finally ran out.
    Subscription sub = Record(source.AsObservable().Throttle(c.seconds), out);
    Run(c.frames, c.dt, source, c.pushes, c.timeScale);
    EXPECT_EQ(out, c.expected);
}

// A push in frame 1 happens at 0.1, so with a wait of 0.3 it is due at 0.4, in frame 4. In
// BurstKeepsLast the 3 arrives at 0.3 and comes out at 0.6, while 1 and 2 are lost. In
// PausedWaitDoesNotRun the clock stands at 0.1 through frame 11, then frames 12, 13 and 14 bring
// it to 0.4. In FasterTimeScale a frame adds 0.125, so a push at 0.125 is due at 0.625, in frame
// 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ThrottleTest,
    ::testing::Values(ThrottleCase{"Single", 0.1f, 0.3, 10, {{1, 7}}, {}, {{4, 7}}},
                      ThrottleCase{"BurstKeepsLast", 0.1f, 0.3, 10, {{1, 1}, {2, 2}, {3, 3}}, {}, {{6, 3}}},
                      ThrottleCase{"TwoQuietPeriods", 0.1f, 0.3, 10, {{1, 1}, {5, 2}}, {}, {{4, 1}, {8, 2}}},
                      // A value in the frame the wait would end restarts it: the quiet period must hold to the pump.
                      ThrottleCase{"NewValueOnTheDueFrame", 0.1f, 0.3, 12, {{1, 1}, {4, 2}}, {}, {{7, 2}}},
                      ThrottleCase{"PausedWaitDoesNotRun",
                                   0.1f,
                                   0.3,
                                   16,
                                   {{1, 1}},
                                   {{2, 0.0f}, {12, 1.0f}},  // frames 2..11 paused
                                   {{14, 1}}},
                      // The winning finale runs at 1.25: 0.5 s of game time pass in 4 frames of 0.1 s.
                      ThrottleCase{"FasterTimeScale", 0.1f, 0.5, 10, {{1, 1}}, {{1, 1.25f}}, {{5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeOperatorTest, ThrottleOnAnObservableValueStartsWithTheCurrentValue) {
    // The chain-break watcher: the count at subscription is held like any other value.
    ObservableValue<int> breaks(1);
    Emissions out;
    Subscription sub = Record(breaks.AsObservable().Throttle(0.2), out);
    Frame(0.1f);
    // The initial 1 is held from time 0 and would be due at 0.2, in this very frame. The update
    // runs before the pump, so the 2 replaces it and moves the due time to 0.4, in frame 4; the 1
    // never comes out.
    Frame(0.1f, [&] { breaks.SetValue(2); });
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(out, (Emissions{{4, 2}}));
}

TEST_F(TimeOperatorTest, ThrottleCompletionFlushesTheHeldValue) {
    Subject<int> source;
    Emissions out;
    int completed = 0;
    Subscription sub = Record(source.AsObservable().Throttle(1.0), out, &completed);
    Frame(0.1f, [&] { source.OnNext(5); });
    // The held 5 would be due at 1.1. Completion does not wait for that: it sends the value out at
    // once in frame 2, then completes and leaves no timer behind.
    Frame(0.1f, [&] { source.OnCompleted(); });
    EXPECT_EQ(out, (Emissions{{2, 5}}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ReactiveScheduler::TimedNodeCount(), 0u);
}

TEST_F(TimeOperatorTest, DisposedThrottleNeverEmitsItsHeldValue) {
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().Throttle(0.2), out);
    Frame(0.1f, [&] { source.OnNext(1); });
    // The value would be due at 0.3. The five frames that follow run well past that point, so an
    // emission from a leftover timer would be seen.
    sub.Dispose();
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReactiveScheduler::TimedNodeCount(), 0u);
}

TEST_F(TimeOperatorTest, ThrottleOfADeadOwnerNeverEmits) {
    Subject<int> source;
    auto owner = std::make_unique<reactive_test::Owner>();
    int calls = 0;
    source.AsObservable().Throttle(0.2).Subscribe([&] { ++calls; }).AddTo(owner.get());
    Frame(0.1f, [&] { source.OnNext(1); });
    // Dies while a value is waiting. Nothing is pushed afterwards, so the timed release itself has
    // to respect the owner, and the pump has to remove the timer.
    owner.reset();
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ReactiveScheduler::TimedNodeCount(), 0u);
}

// ---- Delay, DelayFrame, Timer ----

struct DelayCase {
    const char* name;
    double seconds;
    int frames;
    std::map<int64_t, int> pushes;
    std::map<int64_t, float> timeScale;
    Emissions expected;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class DelayTest : public TimeOperatorTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, EmitsEachValueAfterTheDelayInOrder) {
    const DelayCase& c = GetParam();
    Subject<int> source;
    Emissions out;
    // Unlike Throttle, a new value does not replace a waiting one; each is kept with its own due
    // time.
    Subscription sub = Record(source.AsObservable().Delay(c.seconds), out);
    Run(c.frames, 0.1f, source, c.pushes, c.timeScale);
    EXPECT_EQ(out, c.expected);
}

// A value leaves in the first pump at or after its due time: pushed at 0.1 with a delay of 0.25 it
// is due at 0.35 and comes out in frame 4, at 0.4. A delay of 0 still goes through the pump, but
// that of the same frame. In Paused the clock stands at 0.1 through frame 5, reaches 0.2 in frame
// 6 and the due time 0.3 in frame 7.
INSTANTIATE_TEST_SUITE_P(
    Table, DelayTest,
    ::testing::Values(DelayCase{"One", 0.25, 6, {{1, 1}}, {}, {{4, 1}}},
                      DelayCase{"EachKeepsItsOwnTime", 0.3, 8, {{1, 1}, {2, 2}, {4, 3}}, {}, {{4, 1}, {5, 2}, {7, 3}}},
                      DelayCase{"ZeroWaitsForThePump", 0.0, 2, {{1, 1}}, {}, {{1, 1}}},
                      DelayCase{"Paused", 0.2, 10, {{1, 1}}, {{2, 0.0f}, {6, 1.0f}}, {{7, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeOperatorTest, DelayOfAFrameStreamAndItsCompletion) {
    std::vector<std::pair<int64_t, int64_t>> out;  // (frame delivered, frame emitted upstream)
    int completed = 0;
    int64_t completedAt = 0;
    // Take(1) completes upstream in frame 1 along with its value. The completion has to be delayed
    // too, since passing it on directly would end the chain before the value came out in frame 3.
    Subscription sub = Observables::EveryUpdate().Take(1).Delay(0.2).Subscribe(
        [&](const int64_t& f) { out.emplace_back(FrameCount(), f); },
        [&] {
            ++completed;
            completedAt = FrameCount();
        });
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(out, (std::vector<std::pair<int64_t, int64_t>>{{3, 1}}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedAt, 3);
}

TEST_F(TimeOperatorTest, DisposedDelayDropsPendingValues) {
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().Delay(0.2), out);
    Frame(0.1f, [&] { source.OnNext(1); });
    // Ends the chain with one value still waiting; that value must be dropped, not sent out early
    // as a completion would do with Throttle.
    sub.Dispose();
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_TRUE(out.empty());
}

TEST_F(TimeOperatorTest, NegativeWaitIsAnErrorTakenAsZero) {
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().Delay(-1.0), out);
    // The error is already there before a value has been pushed. The stream still works and
    // behaves like a delay of 0, releasing the value in the pump of the same frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Delay"), std::string::npos);
    Frame(0.1f, [&] { source.OnNext(1); });
    EXPECT_EQ(out, (Emissions{{1, 1}}));
}

TEST_F(TimeOperatorTest, DelayFrameCountsFramePumps) {
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().DelayFrame(2), out);
    // Pushed in the updates of frames 1 and 2, so each comes out two frames later, in 3 and 4.
    // Waiting values do not restart one another.
    Run(6, 0.1f, source, {{1, 1}, {2, 2}});
    EXPECT_EQ(out, (Emissions{{3, 1}, {4, 2}}));

    // Inside the pump a value belongs to the running frame.
    std::vector<std::pair<int64_t, int64_t>> fromPump;
    // Six frames have run, so the next is 7. The value is emitted inside that frame's pump, which
    // must not count as the one frame of delay; it therefore arrives in frame 8.
    Subscription sub2 = Observables::EveryUpdate().Take(1).DelayFrame(1).Subscribe(
        [&](const int64_t& f) { fromPump.emplace_back(FrameCount(), f); });
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(fromPump, (std::vector<std::pair<int64_t, int64_t>>{{8, 7}}));
}

TEST_F(TimeOperatorTest, DelayFrameZeroPassesStraightThrough) {
    Subject<int> source;
    std::vector<int> seen;
    // No frame is run in this test: with a count of 0 the value passes inside OnNext, whereas
    // Delay(0.0) waits for the pump.
    Subscription sub = source.AsObservable().DelayFrame(0).Subscribe([&](const int& v) { seen.push_back(v); });
    source.OnNext(1);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(TimeOperatorTest, TimerFiresOnceInGameTime) {
    std::vector<int64_t> firedAt;
    int completed = 0;
    // The wait begins at subscription, with the clock at 0, so it is due at a game time of 0.5.
    // Two frames bring 0.2, the frozen ones add nothing, and frame 10 reaches 0.5. The timer then
    // completes and leaves the scheduler.
    Subscription sub = Observables::Timer(0.5).Subscribe([&] { firedAt.push_back(FrameCount()); }, [&] { ++completed; });
    for (int i = 0; i < 2; ++i) Frame(0.1f);
    Time::timeScale = 0.0f;
    for (int i = 0; i < 5; ++i) Frame(0.1f);  // frames 3..7 frozen
    Time::timeScale = 1.0f;
    for (int i = 0; i < 6; ++i) Frame(0.1f);  // 8: 0.3, 9: 0.4, 10: 0.5
    EXPECT_EQ(firedAt, std::vector<int64_t>{10});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ReactiveScheduler::TimedNodeCount(), 0u);
}

// ---- the clock between pumps ----

TEST_F(TimeOperatorTest, ValueBetweenPumpsCountsFromTheGameTimeOfItsMoment) {
    // The Engine sets Time::time to each physics step's time; a value raised there is stamped
    // with that time, not with the last pump's (which would make it due one frame early here).
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().Delay(0.1), out);
    Frame(0.1f);  // clock 0.1
    const double frameStart = Time::time;
    // Moves the game time by hand, without a pump, so the scheduler has to read it at the moment
    // of the push.
    Time::time = frameStart + 0.08;  // a physics step late in the next frame
    EXPECT_NEAR(ReactiveScheduler::Now(), 0.18, 1e-6);
    source.OnNext(1);  // due 0.28
    // Put back because Frame adds its step to Time::time. Left at 0.18, the next frame would reach
    // 0.28 and release the value one frame too soon.
    Time::time = frameStart;
    Frame(0.1f);  // clock 0.2
    EXPECT_TRUE(out.empty());
    Frame(0.1f);  // clock 0.3
    EXPECT_EQ(out, (Emissions{{3, 1}}));
}

TEST_F(TimeOperatorTest, GameTimeGoingBackDoesNotRewindTheClock) {
    Subject<int> source;
    Emissions out;
    Subscription sub = Record(source.AsObservable().Delay(0.2), out);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    // The scheduler's clock stays at 0.5 although game time falls to 0, so the push is due at 0.7.
    // The next two frames must still add 0.1 each, which puts the release in frame 7. Comparing
    // the raw game time of 0.2 with 0.7 would hold the value far longer.
    Time::time = 0.0;  // a new scene restarts game time
    source.OnNext(1);  // stamped with the last pump's clock
    Frame(0.1f);
    EXPECT_TRUE(out.empty());
    Frame(0.1f);
    EXPECT_EQ(out, (Emissions{{7, 1}}));
}

// ---- game-shaped chains ----

TEST_F(TimeOperatorTest, SettleCheckRunsOnceASecondWhileTheStateHolds) {
    // Each frame in the state starts a 1 s wait; the first to end runs the check, the others are
    // dropped, and the watch begins again with the next frame.
    bool checking = false;
    std::vector<int64_t> checks;
    // The first wait starts in frame 10 and ends 60 frames later, in 70. First then completes,
    // which drops the waits started in the frames after 10, and Repeat subscribes again during
    // that pump. The new round sees its first tick in frame 71, so the checks are 61 frames apart:
    // 70, 131, 192.
    Subscription sub = Observables::EveryUpdate()
                           .Where([&](const int64_t&) { return checking; })
                           .Delay(1.0)
                           .First()
                           .Repeat()
                           .Subscribe([&] { checks.push_back(FrameCount()); });
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 9; ++i) Frame(dt);
    Frame(dt, [&] { checking = true; });  // frame 10
    while (FrameCount() < 200) Frame(dt);
    EXPECT_EQ(checks, (std::vector<int64_t>{70, 131, 192}));

    // A wait begun in frame 193 is still running at this point. The filter sits before Delay, so
    // it is not checked again when the wait ends, and one more check may follow.
    checking = false;
    checks.clear();
    for (int i = 0; i < 200; ++i) Frame(dt);
    EXPECT_LE(checks.size(), 1u);  // at most the wait already running when the state left
}

TEST_F(TimeOperatorTest, ShootingStreamFiresWhileTheFingerIsUp) {
    // Candidates every frame; none before the next touch-up and the guide time after each
    // (re)start; at most one per interval; a touch-down ends the round and starts the next.
    const float dt = 0.05f;
    const double guide = 0.3, interval = 0.1;
    // Frame number to the touch change in that frame: true for a touch-down, false for a touch-up.
    const std::map<int64_t, bool> touch = {{2, true}, {5, false}, {12, true}, {13, false}};
    bool downThisFrame = false, upThisFrame = false;
    // Reads a flag set in the frame's update, which runs before the pump, so the stream sees a
    // touch in the same frame.
    auto down = Observables::EveryUpdate().Where([&](const int64_t&) { return downThisFrame; });
    auto up = Observables::EveryUpdate().Where([&](const int64_t&) { return upThisFrame; });
    std::vector<int64_t> shots;
    // Both SkipUntil gates start when a round is subscribed, so the guide time counts from the
    // touch-down that began the round and not from the touch-up. TakeUntil stands after the gates
    // and the throttle, so a touch-down ends all of them together and Repeat sets them up fresh,
    // with the gates shut again.
    Subscription sub = Observables::EveryUpdate()
                           .SkipUntil(up)
                           .SkipUntil(Observables::Timer(guide))
                           .ThrottleFirst(interval)
                           .TakeUntil(down)
                           .Repeat()
                           .Subscribe([&] { shots.push_back(FrameCount()); });
    for (int i = 0; i < 24; ++i) {
        Frame(dt, [&] {
            auto t = touch.find(FrameCount());
            // Worked out anew in each frame, so a flag is true for one frame only; left standing,
            // it would end a round in each following frame.
            downThisFrame = t != touch.end() && t->second;
            upThisFrame = t != touch.end() && !t->second;
        });
    }
    // Round 2 starts at the touch of frame 2 (t 0.1): up at 5, guide over at 0.4 (frame 8), so
    // shots from frame 9 every 0.1 s; the touch at 12 starts round 3: guide over at 0.9 (frame 18).
    EXPECT_EQ(shots, (std::vector<int64_t>{9, 11, 19, 21, 23}));
}

TEST_F(TimeOperatorTest, BallLimitWatcherSeesEachNewZeroOnce) {
    int ballsLeft = 3;
    int entered = 0;
    // DistinctUntilChanged has to come before the filter. The other way round it would see nothing
    // but zeros and treat the second run of zeros as a repeat, giving 1 and not 2.
    Subscription sub = Observables::EveryUpdate()
                           .Select([&](const int64_t&) { return ballsLeft; })
                           .DistinctUntilChanged()
                           .Where([](const int& v) { return v == 0; })
                           .Subscribe([&] { ++entered; });
    // Zero is reached in the fourth frame and held for three, then 5 interrupts it and a second
    // run of zeros follows: two entries in nine frames.
    const int script[] = {3, 2, 1, 0, 0, 0, 5, 0, 0};
    for (int left : script) Frame(0.1f, [&] { ballsLeft = left; });
    EXPECT_EQ(entered, 2);
}

}  // namespace
