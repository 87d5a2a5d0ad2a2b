/*
 * Checks what operator chains let through, when they complete and when they let go of their
 * sources. A table builds one chain per case, feeds it from a Subject and compares output and
 * completion. The single tests cover gates between two streams, repetition, per-subscription state
 * and the Subject's own rules for late, nested and finished delivery. Values travel through a
 * chain inside OnNext or Subscribe; frames are stepped just for the Repeat restart that waits for
 * the pump. Errors logged by the library are read from the fixture's list.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ReactiveTestSupport.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Observables.h"
#include "engine/reactive/Subject.h"

using engine::Observable;
using engine::ObservableValue;
using engine::Observables;
using engine::Pair;
using engine::Subject;
using engine::Subscription;
using reactive_test::ReactiveTest;

namespace {

class OperatorTest : public ReactiveTest {};

struct ChainCase {
    const char* name;
    // Takes the source stream and returns the finished chain, so each case runs on a Subject of
    // its own.
    std::function<Observable<int>(const Observable<int>&)> build;
    std::vector<int> input;
    std::vector<int> expected;
    // True demands exactly one completion and a released source; false demands that no completion
    // arrives.
    bool completes;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class OperatorChainTest : public OperatorTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(OperatorChainTest, PushedValuesComeOutAsExpected) {
    const ChainCase& c = GetParam();
    // A Subject emits nothing on subscription, so seen holds only what comes out of the pushes
    // below.
    Subject<int> source;
    std::vector<int> seen;
    int completed = 0;
    // The chain returned by build is a temporary. The subscription has to keep the operators
    // running after this statement.
    Subscription sub = c.build(source.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); }, [&] { ++completed; });
    for (int v : c.input) source.OnNext(v);
    // Pushing goes on after a chain has completed, so late values are covered too: Take(2) gets 1,
    // 2, 3 and must let the 3 fall.
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(completed, c.completes ? 1 : 0);
    // The subscription is still in scope here, so the release has to come from the completion and
    // not from the destructor.
    if (c.completes) {
        EXPECT_FALSE(source.HasObservers()) << "completion must release the source";
    }
}

// At namespace scope, so the table's lambdas can use it without a capture.
const auto isEven = [](const int& v) { return v % 2 == 0; };

// Take completes together with its last value: Take(2) on 1, 2, 3 is finished at 2, while Take(3)
// with two inputs stays open. First with a predicate passes over 5 and completes on 6.
// SkipThenFirst uses up the 5 before First sees anything, so 6 is the result.
INSTANTIATE_TEST_SUITE_P(
    Table, OperatorChainTest,
    ::testing::Values(
        ChainCase{"Where", [](const Observable<int>& o) { return o.Where(isEven); }, {1, 2, 3, 4, 6}, {2, 4, 6}, false},
        ChainCase{"Select", [](const Observable<int>& o) { return o.Select([](const int& v) { return v * 10; }); },
                  {1, 2},
                  {10, 20},
                  false},
        ChainCase{"DistinctUntilChanged", [](const Observable<int>& o) { return o.DistinctUntilChanged(); },
                  {1, 1, 2, 2, 1, 3, 3},
                  {1, 2, 1, 3},
                  false},
        ChainCase{"WhereSelectDistinct",
                  [](const Observable<int>& o) {
                      // Where removes -1 and -3, the rest gives the remainders 1, 1, 1, 2, 2, 2,
                      // 0, and the repeats collapse to 1, 2, 0. The order matters: without the
                      // filter in front, -3 would give an extra 0 between the 2s.
                      return o.Where([](const int& v) { return v > 0; })
                          .Select([](const int& v) { return v % 3; })
                          .DistinctUntilChanged();
                  },
                  {-1, 1, 4, 7, 2, 5, -3, 8, 3},
                  {1, 2, 0},
                  false},
        ChainCase{"SelectThenWhere",
                  [](const Observable<int>& o) { return o.Select([](const int& v) { return v + 1; }).Where(isEven); },
                  {1, 2, 3},
                  {2, 4},
                  false},
        ChainCase{"Skip", [](const Observable<int>& o) { return o.Skip(2); }, {1, 2, 3, 4}, {3, 4}, false},
        ChainCase{"SkipZero", [](const Observable<int>& o) { return o.Skip(0); }, {1, 2}, {1, 2}, false},
        ChainCase{"SkipMoreThanAll", [](const Observable<int>& o) { return o.Skip(5); }, {1, 2}, {}, false},
        ChainCase{"Take", [](const Observable<int>& o) { return o.Take(2); }, {1, 2, 3}, {1, 2}, true},
        ChainCase{"TakeNotReached", [](const Observable<int>& o) { return o.Take(3); }, {1, 2}, {1, 2}, false},
        ChainCase{"TakeZero", [](const Observable<int>& o) { return o.Take(0); }, {1}, {}, true},
        ChainCase{"First", [](const Observable<int>& o) { return o.First(); }, {5, 6}, {5}, true},
        ChainCase{"FirstMatching", [](const Observable<int>& o) { return o.First([](const int& v) { return v > 5; }); },
                  {5, 6, 7},
                  {6},
                  true},
        ChainCase{"SkipThenFirst", [](const Observable<int>& o) { return o.Skip(1).First(); }, {5, 6, 7}, {6}, true},
        ChainCase{"Pairwise",
                  [](const Observable<int>& o) {
                      // Packs a pair into one number, so (1,2) becomes 12; this stays unambiguous
                      // while the values are single digits. The first input gives no output
                      // because it has no predecessor.
                      return o.Pairwise().Select([](const Pair<int>& p) { return p.Previous * 10 + p.Current; });
                  },
                  {1, 2, 3},
                  {12, 23},
                  false},
        ChainCase{"PairwiseDistinct",  // the aiming stream drops a pair equal to the one before
                  [](const Observable<int>& o) {
                      // The inputs form the pairs (1,1), (1,1), (1,2), (2,2). Only the second
                      // equals the one before it, which leaves 11, 12, 22. Whole pairs are
                      // compared, so (1,2) and (2,2) both pass although they share Current.
                      return o.Pairwise().DistinctUntilChanged().Select(
                          [](const Pair<int>& p) { return p.Previous * 10 + p.Current; });
                  },
                  {1, 1, 1, 2, 2},
                  {11, 12, 22},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperatorTest, SelectMayChangeTheType) {
    Subject<int> source;
    std::vector<std::string> seen;
    // The lambda's return type sets the element type of the resulting stream, here std::string
    // from int.
    Subscription sub = source.AsObservable()
                           .Select([](const int& v) { return "Lv." + std::to_string(v); })
                           .Subscribe([&](const std::string& s) { seen.push_back(s); });
    source.OnNext(3);
    EXPECT_EQ(seen, std::vector<std::string>{"Lv.3"});
}

TEST_F(OperatorTest, EachSubscriptionHasItsOwnOperatorState) {
    Subject<int> source;
    // Only describes the chain; the remembered last value belongs to each Subscribe call, not to
    // this object.
    auto distinct = source.AsObservable().DistinctUntilChanged();
    std::vector<int> a, b;
    Subscription sa = distinct.Subscribe([&](const int& v) { a.push_back(v); });
    source.OnNext(1);
    Subscription sb = distinct.Subscribe([&](const int& v) { b.push_back(v); });
    // The same push is a repeat for a and a first value for b, so it is dropped in one list and
    // kept in the other.
    source.OnNext(1);
    source.OnNext(2);
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));  // its first value passes although a saw 1 before
}

TEST_F(OperatorTest, ObservableValueStreamThroughOperators) {
    ObservableValue<int> count(0);
    std::vector<int> seen;
    // Skip(1) uses up the 0 delivered at subscription. The filter then sees 1, 2, 3 and drops the
    // 1.
    Subscription sub = count.AsObservable().Skip(1).Where([](const int& v) { return v >= 2; }).Subscribe([&](const int& v) {
        seen.push_back(v);
    });
    for (int i = 1; i <= 3; ++i) count.SetValue(i);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(OperatorTest, SkipUntilOpensOnTheOthersFirstValue) {
    Subject<int> source;
    Subject<int> gate;
    std::vector<int> seen;
    Subscription sub = source.AsObservable().SkipUntil(gate.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); });
    // Arrives while the gate is shut and is lost; it is not held back for later.
    source.OnNext(1);
    // The value sent through the gate does not matter, only that one arrives.
    gate.OnNext(0);
    EXPECT_FALSE(gate.HasObservers()) << "one value of the other stream is enough";
    source.OnNext(2);
    source.OnNext(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(OperatorTest, SkipUntilAnObservableValueOpensAtOnce) {
    Subject<int> source;
    ObservableValue<bool> ready(false);
    std::vector<int> seen;
    // The holder delivers its current value on subscription, which opens the gate before Subscribe
    // returns. That value is false, so it is the arrival that counts and not its content.
    Subscription sub = source.AsObservable().SkipUntil(ready.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); });
    source.OnNext(1);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(OperatorTest, TakeUntilCompletesAndReleasesBothStreams) {
    Subject<int> source;
    Subject<int> stop;
    std::vector<int> seen;
    int completed = 0;
    Subscription sub = source.AsObservable().TakeUntil(stop.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); },
                                                                                   [&] { ++completed; });
    source.OnNext(1);
    // A value on the stop stream ends the chain with a completion, not just with silence. Both
    // upstream subscriptions are released at once, so the 2 pushed next reaches nobody.
    stop.OnNext(0);
    source.OnNext(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(source.HasObservers());
    EXPECT_FALSE(stop.HasObservers());
    EXPECT_TRUE(sub.IsDisposed());
}

TEST_F(OperatorTest, RepeatResubscribesAfterEachCompletion) {
    Subject<int> source;
    std::vector<int> seen;
    int completed = 0;
    // First completes after one value, and Repeat answers by subscribing to the source again
    // instead of passing the completion on; hence completed stays 0. The new round begins while a
    // value is still being delivered and must not receive that same value again.
    Subscription sub = source.AsObservable().First().Repeat().Subscribe([&](const int& v) { seen.push_back(v); },
                                                                    [&] { ++completed; });
    for (int v = 1; v <= 3; ++v) source.OnNext(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(source.ObserverCount(), 1u) << "each finished round lets go of the source";
    sub.Dispose();
    // Dispose has to reach the round that is currently running, not the one that was active when
    // Subscribe returned.
    EXPECT_EQ(source.ObserverCount(), 0u);
    source.OnNext(4);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(OperatorTest, RepeatOfAStreamThatCompletesAtOnceRestartsOncePerFrame) {
    ObservableValue<int> value(7);
    int calls = 0;
    // Each new round would get 7 and complete on the spot, so restarting immediately would never
    // return. The restart waits for the frame pump instead: one call here, plus one in each of the
    // two frames, makes 3.
    Subscription sub = value.AsObservable().First().Repeat().Subscribe([&] { ++calls; });
    EXPECT_EQ(calls, 1);  // no spinning inside Subscribe
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(calls, 3);
    sub.Dispose();
    Frame(0.1f);
    EXPECT_EQ(calls, 3);
    // A restart that is still waiting must be removed from the scheduler along with the
    // subscription.
    EXPECT_EQ(engine::ReactiveScheduler::FrameObserverCount(), 0u);
}

TEST_F(OperatorTest, ReturnEmitsOnceAndCompletes) {
    std::vector<int> seen;
    int completed = 0;
    // Both callbacks run inside Subscribe, so the Subscription it returns has already ended.
    Subscription sub = Observables::Return(4).Subscribe([&](const int& v) { seen.push_back(v); }, [&] { ++completed; });
    EXPECT_EQ(seen, std::vector<int>{4});
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(sub.IsDisposed());
}

// ---- subjects ----

TEST_F(OperatorTest, SubjectIsHotAndSkipsSubscribersAddedDuringDelivery) {
    Subject<int> subject;
    std::vector<std::string> log;
    subject.OnNext(0);  // nobody listens yet: lost
    Subscription late;
    Subscription first = subject.Subscribe([&](const int& v) {
        log.push_back("first" + std::to_string(v));
        // The handle is false until late has been assigned, so the second subscription is made
        // just once. It is added while 1 is being delivered and hears nothing until 2, unlike with
        // ObservableValue, where a new subscriber gets the current value at once.
        if (!late.Handle()) late = subject.Subscribe([&](const int& x) { log.push_back("late" + std::to_string(x)); });
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST_F(OperatorTest, SubjectCompletion) {
    Subject<int> subject;
    std::vector<int> seen;
    int completed = 0;
    Subscription sub = subject.Subscribe([&](const int& v) { seen.push_back(v); }, [&] { ++completed; });
    subject.OnNext(1);
    // Completion is final: the following OnNext is ignored and the second OnCompleted does not
    // notify again.
    subject.OnCompleted();
    subject.OnNext(2);
    subject.OnCompleted();
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(subject.IsCompleted());

    int lateCompleted = 0;
    // Subscribing to a finished subject reports the completion inside the call, so a late
    // subscriber does not wait forever.
    Subscription late = subject.Subscribe([](const int&) {}, [&] { ++lateCompleted; });
    EXPECT_EQ(lateCompleted, 1);
}

TEST_F(OperatorTest, SubjectFedByItsOwnSubscriberIsCutOffWithAnError) {
    Subject<int> subject;
    int calls = 0;
    Subscription sub = subject.Subscribe([&](const int& v) {
        ++calls;
        // Nested OnNext calls are delivered by recursion, not queued for after the round as
        // ObservableValue does. Each callback therefore goes one level deeper, and the depth limit
        // has to stop it before the stack runs out.
        subject.OnNext(v + 1);
    });
    subject.OnNext(0);
    EXPECT_EQ(calls, engine::detail::SubjectCore<int>::kMaxDepth);
    EXPECT_FALSE(errors.empty());
}

TEST_F(OperatorTest, SubjectDestroyedWhileSubscribed) {
    auto subject = std::make_unique<Subject<int>>();
    // The stream keeps working as an object after its subject is gone. Both ending an old
    // subscription and making a new one must then pass without a callback or an error.
    auto stream = subject->AsObservable();
    int calls = 0;
    Subscription sub = stream.Subscribe([&] { ++calls; });
    subject.reset();
    sub.Dispose();  // harmless
    Subscription late = stream.Subscribe([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OperatorTest, SubscribingToAnEmptyObservableIsAnError) {
    Observable<int> empty;
    EXPECT_FALSE(empty.IsValid());
    int calls = 0;
    // Applying Where to the empty stream must not crash, and the whole chain reports a single
    // error, not one per stage.
    Subscription sub = empty.Where(isEven).Subscribe([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("empty Observable"), std::string::npos);
}

}  // namespace
