/*
 * Steps time by hand to check what tweens write, which callbacks they fire and when their handles
 * die. A test builds a tween over a getter and a setter, chains its settings and calls Step; each
 * frame goes through Tweens::Update, which moves the value and runs the callbacks. Loop count and
 * delay have to be set before the first Step, because a started tween refuses them. The tweens are
 * state shared between tests, so TweenFixture kills them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine::test {
namespace {

using TweenBasics = TweenFixture;

// Linear progress is time over duration, so 0.25 s gives 2.5 and 0.75 s gives 7.5. The last frame
// reaches 1.05 s, and the exact comparison with 10.0f shows that the overshoot is dropped.
TEST_F(TweenBasics, FloatReachesItsExactEndAndTheHandleDies) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_TRUE(t);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, 2.5f);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(x.v, 7.5f);
    Step(0.3f);
    EXPECT_EQ(x.v, 10.0f);
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // The write count also catches a setter call that repeats the end value, which would not show
    // in x.v.
    const int writes = x.writes;
    Step(0.1f, 3);
    EXPECT_EQ(x.writes, writes);
}

TEST_F(TweenBasics, StartValueIsReadWhenTheTweenStartsNotWhenBuilt) {
    Value x;
    Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear);
    x.v = 6.0f;  // moved between building and the first frame
    // The tween runs from 6 to 10, so half way is 6 + 4 * 0.5 = 8; a start value taken at build
    // time would give 5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 8.0f);
}

TEST_F(TweenBasics, DefaultEaseIsOutQuad) {
    Value x;
    Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f);
    // OutQuad at 0.5 is 1 - 0.5^2 = 0.75, where a linear tween would be at 5. The tween is still
    // running when x goes out of scope, so the test relies on TearDown to kill it before the next
    // Update.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 7.5f);
}

TEST_F(TweenBasics, EveryValueTypeInterpolates) {
    Vector2 v2{0, 0};
    Vector3 v3{1, 1, 1};
    Color c = Color::black();
    int n = 0;
    Quaternion q = Quaternion::identity();
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -2}, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](const Vector3& v) { v3 = v; }, Vector3{3, 5, 1}, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](const Color& v) { c = v; }, Color{1, 0.5f, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return n; }, [&](int v) { n = v; }, 9, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](const Quaternion& v) { q = v; }, Quaternion::Euler(0, 0, 90), 1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(v2, (Vector2{2, -1}));
    EXPECT_EQ(v3, (Vector3{2, 3, 1}));
    // Black starts with alpha 1, so the fade to 0 is at 0.5 here, and green is half way from 0 to
    // 0.5.
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_EQ(n, 5);  // 4.5 rounds away from zero
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 0, 45)), 0.0f, 0.05f);
    Step(0.5f);
    EXPECT_EQ(v2, (Vector2{4, -2}));
    EXPECT_EQ(n, 9);
    EXPECT_EQ(q, Quaternion::Euler(0, 0, 90));
}

// As rotations, 0 and 360 degrees are the same, so a quaternion tween between them would have
// nowhere to go. ToEuler interpolates the angles themselves: 180 at half time, 270 at three
// quarters and 360, which is identity again, at the end.
TEST_F(TweenBasics, EulerTweenSpinsAFullTurnTheLongWay) {
    Quaternion q = Quaternion::identity();
    Tweens::ToEuler([&] { return q; }, [&](const Quaternion& v) { q = v; }, Vector3{0, 0, 360}, 1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 0, 180)), 0.0f, 0.05f);
    Step(0.25f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 0, 270)), 0.0f, 0.05f);
    Step(0.25f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::identity()), 0.0f, 0.05f);
}

TEST_F(TweenBasics, DelayWaitsOnceAndPassesTheLeftoverOn) {
    Value x;
    int starts = 0;
    Tween t = Tweens::To(x.Get(), x.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Step(0.4f);
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(t.IsPlaying());
    Step(0.35f);  // 0.25 s past the delay
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(x.v, 0.25f);
    Step(0.75f);
    EXPECT_EQ(x.v, 1.0f);
    EXPECT_EQ(starts, 1);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float at;        // seconds after the start
    float expected;  // value of a 0 -> 10 linear tween of 1 s
};

// TweenFixture is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueFollowsTheLoopType) {
    const LoopCase& c = GetParam();
    Value x;
    Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    // Odd frame lengths so that cycle ends fall inside frames.
    float elapsed = 0.0f;
    // Full frames run while another one would still end before c.at, and the last Step covers the
    // rest. For 1.25 s that is 17 frames up to 1.19 s and one of 0.06 s, with the cycle end at 1.0
    // s inside the 15th frame.
    while (elapsed + 0.07f < c.at) {
        Step(0.07f);
        elapsed += 0.07f;
    }
    Step(c.at - elapsed);
    EXPECT_NEAR(x.v, c.expected, 1e-3f);
}

// At 7.25 s seven cycles and a quarter have passed. Restart is at 2.5; Yoyo is in its eighth
// cycle, which runs backward, so 10 - 2.5 = 7.5; Incremental has added seven changes, 70 + 2.5 =
// 72.5. Rows whose time lies past the last cycle check the resting value.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    ::testing::Values(LoopCase{"RestartMidSecondCycle", LoopType::Restart, 3, 1.25f, 2.5f},
                      LoopCase{"RestartEndsAtEnd", LoopType::Restart, 3, 5.0f, 10.0f},
                      LoopCase{"YoyoGoesBack", LoopType::Yoyo, 2, 1.25f, 7.5f},
                      LoopCase{"YoyoEvenLoopsEndAtStart", LoopType::Yoyo, 2, 3.0f, 0.0f},
                      LoopCase{"YoyoOddLoopsEndAtEnd", LoopType::Yoyo, 3, 9.0f, 10.0f},
                      LoopCase{"IncrementalAddsTheChange", LoopType::Incremental, 3, 1.5f, 15.0f},
                      LoopCase{"IncrementalEndsAtThreeChanges", LoopType::Incremental, 3, 4.0f, 30.0f},
                      LoopCase{"EndlessRestart", LoopType::Restart, -1, 7.25f, 2.5f},
                      LoopCase{"EndlessYoyo", LoopType::Yoyo, -1, 7.25f, 7.5f},
                      LoopCase{"EndlessIncremental", LoopType::Incremental, -1, 7.25f, 72.5f}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// Easing the way back as a new tween from 10 to 0 would give 10 - 4.375 = 5.625, so the expected
// value tells the two readings apart.
TEST_F(TweenBasics, YoyoBackwardPlaysTheEaseInReverse) {
    Value x;
    Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    Step(1.25f);
    // Back through OutQuad at progress 0.75: 10 * (1 - 0.25^2).
    EXPECT_NEAR(x.v, 9.375f, 1e-4f);
}

TEST_F(TweenBasics, YoyoWithAStartDelayWaitsOnlyOnce) {
    Value x;
    int steps = 0;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(1.0f)
                  .SetLoops(4, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; });
    Step(0.5f, 3);  // 1.5 s: half way out
    EXPECT_FLOAT_EQ(x.v, 5.0f);
    Step(0.75f);  // 2.25 s: a quarter of the way back, no second wait at the turn
    EXPECT_FLOAT_EQ(x.v, 7.5f);
    EXPECT_EQ(steps, 1);
    Step(0.75f);  // 3.0 s: back at the start, the third cycle begins at once
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 5.0f);
    // This frame holds the second half of the third cycle and the whole fourth, so two step calls
    // come from one Update. An even number of Yoyo cycles ends at the start value.
    Step(1.5f);  // 5.0 s: four cycles done
    EXPECT_EQ(x.v, 0.0f);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(t);
}

TEST_F(TweenBasics, RelativeEndIsAddedToTheStart) {
    Value x;
    x.v = 5.0f;
    Tweens::To(x.Get(), x.Set(), 3.0f, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_EQ(x.v, 8.0f);
}

TEST_F(TweenBasics, FromToIgnoresTheCurrentValue) {
    Value x;
    x.v = 42.0f;
    Tweens::FromTo(x.Get(), x.Set(), 1.0f, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.v, 0.75f);
}

// The 10 s frame covers all three cycles. The steps of the cycles passed over come first, then one
// update for the whole frame, and only then the last step, complete and kill.
TEST_F(TweenBasics, OneLongFrameLandsOnTheEndAndFiresEveryStep) {
    Value x;
    std::vector<std::string> calls;
    Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f)
        .SetEase(Ease::InQuad)
        .SetLoops(3, LoopType::Restart)
        .OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&] { calls.push_back("update"); })
        .OnStepComplete([&] { calls.push_back("step"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    Step(10.0f);
    EXPECT_EQ(x.v, 10.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "step", "step", "update", "step", "complete", "kill"}));
}

TEST_F(TweenBasics, ZeroDurationCompletesOnTheFirstFrame) {
    Value x;
    bool done = false;
    Tween t = Tweens::To(x.Get(), x.Set(), 4.0f, 0.0f).OnComplete([&] { done = true; });
    EXPECT_TRUE(t);
    Step(0.016f);
    EXPECT_EQ(x.v, 4.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t);
}

struct StopCase {
    const char* name;
    int how;  // 0 Kill(), 1 Kill(true), 2 Complete()
    float expected;
    std::vector<std::string> calls;
};

class TweenStop : public TweenFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TweenStop, KillLeavesTheValueCompleteJumpsToTheEnd) {
    const StopCase& c = GetParam();
    Value x;
    std::vector<std::string> calls;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    Step(0.3f);
    // From here on the list holds only what the stop causes. It is compared before the next Step,
    // so the callbacks and the final value have to come from inside Kill or Complete, not from a
    // later frame.
    calls.clear();
    if (c.how == 0) t.Kill();
    if (c.how == 1) t.Kill(true);
    if (c.how == 2) t.Complete();
    EXPECT_NEAR(x.v, c.expected, 1e-5f);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(t);
    Step(0.3f);
    EXPECT_NEAR(x.v, c.expected, 1e-5f);
    t.Kill();  // a second kill on a dead handle does nothing
    EXPECT_EQ(calls, c.calls);
}

// After 0.3 s the value is 3. Kill leaves it there and skips OnComplete; Kill(true) and Complete
// jump to 10 and call OnComplete before OnKill.
INSTANTIATE_TEST_SUITE_P(Table, TweenStop,
                         ::testing::Values(StopCase{"Kill", 0, 3.0f, {"kill"}},
                                           StopCase{"KillWithComplete", 1, 10.0f, {"complete", "kill"}},
                                           StopCase{"Complete", 2, 10.0f, {"complete", "kill"}}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(TweenBasics, EmptyHandleIsFalseAndItsControlsDoNothing) {
    Tween t;
    EXPECT_FALSE(t);
    t.Kill();
    t.Complete();
    t.Pause();
    EXPECT_EQ(t.Duration(), 0.0f);
    EXPECT_TRUE(errors.empty());
    t.SetEase(Ease::InQuad);  // a setting on nothing is a mistake worth a message
    EXPECT_TRUE(LoggedError("SetEase"));
}

TEST_F(TweenBasics, CompleteOnAnEndlessTweenStopsAtTheEndOfTheCurrentCycle) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    Step(1.5f);
    // An endless tween has no last cycle to jump to. At 1.5 s it is in its second, which runs from
    // 10 to 20, so it stops at 20.
    t.Complete();
    EXPECT_EQ(x.v, 20.0f);
    EXPECT_FALSE(t);
}

TEST_F(TweenBasics, PausedTweenHoldsAndPlayResumes) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.2f);
    t.Pause();
    EXPECT_TRUE(t);
    EXPECT_FALSE(t.IsPlaying());
    // Paused time is not made up later: 0.2 s + 0.3 s of play gives 5, where counting the pause
    // would have finished the tween.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x.v, 2.0f);
    t.Play();
    Step(0.3f);
    EXPECT_FLOAT_EQ(x.v, 5.0f);
}

TEST_F(TweenBasics, WithoutAutoKillAFinishedTweenCanBeRewoundAndRestarted) {
    Value x;
    int completes = 0;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .SetAutoKill(false)
                  .OnComplete([&] { ++completes; });
    Step(2.0f);
    EXPECT_TRUE(t);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    t.Rewind();
    EXPECT_EQ(x.v, 0.0f);
    Step(1.0f);
    EXPECT_EQ(x.v, 0.0f);  // rewound tweens wait paused
    t.Restart();
    Step(0.75f);  // the delay again, then a quarter
    EXPECT_FLOAT_EQ(x.v, 2.5f);
    Step(1.0f);
    EXPECT_EQ(completes, 2);
    t.Kill();
    EXPECT_FALSE(t);
}

TEST_F(TweenBasics, BadSettingsAreReportedAndFallBack) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, -1.0f);
    EXPECT_TRUE(LoggedError("duration"));
    t.SetDelay(-2.0f);
    EXPECT_TRUE(LoggedError("delay"));
    EXPECT_EQ(t.Delay(), 0.0f);
    Step(0.016f);
    EXPECT_EQ(x.v, 10.0f);  // played as a zero-length tween
    // LoggedError searches all captured messages, so the old ones are dropped before the next
    // case.
    errors.clear();

    Value y;
    // Endless cycles of zero length would never use up a frame's time, so the tween reports an
    // error, writes the end value and dies.
    Tween endless = Tweens::To(y.Get(), y.Set(), 1.0f, 0.0f).SetLoops(-1);
    Step(0.016f);
    EXPECT_TRUE(LoggedError("endless"));
    EXPECT_FALSE(endless);
    EXPECT_EQ(y.v, 1.0f);
}

TEST_F(TweenBasics, SettingsAfterTheStartAreRefused) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Both calls are refused with an error. The tween then ends at 1.0 s as first set up; three
    // loops would have kept it alive.
    t.SetLoops(3).SetDelay(1.0f);
    EXPECT_TRUE(LoggedError("SetLoops"));
    EXPECT_TRUE(LoggedError("SetDelay"));
    Step(0.5f);
    EXPECT_FALSE(t);
}

TEST_F(TweenBasics, DurationElapsedAndLoopsReport) {
    Value x;
    Tween t = Tweens::To(x.Get(), x.Set(), 1.0f, 0.5f).SetLoops(4);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    EXPECT_FLOAT_EQ(t.Duration(false), 0.5f);
    // Two cycles of 0.5 s are done after 1.0 s, and 0.2 s of the third have passed. The bool
    // argument chooses between all loops and a single cycle.
    Step(1.2f);
    EXPECT_NEAR(t.Elapsed(), 1.2f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(false), 0.2f, 1e-5f);
    EXPECT_EQ(t.CompletedLoops(), 2);
    EXPECT_EQ(t.Loops(), 4);
}

}  // namespace
}  // namespace engine::test
