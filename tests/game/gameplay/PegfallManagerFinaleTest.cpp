// The winning finale: the chain-break observer, the camera follow, the cola bottle and its
// explosion, and what a reset does to a finale under way.
#include "game/gameplay/level/PegfallManager.h"

#include "engine/pool/ObjectPool.h"
#include "tests/game/gameplay/PegfallTestWorld.h"

using engine::Time;
using engine::Vector3;

namespace {

class PegfallManagerFinaleTest : public PegfallTestWorld {
protected:
    void SetUp() override {
        PegfallTestWorld::SetUp();
        coke = engine::GameObject::Create("Coke");
        coke->transform()->SetPosition({0.0f, -20.0f, 0.0f});
        engine::GameObject::Create("Body")->transform()->SetParent(coke->transform());  // the bottle's look
        waitPlace = engine::GameObject::Create("CokeInit")->transform();
        waitPlace->SetPosition({0.0f, -40.0f, 0.0f});
        runPlace = engine::GameObject::Create("CokeRunning")->transform();
        runPlace->SetPosition({0.0f, -10.0f, 0.0f});
        explosion = engine::GameObject::Create("Explosion");
        explosion->SetActive(false);
        beforeWake = [this](Script::PegfallManager& m) {
            m.coke = coke;
            m.cokeInitPosition = waitPlace;
            m.cokeRunningPosition = runPlace;
            m.cokeExplosionPrefab = engine::ObjectTemplate(explosion);
        };
    }

    int ActiveBalls() const {
        int n = 0;
        for (const auto& b : manager->BallList()) n += b && b->gameObject()->activeInHierarchy() ? 1 : 0;
        return n;
    }

    engine::GameObject* coke = nullptr;
    engine::Transform* waitPlace = nullptr;
    engine::Transform* runPlace = nullptr;
    engine::GameObject* explosion = nullptr;
};

}  // namespace

TEST_F(PegfallManagerFinaleTest, TheBottleWaitsThenComesDownAtTheFirstTouch) {
    Build();
    engine.RunFor(2.05f);
    EXPECT_NEAR(coke->transform()->position().y, -40.0f, 1e-3f);
    manager->OnGameStart();
    manager->ShowOnTouchToGameStartEffect();
    engine.RunFor(1.0f);
    const float halfway = coke->transform()->position().y;
    EXPECT_GT(halfway, -40.0f);
    engine.RunFor(1.05f);
    // No chains on this board: the bottle sits at its running place.
    EXPECT_NEAR(coke->transform()->position().y, -10.0f - 6.0f * static_cast<float>(manager->chains.size()), 1e-3f);
}

TEST_F(PegfallManagerFinaleTest, AResetDuringTheExplosionBooksNothing) {
    Build();
    manager->OnGameStart();
    for (int i = 0; i < 20; ++i) AddBall(static_cast<float>(i) * 0.3f);
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.25f);
    engine.RunFor(2.1f);  // quiet time over: every chain broke, so the bottle shakes
    ASSERT_TRUE(manager->isCokeExploded);
    EXPECT_EQ(successCount, 0);
    for (const auto& b : manager->BallList()) EXPECT_FALSE(b->isReadyToEffected);

    manager->RetryCurrentLevel();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(manager->isCokeExploded);
    engine.RunFor(6.0f);
    EXPECT_EQ(successCount, 0);
    EXPECT_FALSE(engine::SettingsStore::HasKey("lastClearLevel"));
    EXPECT_EQ(Moravel::Core::User::Coin(), 0);
}

TEST_F(PegfallManagerFinaleTest, TheExplosionRemovesAboutHalfTheBallsAndThenBooksTheWin) {
    Build();
    manager->OnGameStart();
    for (int i = 0; i < 40; ++i) AddBall(static_cast<float>(i) * 0.3f);
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    engine.RunFor(2.0f + 1.9f);  // quiet time, then most of the shake
    EXPECT_EQ(ActiveBalls(), 40);
    EXPECT_EQ(successCount, 0);
    engine.RunFor(0.2f);
    const int left = ActiveBalls();
    EXPECT_GT(left, 8);
    EXPECT_LT(left, 32);
    // The burst is on screen for a second before the win is booked and the panel covers it.
    EXPECT_EQ(successCount, 0);
    engine.RunFor(0.85f);
    EXPECT_EQ(successCount, 1);
    EXPECT_EQ(engine::SettingsStore::GetInt("lastClearLevel", -1), 0);
    EXPECT_EQ(Moravel::Core::User::Coin(), 3);
}

TEST_F(PegfallManagerFinaleTest, ARetryBeforeTheBookingRestoresTheTimeScaleAndBooksNothing) {
    Build();
    manager->OnGameStart();
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    engine.RunFor(1.0f);
    manager->RetryCurrentLevel();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    engine.RunFor(8.0f);
    EXPECT_EQ(successCount, 0);
    EXPECT_FALSE(manager->isCokeExploded);
}

