// Bound calls and run-time listeners of EventCallList.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/RegistryTestTypes.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Exercises a list that fires two kinds of entry: methods bound by type and method name through
// the registry, and plain callables added at run time. The fixture registers the test types, then
// creates two objects whose Mover components record what reaches them. Tests fill a local list and
// either fire it with Invoke and read those records, or check the captured error log when a
// binding must be refused.
class EventCallListTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(TypeRegistry::Global());
        SceneManager::CreateScene("Test");
        a = GameObject::Create("A")->AddComponent<Mover>();
        b = GameObject::Create("B")->AddComponent<Mover>();
    }
    // Constructed before SetUp runs, so the scene has an engine to live in. The two Mover pointers
    // below own nothing and dangle once their object is freed.
    Engine engine;
    Mover* a = nullptr;
    Mover* b = nullptr;
};

}  // namespace

TEST_F(EventCallListTest, InvokesBoundCallsInOrderThenListeners) {
    std::vector<std::string> order;
    EventCallList list;
    ASSERT_TRUE(list.AddCall(a, "Mover", "Stop"));
    ASSERT_TRUE(list.AddCall(b, "Mover", "Stop"));
    // The text is built when the listener runs, not when it is added. It reads a=1 only if the
    // bound call on a came first; otherwise it would read a=0.
    list.AddListener([&] { order.push_back("first listener (stops a=" + std::to_string(a->stops) + ")"); });
    list.AddListener([&] { order.push_back("second listener"); });
    list.Invoke();
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_THAT(order, ElementsAre("first listener (stops a=1)", "second listener"));
}

TEST_F(EventCallListTest, CallsOnDestroyedTargetsAreSkipped) {
    EventCallList list;
    list.AddCall(a, "Mover", "Stop");
    list.AddCall(b, "Mover", "Stop");
    Handle<Mover> hb(b);
    // Destroy is deferred, so the frame that follows is what frees A. The list then holds one dead
    // target ahead of a live one, and b must still get its call.
    Destroy(a->gameObject());
    engine.Frame(1.0f / 60.0f);
    list.Invoke();  // must not touch the freed component
    EXPECT_EQ(hb->stops, 1);
}

TEST_F(EventCallListTest, DataAssetTargetStaysAliveWithTheCall) {
    EventCallList list;
    std::weak_ptr<Counter> weak;
    {
        // The block ends the test's own ownership. After it only the list can keep the asset
        // alive, since weak merely observes it.
        auto counter = std::make_shared<Counter>();
        weak = counter;
        ASSERT_TRUE(list.AddCall(counter, "Counter", "Raise"));
    }
    list.Invoke();
    list.Invoke();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->raised, 2);
}

TEST_F(EventCallListTest, BindingErrorsAreRefusedWithAClearMessage) {
    ErrorCapture log;
    EventCallList list;
    EXPECT_FALSE(list.AddCall(a, "Mover", "Fly"));
    EXPECT_FALSE(list.AddCall(a, "Nope", "Stop"));
    EXPECT_FALSE(list.AddCall(a, "Counter", "Raise"));
    EXPECT_FALSE(list.AddCall(static_cast<Object*>(nullptr), "Mover", "Stop"));
    EXPECT_TRUE(list.calls().empty());
    // Fatal on a mismatch, because the checks below index the lines in the order of the refused
    // calls.
    ASSERT_EQ(log.errors.size(), 4u);
    EXPECT_THAT(log.errors[0], HasSubstr("Mover.Fly"));
    EXPECT_THAT(log.errors[0], HasSubstr("no registered method \"Fly\""));
    EXPECT_THAT(log.errors[1], HasSubstr("no type \"Nope\""));
    EXPECT_THAT(log.errors[2], HasSubstr("is not a Counter"));
    EXPECT_THAT(log.errors[3], HasSubstr("target is missing"));
}

TEST_F(EventCallListTest, AMethodTakingAnIntIsBoundWithItsFixedArgument) {
    EventCallList list;
    ASSERT_TRUE(list.AddCall(a, "Mover", "Gear", 2));
    ASSERT_TRUE(list.AddCall(a, "Mover", "Gear", -7));
    // Zero is a real argument, not the same as giving none: b must record it once per Invoke.
    ASSERT_TRUE(list.AddCall(b, "Mover", "Gear", 0));
    list.Invoke();
    list.Invoke();
    EXPECT_THAT(a->gears, ElementsAre(2, -7, 2, -7));
    EXPECT_THAT(b->gears, ElementsAre(0, 0));
    EXPECT_EQ(list.calls()[1].arg, -7);

}

TEST_F(EventCallListTest, AnArgumentMustMatchTheMethodsParameters) {
    ErrorCapture log;
    EventCallList list;
    EXPECT_FALSE(list.AddCall(a, "Mover", "Stop", 1));  // takes nothing
    EXPECT_FALSE(list.AddCall(a, "Mover", "Gear"));     // needs its int
    EXPECT_TRUE(list.calls().empty());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("takes no argument"));
    EXPECT_THAT(log.errors[1], HasSubstr("takes an int"));
}

TEST_F(EventCallListTest, ListenersAddedOrRemovedDuringInvokeTakeEffectNextTime) {
    EventCallList list;
    int firstCalls = 0, lateCalls = 0;
    int firstId = 0;
    firstId = list.AddListener([&] {
        ++firstCalls;
        // The listener removes itself while running and then uses its captures again, so the list
        // must keep the callable alive until it returns. firstId is captured by reference because
        // the id is only known after AddListener returns.
        list.RemoveListener(firstId);
        list.AddListener([&] { ++lateCalls; });
    });
    int secondCalls = 0;
    list.AddListener([&] { ++secondCalls; });
    list.Invoke();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);  // every other listener still runs exactly once
    EXPECT_EQ(lateCalls, 0);
    list.Invoke();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 2);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(EventCallListTest, RemovingListeners) {
    EventCallList list;
    int calls = 0;
    const int id = list.AddListener([&] { ++calls; });
    list.RemoveListener(id + 100);  // unknown id: nothing happens
    list.Invoke();
    list.RemoveListener(id);
    list.Invoke();
    list.AddListener([&] { ++calls; });
    // Of the three Invokes only the first finds a listener, so calls ends at 1.
    list.RemoveAllListeners();
    list.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.listenerCount(), 0);
}
