// The fixed physics step, the frame clock and the time scale.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;
using coretest::Recorder;

namespace {

// Checks how a run of frames turns into physics steps and clock values. A StepCase gives frame
// length, frame count and time scale with the steps and game time they must yield; FixedStepTest
// plays it on a fresh Engine while a StepCounter component records what Time shows inside
// FixedUpdate. The separate clock tests cover pausing, a new Engine's reset and RunFor. Time is
// static state, so timeScale is set only after the Engine exists.
struct StepCase {
    const char* name;
    float frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;
    double expectedGameTime;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

// Counts physics steps and the game time seen inside them.
class StepCounter : public Component {
public:
    int steps = 0;
    double lastFixedTime = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++steps;
        // Copied during the step, because once the steps are done Time shows the frame's values
        // again.
        lastFixedTime = Time::time;
        lastFixedDelta = Time::deltaTime;
    }
};

}  // namespace

TEST_P(FixedStepTest, StepsFollowTheScaledAccumulator) {
    const StepCase& c = GetParam();
    Engine engine;
    SceneManager::CreateScene("Test");
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::timeScale = c.timeScale;
    engine.RunFrames(c.frames, c.frameSeconds);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    EXPECT_NEAR(Time::time, c.expectedGameTime, 1e-4);
    EXPECT_EQ(Time::frameCount, c.frames);
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);  // deltaTime inside a step is the step
        // Inside a step the clock stands at the step's own time: with 62 steps the last one sees
        // 1.24, although the frame clock ends at 1.25.
        EXPECT_NEAR(counter->lastFixedTime, c.expectedSteps * 0.02, 1e-4);
    }
}

// Expected steps are the scaled game time divided by 0.02, rounded down. FinaleSpeed gives 1.25 /
// 0.02 = 62.5, so 62 steps with half a step left over; the stalled frame counts as 1/3 second,
// 16.67 steps, so 16.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(StepCase{"OneSecondAt60fps", 1.0f / 60.0f, 60, 1.0f, 50, 1.0},
                      StepCase{"OneSecondAt30fps", 1.0f / 30.0f, 30, 1.0f, 50, 1.0},
                      StepCase{"OneSecondAt120fps", 1.0f / 120.0f, 120, 1.0f, 50, 1.0},
                      StepCase{"HalfSpeed", 1.0f / 60.0f, 60, 0.5f, 25, 0.5},
                      StepCase{"FinaleSpeed", 1.0f / 60.0f, 60, 1.25f, 62, 1.25},
                      // A stalled frame advances the game by maximumDeltaTime at most.
                      StepCase{"StallIsClamped", 2.0f, 1, 1.0f, 16, 1.0 / 3.0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(FrameClockTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    Engine engine;
    SceneManager::CreateScene("Test");
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    auto* rec = counter->gameObject()->AddComponent<Recorder>("R");
    engine.RunFrames(30);
    const double frozenAt = Time::time;
    const int stepsBefore = counter->steps;
    const int updatesBefore = rec->updates;

    Time::timeScale = 0.0f;
    engine.RunFrames(60);
    EXPECT_EQ(counter->steps, stepsBefore);          // no physics step while paused
    EXPECT_DOUBLE_EQ(Time::time, frozenAt);          // game time frozen
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_EQ(rec->updates, updatesBefore + 60);     // frames still run
    // 30 running frames plus 60 paused ones make 90 / 60 = 1.5 seconds.
    EXPECT_NEAR(Time::unscaledTime, 1.5, 1e-4);      // real time goes on
    EXPECT_NEAR(Time::realtimeSinceStartup, 1.5, 1e-4);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 60.0f);

    Time::timeScale = 1.0f;
    engine.RunFrames(60);
    EXPECT_NEAR(Time::time, frozenAt + 1.0, 1e-4);  // resumes where it stopped
    EXPECT_EQ(counter->steps - stepsBefore, 50);
}

TEST(FrameClockTest, NewEngineStartsAFreshClock) {
    {
        // The block destroys the first engine before the second is built, so the two never share
        // the static clock.
        Engine first;
        Time::timeScale = 0.25f;
        first.RunFrames(10);
    }
    Engine second;
    EXPECT_DOUBLE_EQ(Time::time, 0.0);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST(FrameClockTest, RunForStopsAtTheGameTime) {
    Engine engine;
    engine.RunFor(0.5f);
    // Together the two checks let the run end up to one frame past half a second, but not short of
    // it beyond rounding.
    EXPECT_NEAR(Time::time, 0.5, 1.0 / 60.0);
    EXPECT_GE(Time::time, 0.5 - 1e-6);
}
