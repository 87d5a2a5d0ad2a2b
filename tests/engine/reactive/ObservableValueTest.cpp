/*
 * Checks how a value holder stores and delivers what is assigned to it. Each test subscribes
 * lambdas that append to a local log, assigns with SetValue and compares the log, which works
 * without running frames because delivery happens inside the calls. A table covers plain runs of
 * assignments. The single tests cover changes made from inside a callback (disposing, subscribing,
 * assigning, destroying the holder) and moves of the holder. Initial deliveries also reach the
 * logs, so several tests clear them before the step under test.
 */
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ReactiveTestSupport.h"
#include "engine/reactive/ObservableValue.h"

using engine::ObservableValue;
using engine::Subscription;
using reactive_test::ReactiveTest;

namespace {

class ObservableValueTest : public ReactiveTest {};

struct AssignCase {
    const char* name;
    int initial;
    // Assigned one by one, in this order, once the subscriber is in place.
    std::vector<int> assignments;
    std::vector<int> expected;  // what one subscriber sees, the value at subscription first
};

// GoogleTest finds this through the type's namespace and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

class ObservableValueAssignTest : public ObservableValueTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(ObservableValueAssignTest, NotifiesOnlyDifferentValues) {
    const AssignCase& c = GetParam();
    ObservableValue<int> value(c.initial);
    std::vector<int> seen;
    // The Subscription has to stay in a variable: its destructor ends the subscription, so a
    // discarded result would leave only the initial value in seen.
    Subscription sub = value.Subscribe([&](const int& v) { seen.push_back(v); });
    for (int a : c.assignments) value.SetValue(a);
    EXPECT_EQ(seen, c.expected);
    // The empty check guards back(), which is undefined on an empty vector; NoAssignment takes
    // that path and expects the initial 5.
    EXPECT_EQ(value.Value(), c.assignments.empty() ? c.initial : c.assignments.back());
}

// A value is compared with the one stored just before it, not with all earlier ones. In
// RepeatsDropped the leading 0 equals the initial value, 1 passes, the second 1 is dropped, 2
// passes once, and the last 1 passes again because 2 was stored in between.
INSTANTIATE_TEST_SUITE_P(Table, ObservableValueAssignTest,
                         ::testing::Values(AssignCase{"NoAssignment", 5, {}, {5}},
                                           AssignCase{"SameAsInitial", 5, {5, 5}, {5}},
                                           AssignCase{"Changes", 0, {1, 2, 3}, {0, 1, 2, 3}},
                                           AssignCase{"RepeatsDropped", 0, {0, 1, 1, 2, 2, 1}, {0, 1, 2, 1}},
                                           AssignCase{"BackToInitial", 7, {8, 7}, {7, 8, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObservableValueTest, NewSubscriberReceivesCurrentValueAtOnce) {
    enum class State { Waiting, Running, Checking };
    ObservableValue<State> state(State::Waiting);
    // Assigned before anyone subscribes, so the first delivery must be Running and not the
    // constructor's Waiting.
    state.SetValue(State::Running);
    std::vector<State> seen;
    Subscription sub = state.Subscribe([&](const State& s) { seen.push_back(s); });
    // Delivered inside Subscribe, before it returned.
    ASSERT_EQ(seen, std::vector<State>{State::Running});
    EXPECT_EQ(state.Value(), State::Running);
    state.SetValue(State::Checking);
    EXPECT_EQ(seen, (std::vector<State>{State::Running, State::Checking}));
}

// Storing does not depend on delivery: with nobody subscribed the new value must still replace the
// old one.
TEST_F(ObservableValueTest, ValueIsReadableWithoutSubscribers) {
    ObservableValue<std::string> text("a");
    text.SetValue("b");
    EXPECT_EQ(text.Value(), "b");
    EXPECT_EQ(text.SubscriberCount(), 0u);
}

TEST_F(ObservableValueTest, SubscriberMayDisposeItselfDuringNotification) {
    ObservableValue<int> value(0);
    std::vector<std::string> log;
    // Declared ahead of the Subscribe calls so that the first lambda can capture a by reference.
    // During the initial delivery of 0 the variable is still empty, and the v == 2 test keeps the
    // callback from touching it then.
    Subscription a, b, c;
    a = value.Subscribe([&](const int& v) {
        log.push_back("a" + std::to_string(v));
        if (v == 2) a.Dispose();
    });
    b = value.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    c = value.Subscribe([&](const int& v) { log.push_back("c" + std::to_string(v)); });
    // Removes a0, b0 and c0, which the three Subscribe calls logged.
    log.clear();

    // The first subscriber leaves in the middle of the round. Its removal must not make the loop
    // skip b, so both b2 and c2 are expected after a2.
    value.SetValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "c2"}));
    EXPECT_TRUE(a.IsDisposed());
    EXPECT_EQ(value.SubscriberCount(), 2u);

    log.clear();
    value.SetValue(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "c3"}));
}

