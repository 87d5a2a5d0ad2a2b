/*
 * Drives trails and particle effects by hand and through the engine's frame loop. The trail tests
 * move an object and pass explicit times to Record, and the particle tests step Simulate by chosen
 * intervals, so spacing, ages and counts can be worked out on paper. Engine frames are run where
 * the hookup itself is in question: following a transform, starting by playOnAwake and starting
 * again after reactivation. An Engine and a scene exist before the first object is created.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// The engine is a member, so it is there before SetUp creates the scene and lasts through the test
// body. The raw pointers refer to scene objects that the fixture does not delete.
class TrailFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        go = GameObject::Create("ball");
        trail = go->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    // The move comes first because Record samples where the object is at the call. The caller
    // supplies the time, so no frame has to run.
    void MoveAndRecord(float x, double t) {
        go->transform()->SetPosition({x, 0, 0});
        trail->Record(t);
    }
    Engine engine;
    GameObject* go = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailFixture, KeepsPointsApartAndDropsOldOnes) {
    MoveAndRecord(0.0f, 0.0);
    MoveAndRecord(0.05f, 0.1);  // closer than minVertexDistance: not kept
    MoveAndRecord(0.2f, 0.2);
    MoveAndRecord(0.4f, 0.3);
    EXPECT_EQ(trail->positionCount(), 3);
    EXPECT_FLOAT_EQ(trail->GetPosition(1).x, 0.2f);
    // At 0.65 the limit lies at 0.15: the point of 0.0 goes, those of 0.2 and 0.3 stay, and the
    // new one makes three again.
    MoveAndRecord(0.6f, 0.65);  // the point of t = 0 is older than 0.5 s now
    EXPECT_EQ(trail->positionCount(), 3);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 0.2f);
}

TEST_F(TrailFixture, NotEmittingLetsItFadeAndClearEmptiesIt) {
    MoveAndRecord(0.0f, 0.0);
    MoveAndRecord(0.5f, 0.1);
    trail->emitting = false;
    MoveAndRecord(1.0f, 0.2);
    EXPECT_EQ(trail->positionCount(), 2);  // nothing new
    // Record has to be called even while not emitting, as it is what drops old points: at 0.7 the
    // two kept ones are 0.7 and 0.6 s old, both past 0.5.
    MoveAndRecord(1.5f, 0.7);
    EXPECT_EQ(trail->positionCount(), 0);  // all expired
    trail->emitting = true;
    MoveAndRecord(2.0f, 0.8);
    MoveAndRecord(3.0f, 0.9);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 0.0f);  // out of range reads as zero
}

TEST_F(TrailFixture, FollowsTheObjectThroughTheFrameLoop) {
    // This frame lays down the starting point. Each later move of 0.2 exceeds the spacing of 0.1,
    // so no point is skipped, and the last one lies at 10 * 0.2 = 2.
    engine.RunFrames(1);
    for (int i = 0; i < 10; ++i) {
        go->transform()->Translate({0.2f, 0, 0});
        engine.RunFrames(1);
    }
    EXPECT_GE(trail->positionCount(), 10);
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 2.0f, 1e-4);
}

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        fx = GameObject::Create("fx")->AddComponent<ParticleEffect>();
        // Turned off before any frame runs, so this effect starts only when a test calls Play or
        // Emit.
        fx->playOnAwake = false;
        fx->burstCount = 10;
        // Equal bounds take the chance out of the lifetime, so the step in which particles die is
        // known.
        fx->lifetimeMin = fx->lifetimeMax = 1.0f;
    }
    Engine engine;
    ParticleEffect* fx = nullptr;
};

TEST_F(ParticleFixture, BurstLivesItsLifetimeThenEnds) {
    fx->Play();
    fx->Simulate(0.1f);  // the burst starts at age 0 in this step
    EXPECT_EQ(fx->particleCount(), 10);
    // The ages after the three steps are 0, 0.95 and 1.05, so the burst outlives this step and
    // dies in the next.
    fx->Simulate(0.95f);
    EXPECT_EQ(fx->particleCount(), 10);
    fx->Simulate(0.1f);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());  // duration 1 s, not looping
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ParticleFixture, RateLoopingAndCap) {
    fx->burstCount = 0;
    fx->rateOverTime = 100;
    fx->looping = true;
    fx->lifetimeMin = fx->lifetimeMax = 10.0f;
    fx->maxParticles = 150;
    fx->Play();
    // Each step is worth 100 / 60 = 1.67 particles. The fraction has to be carried over; cutting
    // it off every time would give 60 instead of 100.
    for (int i = 0; i < 60; ++i) fx->Simulate(1.0f / 60);
    EXPECT_NEAR(fx->particleCount(), 100, 1);
    // After 3 s the rate alone would have made 300, and none is near its 10 s lifetime, so only
    // the cap holds the count at 150.
    for (int i = 0; i < 120; ++i) fx->Simulate(1.0f / 60);
    EXPECT_EQ(fx->particleCount(), 150);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop(true);
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(ParticleFixture, GravityPullsDownAndEmitWorksWhenStopped) {
    fx->startSpeedMin = fx->startSpeedMax = 0;
    fx->gravity = 10;
    fx->Emit(3);
    EXPECT_EQ(fx->particleCount(), 3);
    // With the speed updated before the position, step n falls 10 * 0.05 * n * 0.05 = 0.025 n, and
    // the sum over ten steps is 1.375. Start speed is zero, so gravity alone moves the particles.
    for (int i = 0; i < 10; ++i) fx->Simulate(0.05f);
    for (const auto& p : fx->particles()) EXPECT_LT(p.position.y, -1.0f);  // about -1.375 after 0.5 s
}

TEST_F(ParticleFixture, SameSeedSameParticles) {
    // Each run clears the effect and seeds again, because the random state is shared and would
    // otherwise go on from the last draw. The particles are returned by value, so clearing for the
    // second run leaves the first result intact.
    auto run = [&]() {
        fx->Clear();
        Random::InitState(99);
        fx->Emit(20);
        fx->Simulate(0.3f);
        return fx->particles();
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position.x, b[i].position.x);
        EXPECT_EQ(a[i].velocity.y, b[i].velocity.y);
        EXPECT_EQ(a[i].size, b[i].size);
    }
}

TEST_F(ParticleFixture, PlayOnAwakeStartsInTheFrameLoop) {
    auto* auto_ = GameObject::Create("auto")->AddComponent<ParticleEffect>();
    // playOnAwake is left at its default here, and that must be enough to start the effect without
    // a call to Play.
    auto_->burstCount = 5;
    engine.RunFrames(1);
    EXPECT_TRUE(auto_->isPlaying());
    EXPECT_EQ(auto_->particleCount(), 5);
    EXPECT_EQ(fx->particleCount(), 0);  // playOnAwake off
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ParticleReuse, AnEffectActivatedAgainPlaysAgain) {
    Engine engine;
    SceneManager::CreateScene("t");
    auto* fx = GameObject::Create("fx")->AddComponent<ParticleEffect>();
    fx->burstCount = 4;
    fx->lifetimeMin = fx->lifetimeMax = 0.05f;
    engine.RunFrames(1);
    ASSERT_EQ(fx->particleCount(), 4);
    fx->gameObject()->SetActive(false);
    engine.RunFrames(30);  // the old burst has died out
    fx->gameObject()->SetActive(true);
    engine.RunFrames(1);
    EXPECT_TRUE(fx->isPlaying());
    // Four means exactly one new burst: 0 would mean the effect stayed ended, 8 that the old
    // particles were still there.
    EXPECT_EQ(fx->particleCount(), 4);
}

}  // namespace
}  // namespace engine
