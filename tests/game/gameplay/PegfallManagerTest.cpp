// The level flow of PegfallManager: the settle check, the forced decision, pausing, and the
// ball registry with its per-platform cap.
#include "game/gameplay/level/PegfallManager.h"

#include "engine/pool/ObjectPool.h"
#include "game/gameplay/shared/NumberFormat.h"
#include "tests/game/gameplay/PegfallTestWorld.h"

using DefaultNamespace::Ball;
using engine::Time;

namespace {

// Tests of the level flow that need nothing beyond the shared board world.
class PegfallManagerTest : public PegfallTestWorld {};

}  // namespace

TEST_F(PegfallManagerTest, CreationSetsUpTheWaitingLevel) {
    // Stored before Build because the manager reads the setting while it is created.
    engine::SettingsStore::SetInt("isHapticOn", 0);
    Build();
    EXPECT_EQ(Script::PegfallManager::Instance.get(), manager);
    EXPECT_EQ(State(), GameState::WaitingForStarting);
    EXPECT_FALSE(manager->isHapticOn);
    EXPECT_EQ(manager->BallLimitCount, 750);
    EXPECT_EQ(manager->levelSettings, maps[0]->GetComponent<Script::LevelMapManager>()->setting);
    EXPECT_TRUE(Logged("GameState Changed : WaitingForStarting => Time : "));
}

// Three stars decide at once: six balls moving at speed 2 would put off the decision for a lower
// result, but cannot change this one.
TEST_F(PegfallManagerTest, ThreeStarsWinAtTheFirstCheckWithBallsStillRolling) {
    Build();
    StartAndUseUpBalls();
    for (int i = 0; i < 6; ++i) AddBall(static_cast<float>(i), {0.0f, -2.0f});
    Weigh(150.0f);

    // Stops just short of the first check at 1 s. The few frames after it let the check land, and
    // the tolerance of one and a half frames covers the rounding to whole frames.
    engine.RunFor(0.95f);
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    engine.RunUntil([this] { return State() != GameState::CheckingClearOrNot; }, 10);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_NEAR(SinceChecking(), 1.0, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.25f);
    EXPECT_EQ(failCount, 0);
    EXPECT_EQ(CountLogged("State Check : CheckingClearOrNot => "), 1);
    EXPECT_TRUE(Logged("GameState Changed : GameOver => Time : " + Script::NumberFormat::Float(manager->TimeSinceLevelLoad())));
}

// Three balls at speed 0.3 are above the moving threshold of 0.2 and hold back the decision.
// Checks at 1, 2, 3 and 4 s make the four log lines, and the time limit at 5 s then decides.
TEST_F(PegfallManagerTest, FewerStarsThatClearWaitForTheForcedDecisionWhileBallsMove) {
    Build(1, 10, /*successStar=*/2);
    StartAndUseUpBalls();
    for (int i = 0; i < 3; ++i) AddBall(static_cast<float>(i), {0.3f, 0.0f});
    Weigh(100.0f);  // two stars: cleared, but not three

    engine.RunFor(4.9f);
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    EXPECT_EQ(CountLogged("State Check : "), 4);
    engine.RunUntil([this] { return State() != GameState::CheckingClearOrNot; }, 30);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_NEAR(SinceChecking(), 5.0, 1.5 / 60.0);
    EXPECT_TRUE(Logged("Force Clear check Time Limit : CheckingClearOrNot => Time : "));
    EXPECT_FLOAT_EQ(Time::timeScale, 1.25f);
    EXPECT_EQ(failCount, 0);
}

// One board at rest or still rolling. Of its four balls, the first `moving` ones move, and
// decidedAtFirstCheck tells whether the check at 1 s may already end the level.
struct SettleCase {
    const char* name;
    float total;
    int successStar;
    int moving;
    bool decidedAtFirstCheck;
    bool won;
};

class PegfallManagerSettleTest : public PegfallTestWorld, public ::testing::WithParamInterface<SettleCase> {};

