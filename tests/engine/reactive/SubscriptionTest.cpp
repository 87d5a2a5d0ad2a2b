/*
 * Checks who keeps a subscription alive and what ends it. A Subscription ends with its variable, a
 * SubscriptionHandle can end it without owning it, AddTo hands it to a scene object or a
 * CompositeSubscription, and completion ends it from the stream's side. For scene objects two
 * steps are tested apart: delivery stops as soon as the owner is dead, while the entry itself is
 * removed later by Reactive::Sweep, which the frame pump also triggers. Call counters show whether
 * a callback ran, and observer counts show whether the source was released.
 */
#include <memory>
#include <vector>

#include "ReactiveTestSupport.h"
#include "engine/reactive/CompositeSubscription.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Observables.h"
#include "engine/reactive/Subject.h"

using engine::CompositeSubscription;
using engine::ObservableValue;
using engine::Observables;
using engine::Reactive;
using engine::ReactiveScheduler;
using engine::Subject;
using engine::Subscription;
using engine::SubscriptionHandle;
using reactive_test::Owner;
using reactive_test::ReactiveTest;

namespace {

class SubscriptionTest : public ReactiveTest {};

TEST_F(SubscriptionTest, DestroyingTheSubscriptionEndsIt) {
    Subject<int> subject;
    std::vector<int> seen;
    {
        // Lives in its own block, so the destructor alone has to end it before the second push.
        Subscription sub = subject.Subscribe([&](const int& v) { seen.push_back(v); });
        subject.OnNext(1);
        EXPECT_FALSE(sub.IsDisposed());
    }
    subject.OnNext(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(subject.HasObservers());
}

TEST_F(SubscriptionTest, MoveTransfersAndMoveAssignmentEndsThePreviousOne) {
    Subject<int> subject;
    int a = 0, b = 0;
    Subscription first = subject.Subscribe([&] { ++a; });
    // Moving keeps the subscription running without a gap; the source object becomes empty and
    // reports itself as disposed.
    Subscription moved = std::move(first);
    EXPECT_TRUE(first.IsDisposed());  // empty now
    subject.OnNext(0);
    EXPECT_EQ(a, 1);

    // Overwriting an active Subscription must end what it held, or that callback would keep
    // running with nothing left to stop it. The count of 1 below shows that the old entry is gone.
    moved = subject.Subscribe([&] { ++b; });  // ends the "a" subscription
    subject.OnNext(0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST_F(SubscriptionTest, DisposeIsIdempotentAndCompletionCountsAsDisposed) {
    Subject<int> subject;
    int completed = 0;
    Subscription sub = subject.AsObservable().First().Subscribe([](const int&) {}, [&] { ++completed; });
    EXPECT_FALSE(sub.IsDisposed());
    subject.OnNext(1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(sub.IsDisposed());
    EXPECT_FALSE(subject.HasObservers());  // completion released the upstream
    // Disposing after the stream has completed, even twice, must not report the completion a
    // second time.
    sub.Dispose();
    sub.Dispose();
    EXPECT_EQ(completed, 1);
}

TEST_F(SubscriptionTest, HandleEndsTheSubscriptionWithoutOwningIt) {
    Subject<int> subject;
    int calls = 0;
    Subscription sub = subject.Subscribe([&] { ++calls; });
    // Converts to true while the subscription is active. Both objects refer to the same state, so
    // disposing through the handle shows up in sub as well.
    SubscriptionHandle handle = sub.Handle();
    EXPECT_TRUE(handle);
    handle.Dispose();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(sub.IsDisposed());
    subject.OnNext(0);
    EXPECT_EQ(calls, 0);
}

// ---- ownership by a scene object ----

TEST_F(SubscriptionTest, OwnedSubscriptionEndsWhenTheOwnerIsDeleted) {
    ObservableValue<int> value(0);
    auto owner = std::make_unique<Owner>();
    std::vector<int> seen;
    // AddTo takes over the temporary Subscription and stores it in the registry counted by
    // OwnedCount. Without it the subscription would end with this statement. The returned handle
    // is enough to watch it or end it early.
    SubscriptionHandle handle = value.Subscribe([&](const int& v) { seen.push_back(v); }).AddTo(owner.get());
    value.SetValue(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_TRUE(handle);
    EXPECT_EQ(Reactive::OwnedCount(), 1u);

    // Nothing is swept here, so the two steps can be seen separately: the 2 is not delivered and
    // the handle is false, but the holder still counts one subscriber.
    owner.reset();
    value.SetValue(2);  // before any sweep: the dead owner is checked on delivery
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(value.SubscriberCount(), 1u);  // still registered until the sweep

    // Removes the registry entry and also releases the upstream, which is why both counts fall to
    // 0.
    Reactive::Sweep();
    EXPECT_EQ(Reactive::OwnedCount(), 0u);
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

TEST_F(SubscriptionTest, OwnerMarkedDeadStopsDeliveryWhileTheObjectStillExists) {
    Subject<int> subject;
    Owner owner;
    int calls = 0;
    subject.Subscribe([&] { ++calls; }).AddTo(owner);
    subject.OnNext(0);
    // The object stays in scope, so a check that only notices deleted owners would miss this case;
    // the dead mark has to count as well.
    owner.Kill();
    subject.OnNext(0);
    EXPECT_EQ(calls, 1);
    Reactive::Sweep();
    EXPECT_FALSE(subject.HasObservers());
}

TEST_F(SubscriptionTest, NoStageOfAnOwnedChainRunsAfterTheOwnerDied) {
    Subject<int> subject;
    auto owner = std::make_unique<Owner>();
    // One counter per stage. If only the last callback were guarded, calls would stay at 1 while
    // the other two rose to 2, and lambdas using the dead owner would run.
    int predicateCalls = 0, mapCalls = 0, calls = 0;
    subject.AsObservable()
        .Where([&](const int&) {
            ++predicateCalls;
            return true;
        })
        .Select([&](const int& v) {
            ++mapCalls;
            return v;
        })
        .Subscribe([&] { ++calls; })
        .AddTo(owner.get());
    subject.OnNext(1);
    owner.reset();
    subject.OnNext(2);  // a predicate capturing the dead owner must not run
    EXPECT_EQ(predicateCalls, 1);
    EXPECT_EQ(mapCalls, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SubscriptionTest, OwnerDestroyedInsideItsOwnCallbackGetsNoMoreCalls) {
    Subject<int> subject;
    auto owner = std::make_unique<Owner>();
    int first = 0, second = 0;
    subject.Subscribe([&] {
               ++first;
               // Destroys the owner while its own callback is running. The second subscription was
               // active when the round began, so the owner has to be checked again right before
               // each call.
               owner.reset();
           })
        .AddTo(owner.get());
    subject.Subscribe([&] { ++second; }).AddTo(owner.get());
    subject.OnNext(0);  // the second subscription is skipped within the same delivery
    subject.OnNext(0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SubscriptionTest, FramePumpSweepsDeadOwnersFrameStreams) {
    auto owner = std::make_unique<Owner>();
    int ticks = 0;
    Observables::EveryUpdate().Subscribe([&] { ++ticks; }).AddTo(owner.get());
    Frame(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ReactiveScheduler::FrameObserverCount(), 1u);
    owner.reset();
    // One frame both skips the dead owner's callback and removes it, with no explicit Sweep;
    // otherwise frame streams of dead objects would pile up in the scheduler.
    Frame(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ReactiveScheduler::FrameObserverCount(), 0u);
    EXPECT_EQ(Reactive::OwnedCount(), 0u);
}

TEST_F(SubscriptionTest, AddToADeadOwnerEndsAtOnce) {
    Subject<int> subject;
    Owner owner;
    owner.Kill();
    int calls = 0;
    // The subscription is already active when AddTo sees the dead owner, so it has to be ended
    // there and must not enter the registry.
    SubscriptionHandle handle = subject.Subscribe([&] { ++calls; }).AddTo(owner);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(subject.HasObservers());
    subject.OnNext(0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Reactive::OwnedCount(), 0u);
}

TEST_F(SubscriptionTest, AddToNullIsAnErrorAndEndsTheSubscription) {
    Subject<int> subject;
    int calls = 0;
    // A typed null pointer goes through the same pointer form of AddTo as owner.get() does. It is
    // reported as an error, and the subscription still ends and does not run on without an owner.
    const Owner* none = nullptr;
    SubscriptionHandle handle = subject.Subscribe([&] { ++calls; }).AddTo(none);
    EXPECT_FALSE(handle);
    subject.OnNext(0);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AddTo"), std::string::npos);
}

TEST_F(SubscriptionTest, HandleFromAddToEndsAnOwnedSubscriptionEarly) {
    Subject<int> subject;
    Owner owner;
    int calls = 0;
    SubscriptionHandle handle = subject.Subscribe([&] { ++calls; }).AddTo(owner);
    handle.Dispose();
    subject.OnNext(0);
    EXPECT_EQ(calls, 0);
    // The owner is alive here, so the sweep has to drop entries for ended subscriptions too, not
    // just those of dead owners. Otherwise a long-lived owner would collect them.
    Reactive::Sweep();
    EXPECT_EQ(Reactive::OwnedCount(), 0u);  // finished ones are forgotten too
}

// ---- composite ----

TEST_F(SubscriptionTest, CompositeEndsAllOnClearAndStaysUsable) {
    Subject<int> subject;
    int calls = 0;
    CompositeSubscription bag;
    // Two ways into the same bag: AddTo on the subscription and Add on the bag.
    subject.Subscribe([&] { ++calls; }).AddTo(bag);
    bag.Add(subject.Subscribe([&] { ++calls; }));
    EXPECT_EQ(bag.Count(), 2u);
    subject.OnNext(0);
    EXPECT_EQ(calls, 2);

    // Ends both subscriptions but leaves the bag open, so the one added next brings calls from 2
    // to 3.
    bag.Clear();
    subject.OnNext(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bag.Count(), 0u);

    bag.Add(subject.Subscribe([&] { ++calls; }));
    subject.OnNext(0);
    EXPECT_EQ(calls, 3);
}

TEST_F(SubscriptionTest, CompositeAfterDisposeEndsNewSubscriptionsAtOnce) {
    Subject<int> subject;
    int calls = 0;
    CompositeSubscription bag;
    // Final, unlike Clear: whatever is added afterwards is ended immediately and not kept.
    bag.Dispose();
    bag.Add(subject.Subscribe([&] { ++calls; }));
    subject.OnNext(0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bag.IsDisposed());
    EXPECT_FALSE(subject.HasObservers());
}

TEST_F(SubscriptionTest, CompositeClearedFromInsideACallback) {
    Subject<int> subject;
    std::vector<int> log;
    CompositeSubscription bag;
    bag.Add(subject.Subscribe([&] {
        log.push_back(1);
        // Clear ends the subscription whose callback is running and the one that has not had its
        // turn yet. The first push therefore logs just 1, and the second push finds no subscriber.
        bag.Clear();
    }));
    bag.Add(subject.Subscribe([&] { log.push_back(2); }));
    subject.OnNext(0);
    subject.OnNext(0);
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(SubscriptionTest, CompositeDestructionEndsItsSubscriptions) {
    Subject<int> subject;
    {
        // No Clear or Dispose is called; leaving the block has to end both subscriptions through
        // the bag's destructor.
        CompositeSubscription bag;
        bag.Add(subject.Subscribe([] {}));
        bag.Add(subject.Subscribe([] {}));
        EXPECT_EQ(subject.ObserverCount(), 2u);
    }
    EXPECT_EQ(subject.ObserverCount(), 0u);
}

}  // namespace
