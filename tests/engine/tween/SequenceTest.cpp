#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Easing.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine::test {
namespace {

using SequenceTest = TweenFixture;

Tween Linear(Value& x, float end, float duration) {
    return Tweens::To(x.Get(), x.Set(), end, duration).SetEase(Ease::Linear);
}

TEST_F(SequenceTest, AppendPlaysOneAfterTheOther) {
    Value a, b;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // the children belong to the sequence
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_EQ(b.writes, 0);
    Step(0.75f);  // 1.25 s: a is done, b is half way
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    Step(0.25f);
    EXPECT_EQ(b.v, 2.0f);
    EXPECT_FALSE(s);
}

TEST_F(SequenceTest, JoinStartsWithTheLastAddedAndInsertPlacesAtATime) {
    Value a, b, c;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f)).Join(Linear(b, 1.0f, 2.0f)).Insert(3.0f, Linear(c, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_FLOAT_EQ(b.v, 0.25f);
    Step(2.0f);  // 2.5 s
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_EQ(c.writes, 0);
    Step(1.0f);  // 3.5 s
    EXPECT_FLOAT_EQ(c.v, 0.5f);
}

TEST_F(SequenceTest, IntervalsAndChildDelaysBecomeTimelinePlaces) {
    Value a, b;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.5f).Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f).SetDelay(0.25f));
    EXPECT_FLOAT_EQ(s.Duration(), 2.75f);
    Step(0.25f);
    EXPECT_EQ(a.writes, 0);
    Step(0.5f);  // 0.75 s
    EXPECT_FLOAT_EQ(a.v, 0.25f);
    Step(0.95f);  // 1.7 s: b waits its 0.25 s
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.writes, 0);
    Step(0.55f);  // 2.25 s
    EXPECT_FLOAT_EQ(b.v, 0.5f);
}

TEST_F(SequenceTest, PrependPushesEverythingBack) {
    Value a, b;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f)).Prepend(Linear(b, 1.0f, 0.5f)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    EXPECT_EQ(a.writes, 0);
    Step(0.75f);  // 1.5 s
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);
}

TEST_F(SequenceTest, LeftoverTimeLeavesEveryChildAtItsExactEnd) {
    // Frames that never land on a boundary, and a second step that reads its start from the
    // first one's end (the text-bounce shape: up with out-back, then down with out-quad).
    Value scale;
    scale.v = 1.0f;
    Value other;
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To(scale.Get(), scale.Set(), 1.6f, 0.1f).SetEase(Ease::OutBack))
        .Append(Tweens::To(scale.Get(), scale.Set(), 1.0f, 0.05f).SetEase(Ease::OutQuad))
        .Join(Tweens::To(other.Get(), other.Set(), 0.3f, 0.033f).SetEase(Ease::InOutSine));
    std::vector<float> seen;
    s.OnUpdate([&] { seen.push_back(scale.v); });
    for (int i = 0; i < 20 && s; ++i) Step(0.0167f);
    EXPECT_FALSE(s);
    EXPECT_EQ(scale.v, 1.0f);
    EXPECT_EQ(other.v, 0.3f);
    // On the way it overshot the peak and never jumped back to the first start.
    float peak = 0.0f;
    for (float v : seen) peak = std::max(peak, v);
    EXPECT_GT(peak, 1.6f);
}

TEST_F(SequenceTest, OneHugeFrameFinishesEveryChildInOrder) {
    Value x;
    std::vector<std::string> calls;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(x, 10.0f, 1.0f).OnComplete([&] { calls.push_back("first"); }))
        .AppendCallback([&] { calls.push_back("between " + std::to_string(static_cast<int>(x.v))); })
        .Append(Linear(x, 4.0f, 1.0f).OnStart([&] { calls.push_back("second starts at " + std::to_string(static_cast<int>(x.v))); }))
        .OnComplete([&] { calls.push_back("done"); });
    Step(100.0f);
    EXPECT_EQ(x.v, 4.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "between 10", "second starts at 10", "done"}));
}

TEST_F(SequenceTest, CallbacksFireOnceWhenPassedIncludingAtZeroAndAtTheEnd) {
    Value x;
    int atZero = 0, atHalf = 0, atEnd = 0;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(x, 1.0f, 1.0f))
        .InsertCallback(0.0f, [&] { ++atZero; })
        .InsertCallback(0.5f, [&] { ++atHalf; })
        .InsertCallback(1.0f, [&] { ++atEnd; });
    Step(0.25f);
    EXPECT_EQ(atZero, 1);
    EXPECT_EQ(atHalf, 0);
    Step(0.25f);  // exactly 0.5
    EXPECT_EQ(atHalf, 1);
    Step(0.25f, 3);
    EXPECT_EQ(atZero, 1);
    EXPECT_EQ(atHalf, 1);
    EXPECT_EQ(atEnd, 1);
    EXPECT_FALSE(s);
}