// Up to two moving balls count as settled, while three make the check wait. The stars then choose
// between win and loss: 100 points are two stars, 60 are one.
TEST_P(PegfallManagerSettleTest, DecidesByStarsAndMovingBalls) {
    const SettleCase& c = GetParam();
    Build(1, 10, c.successStar);
    StartAndUseUpBalls();
    // A speed of 0.25 is just above the moving threshold of 0.2; the other balls get zero
    // velocity.
    for (int i = 0; i < 4; ++i) AddBall(static_cast<float>(i), i < c.moving ? engine::Vector2{0.0f, 0.25f} : engine::Vector2{});
    Weigh(c.total);
    engine.RunFor(1.05f);
    EXPECT_EQ(State() == GameState::GameOver, c.decidedAtFirstCheck);
    // Brings the total to 5.05 s, just past the time limit, so a case that waited must be decided
    // by now as well.
    engine.RunFor(4.0f);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(failCount, c.won ? 0 : 1);
    EXPECT_FLOAT_EQ(Time::timeScale, c.won ? 1.25f : 1.0f);
    // The Korean text says that no ball moved by 1 within a second and the game ends; it is
    // expected for the wins. The losses differ by whether a regular check or the time limit
    // decided.
    const char* verdict = c.won ? "1초동안 1만큼 움직인 볼이 없음! 게임 종료"
                                : (c.decidedAtFirstCheck ? "Level Fail : " : "Force Level Fail : ");
    EXPECT_TRUE(Logged(verdict)) << verdict;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PegfallManagerSettleTest,
    ::testing::Values(SettleCase{"LostWithTwoMoving", 60.0f, 3, 2, true, false},
                      SettleCase{"ThreeMovingWaitForTheForcedLoss", 60.0f, 3, 3, false, false},
                      SettleCase{"TwoStarClearWithTwoMoving", 100.0f, 2, 2, true, true},
                      SettleCase{"TwoStarClearAtRest", 100.0f, 2, 0, true, true}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

// The checks run on scaled game time: 0.5 s before the pause and 0.45 s after it make 0.95 s,
// still short of the first check, and the last 0.1 s passes it. The ball at rest and no stars then
// give a loss.
TEST_F(PegfallManagerTest, APauseDelaysTheChecks) {
    Build();
    StartAndUseUpBalls();
    AddBall(0.0f);
    engine.RunFor(0.5f);
    Time::timeScale = 0.0f;
    engine.RunFrames(300);  // five real seconds paused
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    EXPECT_EQ(CountLogged("State Check : "), 0);
    Time::timeScale = 1.0f;
    engine.RunFor(0.45f);
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    engine.RunFor(0.1f);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(failCount, 1);
}

// An empty board is not taken as settled. The checks keep running and logging without a result
// until the time limit at 5 s ends the level.
TEST_F(PegfallManagerTest, WithoutBallsOnlyTheForcedDecisionDecides) {
    Build();
    StartAndUseUpBalls();
    engine.RunFor(4.9f);
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    EXPECT_GE(CountLogged("State Check : CheckingClearOrNot => "), 4);
    engine.RunFor(0.2f);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_TRUE(Logged("Force Level Fail : "));
    EXPECT_EQ(failCount, 1);
}

TEST_F(PegfallManagerTest, BallsLeftAreNotWatchedWhilePausedOrWithoutSettings) {
    Build();
    manager->OnGameStart();
    Time::timeScale = 0.0f;
    // The limit reaches zero while time stands still, and the state must not change until time
    // runs again; one frame is then enough.
    manager->levelSettings->ballLimit->RuntimeValue = 0;
    engine.RunFrames(10);
    EXPECT_EQ(State(), GameState::Running);
    Time::timeScale = 1.0f;
    engine.RunFrames(1);
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
}

struct CapCase {
    const char* name;
    engine::RuntimePlatform platform;
    int cap;
};

class PegfallManagerCapTest : public PegfallTestWorld, public ::testing::WithParamInterface<CapCase> {};

// A ball beyond the cap pushes out the oldest entry, and that ball goes back to the pool. The list
// keeps its length, with the second ball now in front.
TEST_P(PegfallManagerCapTest, TheOldestEntryGoesWhenTheCapIsPassed) {
    const CapCase& c = GetParam();
    engine::Application::SetPlatform(c.platform);
    Build();
    EXPECT_EQ(manager->BallLimitCount, c.cap);
    std::vector<Ball*> balls;
    for (int i = 0; i < c.cap; ++i) balls.push_back(AddBall(0.0f));
    ASSERT_EQ(static_cast<int>(manager->BallList().size()), c.cap);
    Ball* extra = AddBall(0.0f);
    ASSERT_EQ(static_cast<int>(manager->BallList().size()), c.cap);
    EXPECT_EQ(manager->BallList().front().get(), balls[1]);
    EXPECT_EQ(manager->BallList().back().get(), extra);
    // The new ball is taken from the pool before the oldest is returned, so it cannot be the same
    // object.
    EXPECT_NE(extra, balls[0]);
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(balls[0]->gameObject()));
    EXPECT_EQ(extra->gameObject()->name, "Ball clone " + std::to_string(c.cap));
}

TEST_F(PegfallTestWorld, ABallHandedOutAgainHasOneEntryAndIsNotTrimmedByItsOldOne) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    Build();
    Ball* first = AddBall(0.0f);
    manager->DestroyBall(first);  // back to the pool; its entry stays in the list
    Ball* again = AddBall(0.0f);  // the pool hands the same object out again
    ASSERT_EQ(again, first);
    EXPECT_EQ(manager->BallList().size(), 1u);
    // Together with the reused ball this fills the list exactly to the cap. Had its old entry
    // stayed beside the new one, the list would pass the cap and the trim at the front would take
    // back a ball still in play.
    for (int i = 1; i < manager->BallLimitCount; ++i) AddBall(0.0f);
    ASSERT_EQ(static_cast<int>(manager->BallList().size()), manager->BallLimitCount);
    EXPECT_TRUE(engine::ObjectPool::IsSpawned(again->gameObject())) << "a full list trimmed nothing yet";
}

