/*
 * Tests coroutines that belong to a component. Start runs a body at once up to its first wait;
 * after that the frame loop resumes it whenever its wait is over, until it finishes, is stopped or
 * loses its owner, and its handle then reads false. The small coroutines below write to a log, so
 * order and timing are checked by comparing strings. Frames have a fixed length of 1/60 s, which
 * lets delays be counted in frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/Routines.h"

using namespace engine;

namespace {

// Has no behavior of its own; a routine only needs some component to belong to.
struct Owner : Component {};

class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        go = GameObject::Create("owner");
        owner = go->AddComponent<Owner>();
    }
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }

    Engine engine;
    GameObject* go = nullptr;
    Owner* owner = nullptr;
    std::vector<std::string> log;
};

// The entry is written before the wait. With 3 frames, tick0 comes within Start, tick1 and tick2
// in the next two frames, and done in the third.
Routine Counter(std::vector<std::string>& log, int frames) {
    for (int i = 0; i < frames; ++i) {
        log.push_back("tick" + std::to_string(i));
        co_await WaitForNextFrame();
    }
    log.push_back("done");
}

Routine WaitGame(std::vector<std::string>& log, float seconds) {
    co_await WaitForSeconds(seconds);
    log.push_back("game@" + std::to_string(Time::frameCount));
}

Routine WaitReal(std::vector<std::string>& log, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    log.push_back("real@" + std::to_string(Time::frameCount));
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await WaitForSeconds(0.1f);
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // The child starts within the parent's own step, so both start lines are in the log when Start
    // returns.
    co_await Child(log);
    log.push_back("parent end");
}

}  // namespace

TEST_F(RoutinesTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
    auto h = Routines::Start(owner, Counter(log, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"tick0"}));
    EXPECT_TRUE(h);
    Frames(1);
    EXPECT_EQ(log.back(), "tick1");
    Frames(2);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(h);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(RoutinesTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsDoNot) {
    Time::timeScale = 0.0f;
    Routines::Start(owner, WaitGame(log, 0.5f));
    Routines::Start(owner, WaitReal(log, 0.5f));
    // One second of frames: the real-time wait of 0.5 s ends about halfway, while game time does
    // not move at all.
    Frames(60);
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the frame number open.
    EXPECT_EQ(log[0].rfind("real@", 0), 0u);
    Time::timeScale = 1.0f;
    // The frozen frames counted for nothing, so the full 0.5 s is still due: 30 frames, plus one
    // to spare for rounding.
    Frames(31);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("game@", 0), 0u);
}

TEST_F(RoutinesTest, WaitForSecondsResumesOnTheFirstFramePastTheDelay) {
    Routines::Start(owner, WaitGame(log, 0.25f));
    Frames(14);  // 0.2333 s
    EXPECT_TRUE(log.empty());
    Frames(1);  // 0.25 s
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "game@15");
}

TEST_F(RoutinesTest, AwaitedChildFinishesBeforeParentGoesOn) {
    Routines::Start(owner, Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // 0.1 s is six frames; the seventh allows for rounding in the summed time.
    Frames(7);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(RoutinesTest, EndsWithItsOwner) {
    struct Case {
        const char* name;
        void (*end)(GameObject*, Owner*);
    };
    const Case cases[] = {
        {"deactivated", [](GameObject* g, Owner*) { g->SetActive(false); }},
        {"destroyed", [](GameObject* g, Owner*) { Destroy(g); }},
        {"component destroyed", [](GameObject*, Owner* o) { Destroy(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create("o");
        Owner* o = g->AddComponent<Owner>();
        // The routine refers to this local log, so it must have ended before the loop pass does.
        std::vector<std::string> l;
        auto h = Routines::Start(o, Counter(l, 100));
        Frames(2);
        c.end(g, o);
        Frames(2);
        EXPECT_FALSE(h);
        // Three ticks come before the end: one in Start and two in the frames. A fourth is allowed
        // in case the end takes effect late in the next frame; a routine left running would reach
        // five.
        EXPECT_LE(l.size(), 4u);
    }
}

TEST_F(RoutinesTest, StopFromInsideAndWaitUntil) {
    bool flag = false;
    RoutineHandle self;
    // The coroutine reads its captures through the lambda object, so body, flag and self have to
    // outlive the routine.
    auto body = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        log.push_back("flag seen");
        // Stopping itself does not cut the body off at this line; it runs on to the next wait and
        // is not resumed from there.
        Routines::Stop(self);
        co_await WaitForNextFrame();
        log.push_back("never");
    };
    // self is set only after Start returns. That is early enough, because flag is false and the
    // body waits before it gets to Stop.
    self = Routines::Start(owner, body());
    Frames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"flag seen"}));
    EXPECT_FALSE(self);
}