TEST_F(SequenceTest, SequenceCallbacksStartUpdateCompleteKill) {
    Value x;
    std::vector<std::string> calls;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(x, 1.0f, 0.1f))
        .OnStart([&] { calls.push_back("start"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    Step(0.05f);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    Step(0.05f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
}

// A moving part: wait, then glide to the target; looped as restart it jumps back to the start at
// the end of every move and waits again.
TEST_F(SequenceTest, RestartLoopJumpsBackAndWaitsEveryCycle) {
    Value pos;
    pos.v = 2.0f;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.5f).Append(Linear(pos, 12.0f, 1.0f)).SetLoops(-1, LoopType::Restart);
    Step(1.0f);
    EXPECT_FLOAT_EQ(pos.v, 7.0f);
    Step(0.55f);  // 1.55 s: the second cycle's wait, back at the start
    EXPECT_EQ(pos.v, 2.0f);
    Step(0.45f);  // 2.0 s: still waiting
    EXPECT_EQ(pos.v, 2.0f);
    Step(0.5f);  // 2.5 s: half way again
    EXPECT_FLOAT_EQ(pos.v, 7.0f);
}

// Jumping back to the start is not "playing backward": callbacks and child completions fire once
// per cycle, and of two steps on one value the first step's start is where the cycle begins.
TEST_F(SequenceTest, RestartLoopRewindsSilentlyToTheFirstStepsStart) {
    Value scale;
    scale.v = 1.0f;
    int midCalls = 0, upCompletes = 0;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.5f)
        .Append(Linear(scale, 2.0f, 1.0f).OnComplete([&] { ++upCompletes; }))
        .Append(Linear(scale, 1.5f, 1.0f))
        .InsertCallback(2.0f, [&] { ++midCalls; })
        .SetLoops(3, LoopType::Restart);
    Step(0.1f, 26);  // 2.6 s: waiting at the start of the second cycle
    EXPECT_EQ(scale.v, 1.0f);
    EXPECT_EQ(midCalls, 1);
    Step(0.1f, 50);
    EXPECT_EQ(midCalls, 3);
    EXPECT_EQ(upCompletes, 3);
    EXPECT_EQ(scale.v, 1.5f);
    EXPECT_FALSE(s);
}

// Looped as yoyo the wait plays backward too: rest twice as long at the start, turn at once at
// the target.
TEST_F(SequenceTest, YoyoLoopPlaysTheWaitBackward) {
    Value pos;
    int steps = 0;
    Sequence s = Tweens::Sequence();
    s.AppendInterval(0.5f)
        .Append(Tweens::To(pos.Get(), pos.Set(), 10.0f, 1.0f).SetEase(Ease::InSine))
        .SetLoops(-1, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    Step(1.5f);
    EXPECT_EQ(pos.v, 10.0f);
    EXPECT_EQ(steps, 1);
    Step(0.5f);  // 2.0 s: half way back through the same in-sine curve
    EXPECT_NEAR(pos.v, 10.0f * Easing::Evaluate(Ease::InSine, 0.5f), 1e-4f);
    Step(0.5f);  // 2.5 s: back at the start, resting
    EXPECT_EQ(pos.v, 0.0f);
    Step(0.9f);  // 3.4 s: still resting (0.5 back + 0.5 forward)
    EXPECT_EQ(pos.v, 0.0f);
    EXPECT_EQ(steps, 2);
    Step(0.6f);  // 4.0 s: moving out again
    EXPECT_NEAR(pos.v, 10.0f * Easing::Evaluate(Ease::InSine, 0.5f), 1e-4f);
}

// A spinning part: a relative turn, looped incrementally, keeps adding the turn.
TEST_F(SequenceTest, IncrementalLoopKeepsAddingTheChange) {
    Quaternion q = Quaternion::Euler(0, 0, 30);
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::ToEuler([&] { return q; }, [&](const Quaternion& v) { q = v; }, Vector3{0, 0, 90}, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetRelative())
        .SetLoops(-1, LoopType::Incremental);
    Step(0.1f, 25);  // 2.5 turns of 90 degrees
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 0, 30 + 225)), 0.0f, 0.1f);
    Step(0.1f, 600);  // a minute later it still spins smoothly
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 0, 30 + 62.5f * 90)), 0.0f, 0.2f);

    Value x;
    Sequence f = Tweens::Sequence();
    f.Append(Linear(x, 2.0f, 1.0f)).SetLoops(3, LoopType::Incremental);
    Step(0.5f, 3);
    EXPECT_FLOAT_EQ(x.v, 3.0f);
    Step(10.0f);
    EXPECT_EQ(x.v, 6.0f);
}