TEST_F(ObservableValueTest, DisposingALaterSubscriberDuringNotificationSkipsIt) {
    ObservableValue<int> value(0);
    std::vector<std::string> log;
    // Has to exist before the first callback that refers to it; it is filled in afterwards, and v
    // == 1 cannot occur before that.
    Subscription later;
    Subscription first = value.Subscribe([&](const int& v) {
        log.push_back("first" + std::to_string(v));
        if (v == 1) later.Dispose();
    });
    later = value.Subscribe([&](const int& v) { log.push_back("later" + std::to_string(v)); });
    log.clear();

    // Delivery follows subscription order, so the first callback ends the other subscription
    // before its turn. A round working from a list taken at its start must still check that each
    // entry is active.
    value.SetValue(1);
    EXPECT_EQ(log, std::vector<std::string>{"first1"});
    EXPECT_EQ(value.SubscriberCount(), 1u);
}

TEST_F(ObservableValueTest, SubscriberAddedDuringNotificationGetsTheValueOnce) {
    ObservableValue<int> value(0);
    std::vector<int> added;
    // Lives outside the callback so that the new subscription survives it; a local inside the
    // lambda would end as soon as the callback returned.
    Subscription inner;
    Subscription outer = value.Subscribe([&](const int& v) {
        if (v == 1) inner = value.Subscribe([&](const int& x) { added.push_back(x); });
    });
    value.SetValue(1);
    EXPECT_EQ(added, std::vector<int>{1});  // at subscription, not again from the running round
    value.SetValue(2);
    EXPECT_EQ(added, (std::vector<int>{1, 2}));
}

TEST_F(ObservableValueTest, AssignmentsDuringNotificationAreDeliveredAfterTheRoundInOrder) {
    ObservableValue<int> value(0);
    std::vector<std::string> log;
    // Storing runs ahead of delivery: after SetValue(1) the callback stores 2 and then 3 while the
    // round for 1 is still going, so b hears 1 when the holder already contains 3. The values 2
    // and 3 are queued separately; neither is merged into the other.
    Subscription a = value.Subscribe([&](const int& v) {
        log.push_back("a" + std::to_string(v));
        if (v == 1) {
            value.SetValue(2);
            EXPECT_EQ(value.Value(), 2);  // stored at once
            value.SetValue(3);
        }
    });
    Subscription b = value.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    log.clear();

    value.SetValue(1);
    // No nesting: b hears 1 before anyone hears 2, and everyone sees 1, 2, 3.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3", "b3"}));
    EXPECT_EQ(value.Value(), 3);
}

TEST_F(ObservableValueTest, AssignmentFromTheInitialDeliveryReachesEveryone) {
    ObservableValue<int> value(0);
    std::vector<std::string> log;
    Subscription early = value.Subscribe([&](const int& v) { log.push_back("early" + std::to_string(v)); });
    // The nested SetValue runs inside Subscribe, before fixer has been assigned. The new
    // subscriber must already be registered by then, or it would miss the 5 it caused itself.
    Subscription fixer = value.Subscribe([&](const int& v) {
        log.push_back("fixer" + std::to_string(v));
        if (v == 0) value.SetValue(5);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"early0", "fixer0", "early5", "fixer5"}));
}