TEST_F(PegfallManagerFinaleTest, AWinWithoutFurtherBreaksIsBookedAfterTheQuietTimeAndTheCameraMovesDown) {
    chainCount = 3;
    Build();
    manager->OnGameStart();
    Weigh(150.0f);
    engine.RunFrames(1);
    ASSERT_EQ(camera->follow.get(), manager->chains[0]->transform());
    manager->ForceSuccessTest();
    EXPECT_EQ(manager->jointBreakEventCount.Value(), 1);
    EXPECT_EQ(camera->follow.get(), manager->chains[1]->transform());
    engine.RunFor(1.05f);  // the offset glides level with the followed chain
    EXPECT_NEAR(camera->followOffset.x, 1.0f, 1e-4f);
    EXPECT_NEAR(camera->followOffset.y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->followOffset.z, -10.0f, 1e-4f);
    engine.RunFor(0.9f);
    EXPECT_EQ(successCount, 0);
    engine.RunFor(0.1f);
    EXPECT_EQ(successCount, 1);
    EXPECT_FALSE(manager->isCokeExploded);

    manager->RetryCurrentLevel();  // camera and chains back for the next run
    EXPECT_EQ(camera->follow.get(), manager->chains[0]->transform());
    EXPECT_EQ(camera->followOffset, Vector3(1.0f, 4.0f, -10.0f));
    EXPECT_EQ(manager->jointBreakEventCount.Value(), 0);
    EXPECT_TRUE(manager->chains[1]->isWaitingForBreaking);
}

TEST_F(PegfallManagerFinaleTest, WhenEveryChainBreaksTheBottleExplodesBeforeTheOneBooking) {
    chainCount = 3;
    Build();
    manager->OnGameStart();
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    engine.RunFor(0.5f);
    manager->chains[1]->BreakWholeJoints();
    engine.RunFor(0.5f);
    manager->chains[2]->BreakWholeJoints();
    EXPECT_EQ(camera->follow.get(), manager->chains[2]->transform());  // the last chain, clamped
    engine.RunFor(1.9f);
    EXPECT_FALSE(manager->isCokeExploded);
    engine.RunFor(0.3f);  // quiet time after the last break is over
    EXPECT_TRUE(manager->isCokeExploded);
    engine.RunFor(1.5f);  // the bottle shakes for 2 s
    EXPECT_EQ(successCount, 0);
    engine.RunFor(0.5f);  // it burst; the burst stays in view a second before the booking
    EXPECT_EQ(successCount, 0);
    EXPECT_FALSE(coke->transform()->GetChild(0)->gameObject()->activeSelf());
    engine.RunFor(0.4f);
    EXPECT_EQ(engine::ObjectPool::SpareCount(*explosion), 1);  // the explosion came and went back
    engine.RunFor(0.65f);
    EXPECT_EQ(successCount, 1);
    engine.RunFor(5.0f);
    EXPECT_EQ(successCount, 1);
}

TEST_F(PegfallManagerFinaleTest, ABoardWithOneChainKeepsTheCameraAndExplodes) {
    Build();
    manager->OnGameStart();
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    EXPECT_EQ(camera->follow.get(), manager->chains[0]->transform());
    engine.RunFor(1.9f);
    EXPECT_EQ(camera->follow.get(), manager->chains[0]->transform());  // no chain below to follow
    engine.RunFor(0.2f);
    EXPECT_TRUE(manager->isCokeExploded);
    // The camera goes down to the bottle for its burst, looking on it from 6 units above.
    EXPECT_EQ(camera->follow.get(), coke->transform());
    engine.RunFor(2.0f);
    EXPECT_NEAR(camera->followOffset.y, 6.0f, 1e-4f);
    EXPECT_EQ(successCount, 0);
    engine.RunFor(1.0f);
    EXPECT_EQ(successCount, 1);
    engine.RunFor(2.1f);  // the burst bottle stays gone while the success panel is up
    EXPECT_FALSE(coke->transform()->GetChild(0)->gameObject()->activeSelf());

    manager->RetryCurrentLevel();  // whole again, back to its waiting place
    EXPECT_TRUE(coke->transform()->GetChild(0)->gameObject()->activeSelf());
    engine.RunFor(2.1f);
    EXPECT_NEAR(coke->transform()->position().y, -40.0f, 1e-3f);
}

TEST_F(PegfallManagerFinaleTest, ABreakAfterTheBookingBooksAgainWithoutNewCoins) {
    chainCount = 3;
    Build();
    manager->OnGameStart();
    Weigh(150.0f);
    engine.RunFrames(1);
    manager->ForceSuccessTest();
    engine.RunFor(2.1f);
    ASSERT_EQ(successCount, 1);
    EXPECT_EQ(Moravel::Core::User::Coin(), 3);
    manager->chains[1]->BreakWholeJoints();
    engine.RunFor(2.1f);
    EXPECT_EQ(successCount, 2);
    EXPECT_EQ(Moravel::Core::User::Coin(), 3);
}

TEST_F(PegfallManagerFinaleTest, TheWeighedTotalIsTheScoreThatTheChainsMultiply) {
    chainCount = 3;
    auto placeCoke = beforeWake;
    beforeWake = [this, placeCoke](Script::PegfallManager& m) {
        placeCoke(m);
        for (int i = 0; i < 3; ++i) sceneChains[i]->scoreMultiplyer = static_cast<float>(i + 1);
    };
    Build();
    EditorFields fields;
    fields.Asset("data/Score", score);
    fields.Set(*checker, "scoreValue", "data/Score");
    manager->OnGameStart();
    EXPECT_EQ(score->RuntimeValue, 0.0f);
    Weigh(25.0f);
    Weigh(15.0f);
    EXPECT_EQ(score->RuntimeValue, 40.0f);  // follows the goal as it weighs

    manager->ForceSuccessTest();  // the first line (x1) takes 40 as the base
    EXPECT_EQ(score->RuntimeValue, 40.0f);
    manager->chains[1]->OnBreakChain();
    EXPECT_EQ(score->RuntimeValue, 80.0f);
    Weigh(10.0f);  // after the win the total still grows, the score no longer follows it
    EXPECT_EQ(score->RuntimeValue, 80.0f);
    EXPECT_EQ(checker->TotalScore(), 50.0f);
    manager->chains[2]->OnBreakChain();
    EXPECT_EQ(score->RuntimeValue, 120.0f);  // base x3, not 240
}