INSTANTIATE_TEST_SUITE_P(Platforms, PegfallManagerCapTest,
                         ::testing::Values(CapCase{"Android", engine::RuntimePlatform::Android, 500},
                                           CapCase{"IPhone", engine::RuntimePlatform::IPhonePlayer, 750},
                                           CapCase{"Desktop", engine::RuntimePlatform::LinuxPlayer, 750}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST_F(PegfallManagerTest, RegistryHandsOutResetBallsAndTakesThemBack) {
    Build();
    Ball* a = manager->InstantiateBall({1.0f, 2.0f, 0.0f}, true);
    ASSERT_NE(a, nullptr);
    const engine::Vector3 p = a->transform()->position();
    // A new ball is placed near the requested point, not exactly on it: up to 0.5 away in x and
    // 0.2 in y.
    EXPECT_LE(std::abs(p.x - 1.0f), 0.5f);
    EXPECT_LE(std::abs(p.y - 2.0f), 0.2f);
    EXPECT_TRUE(a->isReadyToEffected);
    EXPECT_EQ(a->gameObject()->name, "Ball clone 0");

    a->score = 27.0f;
    // Returning a ball resets its score to 1 and hands the object to the pool, but leaves its
    // entry in the list. Code that walks the list must therefore expect balls that are no longer
    // in play.
    manager->DestroyBall(a);
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(a->gameObject()));
    EXPECT_EQ(a->score, 1.0f);
    EXPECT_EQ(manager->BallList().size(), 1u);  // the registry keeps the entry

    // A ball made outside the pool stays in the scene, reset.
    auto* loose = engine::GameObject::Create("Loose");
    auto* ball = loose->AddComponent<Ball>();
    ball->score = 3.0f;
    manager->DestroyBall(ball);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_EQ(ball->score, 1.0f);
}

TEST_F(PegfallManagerTest, ClearBallSkipsDestroyedBallsAndEmptiesTheList) {
    Build();
    Ball* kept = AddBall(0.0f);
    Ball* gone = AddBall(1.0f);
    AddBall(2.0f);
    // Destroyed directly, past the manager, so the list still has an entry whose object is gone.
    // ClearBall must skip it without logging an error and still return the other balls.
    engine::Destroy(gone->gameObject());
    engine.RunFrames(1);
    manager->ClearBall();
    EXPECT_TRUE(manager->BallList().empty());
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(kept->gameObject()));
    EXPECT_EQ(manager->ballIndexTest, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The threshold itself counts as moving, and direction does not matter: 0.2 along x and -0.2 along
// y both count, 0.19999 does not.
TEST_F(PegfallManagerTest, MovingBallsAreCountedFromTheThresholdOn) {
    Build();
    const float threshold = 0.2f;  // the 32-bit 0.2 the default was widened from
    EXPECT_EQ(manager->GetMovingBallsCount({{threshold, 0.0f}, {0.0f, -threshold}, {0.19999f, 0.0f}, {}}), 2);
    EXPECT_EQ(manager->GetMovingBallsCount({}), 0);
}

// The first check would reach its limit 5 s after it began, the second at 7 s on the same clock.
// At 5.5 s the level must still be open and at 7.1 s it must be over, with one forced decision
// logged. The board has no balls, so nothing else can end it earlier.
TEST_F(PegfallManagerTest, ATimeLimitFromAnAbandonedCheckDoesNotCutTheNextOneShort) {
    Build();
    StartAndUseUpBalls();
    engine.RunFor(2.0f);
    manager->RetryCurrentLevel();
    StartAndUseUpBalls();  // the second check starts 2 s after the first
    engine.RunFor(3.5f);   // past the first check's limit
    EXPECT_EQ(State(), GameState::CheckingClearOrNot);
    engine.RunFor(1.6f);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(CountLogged("Force Clear check Time Limit : "), 1);
}