TEST_F(ObservableValueTest, RunawayReassignmentIsCutOffWithAnError) {
    ObservableValue<int> value(0);
    int calls = 0;
    Subscription sub = value.Subscribe([&](const int& v) {
        ++calls;
        value.SetValue(v + 1);  // never settles
    });
    // The bounds are loose on purpose: the test requires that the chain runs more than ten steps
    // and stops, without fixing the exact limit.
    EXPECT_LE(calls, 1002);
    EXPECT_GT(calls, 10);
    // One runaway chain gives a single error, not one per dropped assignment.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ObservableValue"), std::string::npos);
    // Still usable afterwards.
    const int before = calls;
    // Ending the subscription comes first, since SetValue(-1) would otherwise start the endless
    // chain again.
    sub.Dispose();
    value.SetValue(-1);
    EXPECT_EQ(calls, before);
}

TEST_F(ObservableValueTest, HolderDestroyedDuringNotificationFinishesTheRound) {
    // Held by pointer so that a callback can destroy the holder while its SetValue is still on the
    // stack. The list being walked must therefore outlive the holder itself, and b still has to
    // hear 1.
    auto value = std::make_unique<ObservableValue<int>>(0);
    std::vector<int> second;
    Subscription a = value->Subscribe([&](const int& v) {
        if (v == 1) value.reset();
    });
    Subscription b = value->Subscribe([&](const int& v) { second.push_back(v); });
    value->SetValue(1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(second, (std::vector<int>{0, 1}));
    // Ending subscriptions of a destroyed holder is harmless.
    a.Dispose();
    b.Dispose();
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObservableValueTest, MoveAssignmentReplacesTheValueAndDropsOldSubscribers) {
    ObservableValue<int> value(1);
    std::vector<int> oldSeen;
    Subscription old = value.Subscribe([&](const int& v) { oldSeen.push_back(v); });
    // Taken before the move assignment, so it stays tied to the state that is about to be
    // replaced.
    auto oldStream = value.AsObservable();

    // The old subscriber hears neither the new 0 nor the later 4, and it no longer counts as a
    // subscriber, although its Subscription variable is still alive.
    value = ObservableValue<int>(0);  // a fresh value for a new run
    value.SetValue(4);
    EXPECT_EQ(oldSeen, std::vector<int>{1});
    EXPECT_EQ(value.Value(), 4);
    EXPECT_EQ(value.SubscriberCount(), 0u);

    std::vector<int> newSeen;
    // Starts with 4, the current value of the replaced holder, and then follows it to 5.
    Subscription fresh = value.Subscribe([&](const int& v) { newSeen.push_back(v); });
    value.SetValue(5);
    EXPECT_EQ(newSeen, (std::vector<int>{4, 5}));

    // A stream taken from the old value delivers nothing now.
    std::vector<int> lateSeen;
    // A live holder would deliver its value inside this call; the empty log shows that the stream
    // neither replays the old 1 nor switches over to the new holder.
    Subscription late = oldStream.Subscribe([&](const int& v) { lateSeen.push_back(v); });
    EXPECT_TRUE(lateSeen.empty());
}

TEST_F(ObservableValueTest, MoveConstructionTakesSubscribers) {
    ObservableValue<int> a(1);
    std::vector<int> seen;
    Subscription sub = a.Subscribe([&](const int& v) { seen.push_back(v); });
    // The subscription follows the state into b: seen gets 2 from b but not the 9 assigned to a.
    ObservableValue<int> b(std::move(a));
    b.SetValue(2);
    a.SetValue(9);  // the moved-from holder keeps working on its own
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.Value(), 9);
    EXPECT_EQ(b.Value(), 2);
}

TEST_F(ObservableValueTest, DisposedSubscriptionsLeaveTheHolder) {
    ObservableValue<int> value(0);
    {
        // Both end through their destructors when the block closes, with no Dispose call; the
        // holder's count must drop from 2 to 0 right then, without waiting for another SetValue.
        Subscription a = value.Subscribe([](const int&) {});
        Subscription b = value.Subscribe([](const int&) {});
        EXPECT_EQ(value.SubscriberCount(), 2u);
    }
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

}  // namespace