TEST_F(SequenceTest, NestedSequencesAndLoopingChildrenPlayInPlace) {
    Value a, b;
    Sequence inner = Tweens::Sequence();
    inner.Append(Linear(a, 1.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    Sequence outer = Tweens::Sequence();
    outer.Append(inner).Append(Linear(b, 1.0f, 1.0f).SetLoops(2, LoopType::Restart));
    EXPECT_FLOAT_EQ(outer.Duration(), 4.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Step(1.5f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);  // inner on its way back
    Step(1.0f);                  // 2.5 s
    EXPECT_EQ(a.v, 0.0f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    Step(1.0f);  // 3.5 s: b's second loop
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    Step(1.0f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_FALSE(outer);
    EXPECT_FALSE(inner);
}

TEST_F(SequenceTest, YoyoSequenceRunsItsChildrenBackward) {
    Value a, b;
    Sequence s = Tweens::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    Step(2.5f);  // back half way through b
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    Step(1.0f);  // 3.5 s: b at its start, a half way back
    EXPECT_EQ(b.v, 0.0f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    Step(0.5f);
    EXPECT_EQ(a.v, 0.0f);
    EXPECT_FALSE(s);
}

TEST_F(SequenceTest, KillAndCompleteReachTheChildren) {
    Value a, b;
    int childKills = 0;
    int atTwo = 0;
    Tween first = Linear(a, 1.0f, 1.0f).OnKill([&] { ++childKills; });
    Sequence s = Tweens::Sequence();
    s.Append(first).Append(Linear(b, 1.0f, 2.0f)).InsertCallback(2.0f, [&] { ++atTwo; });
    Step(0.5f);
    EXPECT_TRUE(first);
    first.Kill();  // the sequence owns it
    EXPECT_TRUE(LoggedError("controlled by its sequence"));
    EXPECT_TRUE(first);
    s.Complete();
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.v, 1.0f);
    EXPECT_EQ(atTwo, 1);
    EXPECT_FALSE(s);
    EXPECT_FALSE(first);
    EXPECT_EQ(childKills, 1);

    Value c;
    Sequence k = Tweens::Sequence();
    Tween child = Linear(c, 1.0f, 1.0f);
    k.Append(child);
    Step(0.5f);
    k.Kill();
    EXPECT_FALSE(child);
    EXPECT_FLOAT_EQ(c.v, 0.5f);
}

TEST_F(SequenceTest, BuildingMistakesAreRefusedWithAReason) {
    Value a;
    Sequence s = Tweens::Sequence();
    Tween t = Linear(a, 1.0f, 1.0f);
    s.Append(t);
    s.Append(t);
    EXPECT_TRUE(LoggedError("already sits in a sequence"));
    s.Append(s);
    EXPECT_TRUE(LoggedError("cannot contain itself"));
    s.Append(Tween());
    EXPECT_TRUE(LoggedError("empty"));
    s.AppendInterval(-1.0f);
    EXPECT_TRUE(LoggedError("interval"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    Value b;
    Tween running = Linear(b, 1.0f, 1.0f);
    Step(0.1f);
    s.Append(running);  // s has started too by now
    EXPECT_TRUE(LoggedError("started playing"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    Sequence fresh = Tweens::Sequence();
    fresh.Append(running);
    EXPECT_TRUE(LoggedError("already started playing"));
    errors.clear();
    fresh.Append(Linear(b, 1.0f, 1.0f).SetLoops(-1));
    EXPECT_TRUE(LoggedError("endless"));
    EXPECT_FLOAT_EQ(fresh.Duration(), 1.0f);
}

TEST_F(SequenceTest, DelayedCallRunsOnceInGameTime) {
    int calls = 0, realCalls = 0;
    Tween d = Tweens::DelayedCall(0.5f, [&] { ++calls; });
    Tweens::DelayedCall(0.5f, [&] { ++realCalls; }, true);
    Tweens::Update(0.0f, 0.3f);
    Tweens::Update(0.0f, 0.3f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(realCalls, 1);
    Step(0.3f, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d);
    Step(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, EmptySequenceAndCallbackOnlySequenceFinish) {
    int calls = 0;
    Sequence s = Tweens::Sequence();
    s.AppendCallback([&] { ++calls; }).SetLoops(3);
    Step(0.016f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(s);
    Sequence e = Tweens::Sequence();
    Step(0.016f);
    EXPECT_FALSE(e);
}

}  // namespace
}  // namespace engine::test
