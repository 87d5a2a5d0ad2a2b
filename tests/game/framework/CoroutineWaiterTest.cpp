#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/routine/Routines.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/framework/util/CoroutineWaiter.h"

using Moravel::Util::CoroutineWaiter;

namespace {

class Owner : public engine::Component {};

class CoroutineWaiterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineRuntime::Install(engine);
        engine::SceneManager::CreateScene("Test");
        owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
        engine.RunFrames(1);
    }

    engine::Engine engine;
    Owner* owner = nullptr;
};

}  // namespace

TEST_F(CoroutineWaiterTest, WaitsFrameAfterFrameUntilSignalledThenRearms) {
    CoroutineWaiter waiter;
    engine::RoutineHandle h = engine::Routines::Start(owner, waiter.Wait());
    engine.RunFrames(5);
    EXPECT_TRUE(h);
    EXPECT_TRUE(waiter.isWaiting());

    waiter.Signal();
    EXPECT_FALSE(waiter.isWaiting());
    EXPECT_TRUE(h);  // nothing happens until the routine's next check
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(waiter.isWaiting());  // re-armed for the next wait
}

TEST_F(CoroutineWaiterTest, AWaitStartedAfterTheSignalEndsInItsFirstStep) {
    CoroutineWaiter waiter;
    waiter.Signal();
    // Start runs a routine up to its first wait: this one never waits.
    engine::RoutineHandle h = engine::Routines::Start(owner, waiter.Wait());
    EXPECT_FALSE(h);
    EXPECT_TRUE(waiter.isWaiting());

    // The latch is armed again: the next wait waits for the next signal.
    engine::RoutineHandle next = engine::Routines::Start(owner, waiter.Wait());
    engine.RunFrames(3);
    EXPECT_TRUE(next);
}

TEST_F(CoroutineWaiterTest, OneSignalReleasesOnlyTheFirstOfTwoWaits) {
    CoroutineWaiter waiter;
    engine::RoutineHandle first = engine::Routines::Start(owner, waiter.Wait());
    engine::RoutineHandle second = engine::Routines::Start(owner, waiter.Wait());
    engine.RunFrames(2);
    waiter.Signal();
    engine.RunFrames(3);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);  // the first re-armed the latch before the second looked
    waiter.Signal();
    engine.RunFrames(1);
    EXPECT_FALSE(second);
}

TEST_F(CoroutineWaiterTest, AnOuterRoutineGoesOnOnceItsWaitEnds) {
    CoroutineWaiter waiter;
    int steps = 0;
    auto outer = [](CoroutineWaiter& w, int& n) -> engine::Routine {
        n = 1;
        co_await w.Wait();
        n = 2;
    };
    engine::RoutineHandle h = engine::Routines::Start(owner, outer(waiter, steps));
    engine.RunFrames(3);
    EXPECT_EQ(steps, 1);
    waiter.Signal();
    engine.RunFrames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(h);
}

TEST_F(CoroutineWaiterTest, ARoutineOutlivingItsWaiterKeepsWaitingSafely) {
    auto waiter = std::make_unique<CoroutineWaiter>();
    engine::RoutineHandle h = engine::Routines::Start(owner, waiter->Wait());
    engine.RunFrames(1);
    waiter.reset();  // the latch lives on in the routine
    engine.RunFrames(3);
    EXPECT_TRUE(h);
    engine::Routines::Stop(h);
    EXPECT_FALSE(h);
}
