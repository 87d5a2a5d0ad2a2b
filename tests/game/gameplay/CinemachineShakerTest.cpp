// The camera shake: the noise gain falls from the intensity to 0 over the duration, in game
// time, and a new shake replaces a running one at once.
#include <gtest/gtest.h>

#include "engine/render/VirtualCamera.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

using CameraUtil::CinemachineShaker;

// Samples the camera's noise gain frame by frame and compares it with the curve in Expected.
// Frames last 1/60 s, so frame counts stand for exact points of a shake. The shake runs as a
// sequence that shakeSeq exposes, and that handle is empty when no shake is running. Instance is
// static and follows the shaker created last.
class CinemachineShakerTest : public BoardTestWorld {
protected:
    void SetUp() override {
        BoardTestWorld::SetUp();
        auto* go = Make("VirtualCamera");
        cam = go->AddComponent<engine::VirtualCamera>();
        shaker = go->AddComponent<CinemachineShaker>();
    }

    float Gain() const { return cam->noise.amplitudeGain; }
    // The default ease of value tweens is out-quad: 1 - (1 - t)^2.
    static float Expected(float intensity, float t) { return intensity * (1.0f - t) * (1.0f - t); }

    engine::VirtualCamera* cam = nullptr;
    CinemachineShaker* shaker = nullptr;
};

TEST_F(CinemachineShakerTest, AShakeFallsFromItsIntensityToZero) {
    EXPECT_EQ(CinemachineShaker::Instance.get(), shaker);
    EXPECT_EQ(Gain(), 0.0f);
    shaker->ShakeCamera(1.0f, 1.0f);
    engine.RunFrames(15);
    // A quarter of the way through, the gain is 0.75 x 0.75 = 0.5625; halfway it is 0.25.
    EXPECT_NEAR(Gain(), Expected(1.0f, 0.25f), 1e-4f);
    engine.RunFrames(15);
    EXPECT_NEAR(Gain(), Expected(1.0f, 0.5f), 1e-4f);
    engine.RunFrames(30);
    EXPECT_EQ(Gain(), 0.0f);
    EXPECT_FALSE(shaker->shakeSeq()) << "idle again";
}

TEST_F(CinemachineShakerTest, ANewShakeReplacesTheRunningOne) {
    shaker->ShakeCamera(1.0f, 1.0f);
    engine.RunFrames(18);  // 0.3 s
    // At 0.3 s the first shake stands at 0.7 x 0.7 = 0.49, just under the 0.5 the new one starts
    // from.
    ASSERT_GT(Gain(), 0.45f);
    shaker->ShakeCamera(0.5f, 0.5f);
    float previous = 0.5f;
    // The second shake lasts 30 frames, so frame 29 is the last with a gain above 0: 0.5 / 900,
    // about 0.0006.
    for (int frame = 1; frame <= 29; ++frame) {
        Frame();
        EXPECT_LT(Gain(), previous) << "falling from 0.5, frame " << frame;
        EXPECT_NEAR(Gain(), Expected(0.5f, static_cast<float>(frame) / 30.0f), 1e-4f) << "frame " << frame;
        previous = Gain();
    }
    EXPECT_GT(Gain(), 0.0f) << "0.78 s after the first call the second shake still runs";
    Frame();  // 0.8 s after the first call
    EXPECT_EQ(Gain(), 0.0f);
    EXPECT_FALSE(shaker->shakeSeq());
    // The first shake would have ended at frame 60. By now 18 + 30 = 48 have passed, so 20 more go
    // beyond that point.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        ASSERT_EQ(Gain(), 0.0f) << "the replaced shake never comes back, frame " << frame;
    }
}

TEST_F(CinemachineShakerTest, TheShakeStandsStillWhileTheGameIsPaused) {
    shaker->ShakeCamera(1.0f, 1.0f);
    engine.RunFrames(30);
    const float held = Gain();
    engine::Time::timeScale = 0.0f;
    // Two seconds of frames, twice the length of the shake, must not move the gain from its
    // halfway value.
    engine.RunFrames(120);
    EXPECT_EQ(Gain(), held);
    engine::Time::timeScale = 1.0f;
    engine.RunFrames(30);
    EXPECT_EQ(Gain(), 0.0f);
}

TEST_F(CinemachineShakerTest, TheLatestShakerIsTheInstanceAndAShakerWithoutCameraIsReported) {
    auto* bare = Make("NoCamera")->AddComponent<CinemachineShaker>();
    EXPECT_EQ(CinemachineShaker::Instance.get(), bare);
    EXPECT_TRUE(ErrorLogged("has no VirtualCamera"));
    bare->ShakeCamera(1.0f, 1.0f);
    Frame();
    EXPECT_FALSE(bare->shakeSeq());
    engine::Destroy(bare->gameObject());
    Frame();
    // Instance becomes empty and does not fall back to the fixture's shaker, which still exists.
    EXPECT_FALSE(CinemachineShaker::Instance);
}

}  // namespace
