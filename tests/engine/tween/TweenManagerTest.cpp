/*
 * Tests the rules the manager keeps while many tweens run: which clock drives a tween, what
 * happens when its target dies, and what a callback may do to tweens during an update. Tweens live
 * in one shared registry behind the static Tweens calls, and the handles held by the tests turn
 * false once their tween is gone. A dead target is noticed at the next update or control call, and
 * from then on neither setters nor callbacks of that tween run. Changes made from inside a
 * callback are deferred or refused when they would disturb the running step.
 */
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine::test {
namespace {

using TweenManagerTest = TweenFixture;

// A scene object stand-in: deleting it marks its life token dead, as destroying an object does.
class Prop : public Object {
public:
    float alpha = 1.0f;
    // Raised by the setters the tests pass in, so it shows whether a setter reached the object.
    int writes = 0;
};

// Update takes the game delta first and the real delta second. The game tween collects 0.25 + 0 +
// 0 + 0.5 = 0.75; the real-time one collects 3 * 0.25 + 0.4 = 1.15 and stops at its end value.
TEST_F(TweenManagerTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    Value game, real;
    Tweens::To(game.Get(), game.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To(real.Get(), real.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::Update(0.25f, 0.25f);
    Tweens::Update(0.0f, 0.25f);  // paused: no game time passes
    Tweens::Update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(game.v, 0.25f);
    EXPECT_FLOAT_EQ(real.v, 0.75f);
    Tweens::Update(0.5f, 0.4f);  // a faster game clock (time scale 1.25)
    EXPECT_FLOAT_EQ(game.v, 0.75f);
    EXPECT_EQ(real.v, 1.0f);
}

TEST_F(TweenManagerTest, TweenOfADestroyedTargetIsKilledWithoutTouchingIt) {
    auto* prop = new Prop();
    bool completed = false, killed = false;
    Tween t = Tweens::To([prop] { return prop->alpha; },
                         [prop](float v) {
                             prop->alpha = v;
                             ++prop->writes;
                         },
                         0.0f, 1.0f)
                  .SetLink(*prop)
                  .OnComplete([&] { completed = true; })
                  .OnKill([&] { killed = true; });
    Step(0.25f);
    EXPECT_EQ(prop->writes, 1);
    delete prop;  // any setter or callback call from now on would touch freed memory
    // Deleting the target does not end the tween by itself; the handle stays true until the next
    // step finds the target dead.
    EXPECT_TRUE(t);
    Step(0.25f);
    EXPECT_FALSE(t);
    EXPECT_FALSE(completed);
    // Even the kill callback stays silent, because its captures may point into the object that
    // died.
    EXPECT_FALSE(killed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    t.Complete();  // a late control call on the dead tween is harmless
}

TEST_F(TweenManagerTest, ControlCallsAfterTheTargetDiedDoNotCallTheSetter) {
    auto prop = std::make_unique<Prop>();
    Prop* raw = prop.get();
    // Counted in a local, since the prop's own counter is gone by the time it is checked.
    int writes = 0;
    Tween t = Tweens::To([raw] { return raw->alpha; }, [raw, &writes](float v) { raw->alpha = v; ++writes; }, 0.0f, 1.0f)
                  .SetTarget(*prop);
    Step(0.1f);
    prop.reset();
    t.Kill(true);  // completing would write the end value into the dead object
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(t);
}

// A link on a child mutes that child alone, and the sequence keeps its full length. A link on the
// sequence itself, in the second half, ends the whole of it.
TEST_F(TweenManagerTest, DeadTargetInsideASequenceIsMutedAndTheRestPlaysOn) {
    auto* prop = new Prop();
    Value other;
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To([prop] { return prop->alpha; }, [prop](float v) { prop->alpha = v; ++prop->writes; }, 0.0f, 1.0f)
                 .SetLink(*prop))
        .Join(Tweens::To(other.Get(), other.Set(), 1.0f, 1.0f).SetEase(Ease::Linear));
    Step(0.5f);
    delete prop;
    Step(0.25f);
    EXPECT_FLOAT_EQ(other.v, 0.75f);
    Step(0.25f);
    EXPECT_EQ(other.v, 1.0f);
    EXPECT_FALSE(s);

    auto* owner = new Prop();
    Value v;
    Sequence linked = Tweens::Sequence();
    linked.Append(Tweens::To(v.Get(), v.Set(), 1.0f, 1.0f)).SetLink(*owner);
    Step(0.1f);
    delete owner;
    const int writes = v.writes;
    // v is still alive, but its tween belongs to the sequence whose owner died, so it gets no
    // further write.
    Step(0.1f);
    EXPECT_FALSE(linked);
    EXPECT_EQ(v.writes, writes);
}

TEST_F(TweenManagerTest, KillingATweenWhoseLinkedOwnerIsGoneRunsNoKillCallback) {
    // Teardown: a component kills its tweens after the objects they were linked to died.
    auto* owner = new Prop();
    Value a, b, c;
    int kills = 0;
    Tween plain = Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f).SetLink(*owner).OnKill([&] { ++kills; });
    Sequence seq = Tweens::Sequence();
    // This child has no link of its own. Its callback must stay silent because the sequence around
    // it has lost its owner.
    seq.Append(Tweens::To(b.Get(), b.Set(), 1.0f, 1.0f).OnKill([&] { ++kills; })).SetLink(*owner).OnKill([&] {
        ++kills;
    });
    Sequence holder = Tweens::Sequence();  // alive itself, with a nested tween linked to the owner
    Value d;
    holder.Append(Tweens::To(c.Get(), c.Set(), 1.0f, 1.0f).SetLink(*owner).OnKill([&] { ++kills; }))
        .Join(Tweens::To(d.Get(), d.Set(), 1.0f, 1.0f).OnKill([&] { ++kills; }));
    Step(0.1f);
    delete owner;
    plain.Kill();
    seq.Kill();
    holder.Kill();
    EXPECT_EQ(kills, 1);  // only the nested tween whose owner lives
    EXPECT_FALSE(plain);
    EXPECT_FALSE(seq);
    EXPECT_FALSE(holder);

    auto* other = new Prop();
    int teardownKills = 0;
    Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f).SetLink(*other).OnKill([&] { ++teardownKills; });
    delete other;
    // No update ran since the delete, so the orphaned tween is still registered and counts as
    // killed, though its callback is skipped.
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(teardownKills, 0);
}

TEST_F(TweenManagerTest, KillByTargetKillsOnlyThatTargetsTweens) {
    Prop a, b;
    Value x, y, z;
    Tweens::To(x.Get(), x.Set(), 1.0f, 1.0f).SetTarget(a);
    Tweens::To(y.Get(), y.Set(), 1.0f, 1.0f).SetTarget(a);
    Tween keep = Tweens::To(z.Get(), z.Set(), 1.0f, 1.0f).SetTarget(b);
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_TRUE(keep);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // Killed tweens stop matching at once, without waiting for an update to clear them out.
    EXPECT_EQ(Tweens::Kill(a), 0);
}

TEST_F(TweenManagerTest, ACallbackThatKillsALaterTweenStopsItThatFrame) {
    Value a, b;
    Tween victim;
    Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f).OnUpdate([&] {
        // victim is captured by reference because it is assigned after this lambda is made.
        // Testing it first avoids a second Kill on a later frame, when a is still above 0.3.
        if (a.v > 0.3f && victim) victim.Kill();
    });
    victim = Tweens::To(b.Get(), b.Set(), 1.0f, 1.0f);
    Step(0.1f);
    const int writesBefore = b.writes;
    Step(0.4f);  // a passes 0.3 and kills b before b's turn in this frame
    EXPECT_FALSE(victim);
    EXPECT_EQ(b.writes, writesBefore);
    Step(0.1f);
    EXPECT_EQ(b.writes, writesBefore);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// The new tween gets no time from the frame that created it: b is unwritten after the first step,
// and 0.25 s later it stands at exactly a quarter.
TEST_F(TweenManagerTest, ATweenAddedFromACallbackStartsOnTheNextUpdate) {
    Value a, b;
    Tween added;
    Tweens::To(a.Get(), a.Set(), 1.0f, 0.5f).OnComplete([&] {
        added = Tweens::To(b.Get(), b.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    Step(0.5f);
    EXPECT_TRUE(added);
    EXPECT_EQ(b.writes, 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(b.v, 0.25f);
}

TEST_F(TweenManagerTest, ATweenThatKillsItselfInItsUpdateGoesQuietly) {
    Value a;
    int completes = 0;
    Tween self;
    self = Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f)
               .OnUpdate([&] { self.Kill(); })
               .OnComplete([&] { ++completes; });
    // Stored tweens include killed ones not yet dropped, which the active count leaves out.
    // Comparing with an earlier reading avoids assuming an empty store.
    const size_t stored = Tweens::Manager().StoredCount();
    Step(0.1f);
    EXPECT_FALSE(self);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tweens::Manager().StoredCount(), stored - 1);  // dropped at the end of the frame
}

TEST_F(TweenManagerTest, CompleteFromInsideAnOwnCallbackIsDeferredToTheEndOfTheStep) {
    Value a;
    std::vector<std::string> calls;
    Tween t;
    t = Tweens::To(a.Get(), a.Set(), 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                calls.push_back("update " + std::to_string(static_cast<int>(a.v)));
                // On the second frame a is 2, so Complete is requested and carried out after this
                // callback returns. That writes 10 and calls the update once more, where the
                // request repeats, yet the completion is reported a single time.
                if (a.v > 1.0f) t.Complete();
            })
            .OnComplete([&] { calls.push_back("complete"); });
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(a.v, 10.0f);
    EXPECT_FALSE(t);
    EXPECT_EQ(calls, (std::vector<std::string>{"update 1", "update 2", "update 10", "complete"}));
}

TEST_F(TweenManagerTest, ReplacingARunningTweenKillsItFirst) {
    Value x;
    Tween move;
    auto startMove = [&](float target) {
        // Without the Kill both tweens would write x in the same frame. The test on the handle
        // skips the first call, when there is nothing to replace.
        if (move) move.Kill();
        move = Tweens::To(x.Get(), x.Set(), target, 1.0f).SetEase(Ease::Linear);
    };
    startMove(10.0f);
    Step(0.5f);
    startMove(0.0f);  // from wherever the first one left it
    Step(0.5f);
    // The first move reaches 5 of 10 in half its time; the second goes from 5 to 0 and is at 2.5
    // half way.
    EXPECT_FLOAT_EQ(x.v, 2.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenManagerTest, KillAllCountsAndCanComplete) {
    Value a, b;
    Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f);
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To(b.Get(), b.Set(), 2.0f, 1.0f));
    Step(0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    // The sequence counts as one and its child is not counted apart, but completing it still
    // brings b to its end value.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(a.v, 1.0f);
    EXPECT_EQ(b.v, 2.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

TEST_F(TweenManagerTest, UpdateFromInsideACallbackIsRefused) {
    Value a;
    // If the nested call went through, it would add a full second and run this callback again from
    // within itself.
    Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([] { Tweens::Update(1.0f, 1.0f); });
    Step(0.25f);
    EXPECT_TRUE(LoggedError("inside a tween callback"));
    // Just the outer 0.25 s counted.
    EXPECT_FLOAT_EQ(a.v, 0.25f);
}

TEST_F(TweenManagerTest, ChangingACallbackFromInsideItIsRefused) {
    Value a;
    int calls = 0;
    Tween t;
    t = Tweens::To(a.Get(), a.Set(), 1.0f, 1.0f).OnUpdate([&] {
        ++calls;
        // Replacing the callback here would destroy the function object while its body is still
        // executing, so the call is refused with an error.
        t.OnUpdate([] {});
    });
    Step(0.1f);
    Step(0.1f);
    EXPECT_TRUE(LoggedError("OnUpdate"));
    EXPECT_EQ(calls, 2);  // the running callback stayed in place
}

}  // namespace
}  // namespace engine::test
