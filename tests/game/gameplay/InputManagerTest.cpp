// Touch timing of the fire, aiming by turning and by sliding, the aiming arrow, the run reset and
// the debug operations of the input manager, on a headless board with a real level manager.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/ball/Ball.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

using ShootingType = InputManager::ShootingType;

// Shots can only leave on a frame, so time checks allow one or two of these as slack.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWidth = 1080.0f;  // Screen::width() after Screen::Reset()

// Tests work through touches: Down, Move and Up set the touch, and the next frame hands it to the
// input manager, so effects are read after a Frame. The object pointers belong to the scene.
class InputManagerTest : public BoardTestWorld {
protected:
    /// A running level with `balls` to shoot, the shooter at (0, 5) with its muzzle 1 below it.
    void Build(int balls, ShootingType type = ShootingType::ARROW_TIMING) {
        MakeManager(balls);

        shooter = Make("Shooter");
        shooter->transform()->SetPosition({0.0f, 5.0f, 0.0f});
        muzzle = Make("Muzzle", shooter);
        // The barrel runs from the shooter to the muzzle, so this child offset makes it point
        // straight down and puts the muzzle at (0, 4).
        muzzle->transform()->SetLocalPosition({0.0f, -1.0f, 0.0f});
        arrow = Make("Arrow", shooter);
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddParameter("Shoot", engine::AnimatorController::ParameterType::Trigger);
        controller->AddState("Idle");
        shooter->AddComponent<engine::Animator>()->controller = controller;

        auto* inputGo = Make("InputManager");
        // Inactive while the fields are filled, so that the input manager first wakes up with its
        // shooter, muzzle and game state in place.
        inputGo->SetActive(false);
        input = inputGo->AddComponent<InputManager>();
        input->shootingType = type;
        input->ballShooter = shooter;
        input->ballShooterArrowGuage = arrow;
        input->arrowTimingFirePosition = muzzle->transform();
        input->scoreValue = score;
        input->gameState = gameState;
        inputGo->SetActive(true);

        Frame();  // Start
        manager->OnGameStart();
        Frame();
        // Firing and aiming both need a running level, so a failed start is caught here and not in
        // some later check.
        ASSERT_EQ(gameState->CurrentState.Value(), GameState::Running);
    }

    int BallsLeft() const { return settings->ballLimit->RuntimeValue; }
    /// Game times of the shots so far (each shot plays one medium haptic pulse).
    std::vector<double> ShotTimes() const {
        std::vector<double> out;
        for (const auto& p : haptics.pulses()) {
            if (p.type == engine::HapticTypes::MediumImpact) out.push_back(p.time);
        }
        return out;
    }

    /// A drag from `fromX` to `toX` in `steps` moves, one per frame, then the finger lifts.
    void Drag(float fromX, float toX, int steps = 10) {
        // Each position is worked out from the start of the drag, so rounding does not add up and
        // the last move lands on toX. A drag from 0 to 1080 in ten steps moves 108 per frame.
        Down(fromX);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Move(fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(steps));
            Frame();
        }
        Up(toX);
        Frame();
    }

    /// The shooter's turn about the screen axis in (-180, 180].
    float ShooterAngle() const {
        // Euler angles come as 0 to 360, so a turn to the left reads as 330 and is returned as
        // -30, which can be compared with the signed limits.
        const float z = shooter->transform()->rotation().eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    std::shared_ptr<FloatVariable> score = std::make_shared<FloatVariable>();
    InputManager* input = nullptr;
    engine::GameObject* shooter = nullptr;
    engine::GameObject* muzzle = nullptr;
    engine::GameObject* arrow = nullptr;
};

// ---- fire timing ----

struct TouchCase {
    const char* name;
    float holdSeconds;
    float firstShotAfterDown;  // expected delay of the first shot after the touch began
};

// Runs the timing test once for each touch case, on the same board as the other input tests.
class InputTouchTimingTest : public InputManagerTest, public ::testing::WithParamInterface<TouchCase> {};

// The first shot is due at the later of two moments: the release, or one second after the touch
// began. Holding for 0.3 seconds gives a shot at 1.0, holding for 3 seconds gives one at 3.0.
TEST_P(InputTouchTimingTest, FireStartsAtReleaseButNotBeforeTheGuideTime) {
    const TouchCase c = GetParam();
    Build(50);
    RunFor(0.5f);
    ASSERT_TRUE(ShotTimes().empty()) << "nothing is fired before the first touch";

    Down(540.0f);
    Frame();
    ASSERT_TRUE(engine::Input::GetMouseButtonDown(0));
    // Taken after the frame that delivered the touch, because the input manager cannot have seen
    // it earlier. The delays below count from here.
    const double downAt = engine::Time::time;
    EXPECT_TRUE(input->firstTouchOn);
    while (engine::Time::time < downAt + c.holdSeconds - 1e-4) Frame();
    EXPECT_TRUE(ShotTimes().empty()) << "nothing is fired while the finger is down";
    Up(540.0f);
    Frame();
    const double upAt = engine::Time::time;
    RunFor(1.5f);

    const std::vector<double> shots = ShotTimes();
    // The spacing check needs at least two shots, or its loop would pass without comparing
    // anything.
    ASSERT_GE(shots.size(), 2u);
    EXPECT_GE(shots[0], upAt - 1e-9);
    EXPECT_GE(shots[0] - downAt, c.firstShotAfterDown - 1e-6);
    // Two frames of slack, as the release and the shot each have to wait for a frame.
    EXPECT_LE(shots[0] - downAt, c.firstShotAfterDown + 2.0f * kFrame);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.1 - 1e-6) << "shot " << i;
    // Every shot takes one ball from the limit and adds one to the manager's list, so the three
    // counts have to agree.
    EXPECT_EQ(BallsLeft(), 50 - static_cast<int>(shots.size()));
    EXPECT_EQ(manager->BallList().size(), shots.size());
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Touches, InputTouchTimingTest,
                         ::testing::Values(TouchCase{"ShortTouch", 0.3f, 1.0f}, TouchCase{"LongHold", 3.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

TEST_F(InputManagerTest, ATouchDuringTheFireStopsItUntilRelease) {
    Build(50);
    Down(540.0f);
    Frame();
    Up(540.0f);
    Frame();
    // The short touch has to wait out the one second guide time first, which leaves roughly 0.3
    // seconds of firing before the next touch.
    RunFor(1.3f);
    const size_t before = ShotTimes().size();
    ASSERT_GT(before, 0u);

    Down(540.0f);
    Frame();
    // Long enough to pass the guide time while held, so that the release alone decides when firing
    // goes on.
    RunFor(1.5f);
    EXPECT_EQ(ShotTimes().size(), before) << "no shot while held";
    Up(540.0f);
    Frame();
    const double upAt = engine::Time::time;
    RunFor(0.5f);
    const std::vector<double> shots = ShotTimes();
    ASSERT_GT(shots.size(), before);
    EXPECT_NEAR(shots[before], upAt, kFrame + 1e-6) << "held longer than the guide time: fire resumes at release";
}

TEST_F(InputManagerTest, APressOnAScreenControlIsNotABoardTouch) {
    Build(50);
    // The screen controls need the UI system and an event system; without them the press would go
    // to the board and start the fire.
    engine::UiSystem::Install(engine);
    Make("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvasGo = Make("Canvas");
    engine::RectTransform::Ensure(canvasGo);
    canvasGo->AddComponent<engine::Canvas>();
    engine::RectTransform* pause = engine::RectTransform::Create("Pause", canvasGo->transform(), {200, 200});
    pause->gameObject()->AddComponent<engine::Image>();
    int clicks = 0;
    pause->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    // Lays the button out before the press, so that the touch is tested against its final place.
    engine::Canvas::ForceUpdateCanvases();
    Frame();

    const float cx = kWidth / 2.0f, cy = 1920.0f / 2.0f;  // the button sits in the middle of the screen
    Down(cx, cy);
    Frame();
    Up(cx, cy);
    Frame();
    // Longer than the guide time, so a press wrongly taken for a board touch would have fired by
    // now.
    RunFor(1.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input->firstTouchOn);
    EXPECT_TRUE(ShotTimes().empty());

    Down(cx, 200.0f);  // the board, below the control
    Frame();
    Up(cx, 200.0f);
    Frame();
    RunFor(1.5f);
    EXPECT_TRUE(input->firstTouchOn);
    EXPECT_FALSE(ShotTimes().empty());
}

TEST_F(InputManagerTest, FiveBallsLeftGiveExactlyFiveShotsAndTheArrowHidesAfterTheLast) {
    Build(5);
    EXPECT_TRUE(arrow->activeSelf()) << "visible until the first touch";
    Down(540.0f);
    Frame();
    EXPECT_TRUE(arrow->activeSelf()) << "visible while held";
    Up(540.0f);
    Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "hidden while lifted";
    // One second of guide time and four gaps of 0.1 need at least 1.4 seconds. The rest leaves
    // room for a sixth shot to show up if the limit were not kept.
    RunFor(3.0f);

    const std::vector<double> shots = ShotTimes();
    ASSERT_EQ(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.1 - 1e-6) << "shot " << i;
    EXPECT_EQ(BallsLeft(), 0);
    EXPECT_EQ(manager->BallList().size(), 5u);
    // Using up the last ball also ends the running state, so the second touch below meets both an
    // empty limit and a stopped level.
    EXPECT_NE(gameState->CurrentState.Value(), GameState::Running);

    Down(540.0f);
    Frame();
    Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "no balls left: holding no longer shows the arrow";
    Up(540.0f);
    RunFor(2.0f);
    EXPECT_EQ(ShotTimes().size(), 5u);
}

TEST_F(InputManagerTest, WithNoBallsLeftTheArrowStaysHiddenAndNothingFires) {
    Build(10);
    // The input's own settings run dry while the level manager's keep the level running.
    auto dry = std::make_shared<LevelSettings>();
    dry->ballLimit = std::make_shared<IntVariable>();
    // The settings are a static of the input manager, so swapping them leaves the level manager
    // with its own ten balls.
    InputManager::levelSettings = dry;
    Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "not touched yet, but nothing to shoot";
    Down(540.0f);
    Frame();
    EXPECT_FALSE(arrow->activeSelf()) << "held, but nothing to shoot";
    Up(540.0f);
    RunFor(2.0f);
    // Makes sure the missing shots come from the empty limit and not from a level that has ended.
    ASSERT_EQ(gameState->CurrentState.Value(), GameState::Running);
    EXPECT_TRUE(ShotTimes().empty());
    EXPECT_EQ(dry->ballLimit->RuntimeValue, 0);
}

TEST_F(InputManagerTest, AShotLeavesTheMuzzleAlongTheBarrelAndFiresTheShootTrigger) {
    Build(10);
    auto* anim = shooter->GetComponent<engine::Animator>();
    Down(540.0f);
    Frame();
    Up(540.0f);
    Frame();
    // Stops as soon as the first ball is out, so its velocity is read before gravity or a bounce
    // can change it much.
    engine.RunUntil([&] { return !manager->BallList().empty(); }, 120);
    ASSERT_EQ(manager->BallList().size(), 1u);
    DefaultNamespace::Ball* ball = manager->BallList().front().get();
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->cachedRigidBody2D, nullptr);
    EXPECT_TRUE(anim->IsTriggerSet(InputManager::Shoot));
    // Impulse 10 on a 1 kg body pointing from the shooter to the muzzle: straight down.
    const engine::Vector2 v = ball->cachedRigidBody2D->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, -input->forceMagnitude, 1e-3f);

    Down(540.0f);
    Frame();
    EXPECT_FALSE(anim->IsTriggerSet(InputManager::Shoot)) << "a touch resets the trigger";
}

// ---- aiming ----

struct AngleCase {
    const char* name;
    std::vector<float> strokes;  // screen widths per drag, signed
    float sensitivity;
    float expectedAngle;
};

// The angle is the drag in screen widths times the sensitivity, held within 60 degrees to each
// side. A quarter width at 120 gives 30. Coming back from the limit counts from the limit itself:
// one width to +60, then half a width back is 60 - 30 = 30.
TEST_F(InputManagerTest, AngleControlTurnsBySensitivityPerWidthWithinSixtyDegrees) {
    Build(500);
    const std::vector<AngleCase> cases = {
        {"one width right", {1.0f}, 60.0f, 60.0f},
        {"two widths right stay at +60", {1.0f, 1.0f}, 60.0f, 60.0f},
        {"half a width left", {-0.5f}, 60.0f, -30.0f},
        {"two widths left stay at -60", {-1.0f, -1.0f}, 60.0f, -60.0f},
        {"back from the clamp", {1.0f, -0.5f}, 60.0f, 30.0f},
        {"doubled sensitivity", {0.25f}, 120.0f, 30.0f},
    };
    for (const AngleCase& c : cases) {
        // All cases share one shooter, so the pose must be reset before each, or the angle of the
        // last case would carry over.
        input->OnShootMethodChanged(false);  // back to the start pose
        input->OnSensitiveChanged(c.sensitivity);
        ASSERT_NEAR(ShooterAngle(), 0.0f, 1e-4f) << c.name;
        for (float widths : c.strokes) {
            // Drags to the right start at the left edge and drags to the left at the right edge,
            // so a full width fits on the screen. Two widths therefore take two strokes.
            const float from = widths > 0 ? 0.0f : kWidth;
            Drag(from, from + widths * kWidth);
            EXPECT_LE(std::fabs(ShooterAngle()), 60.0f + 1e-3f) << c.name;
        }
        EXPECT_NEAR(ShooterAngle(), c.expectedAngle, 1e-2f) << c.name;
        EXPECT_NEAR(shooter->transform()->position().x, 0.0f, 1e-6f) << c.name << ": turning never slides";
    }
}

TEST_F(InputManagerTest, SwipeControlSlidesWithinItsLimits) {
    Build(500, ShootingType::SWIPE);
    // A twentieth of the width: t = 0.525, offset = (-6 + 12 * 0.525) * 3 = 0.9.
    Drag(500.0f, 554.0f, 1);
    EXPECT_NEAR(shooter->transform()->position().x, 0.9f, 1e-4f);
    EXPECT_NEAR(shooter->transform()->position().y, 5.0f, 1e-6f);
    // A full width moves 18 units, clamped at the right limit.
    Drag(0.0f, kWidth, 1);
    // The slide starts from 0.9, so without the limit it would end at 18.9.
    EXPECT_FLOAT_EQ(shooter->transform()->position().x, 6.0f);

    // Random strokes reach the limits from many places. The position is checked after every move,
    // since one that leaves the range and comes back would not show at the end.
    for (int stroke = 0; stroke < 40; ++stroke) {
        Down(engine::Random::Range(0.0f, kWidth));
        Frame();
        for (int i = 0; i < 4; ++i) {
            Move(engine::Random::Range(0.0f, kWidth));
            Frame();
            const float x = shooter->transform()->position().x;
            ASSERT_GE(x, -6.0f) << "stroke " << stroke;
            ASSERT_LE(x, 6.0f) << "stroke " << stroke;
        }
        Up(0.0f);
        Frame();
    }
    EXPECT_NEAR(ShooterAngle(), 0.0f, 1e-4f) << "sliding never turns";

    // Switching back: the start pose, and dragging turns again.
    input->OnShootMethodChanged(false);
    EXPECT_NEAR(shooter->transform()->position().x, 0.0f, 1e-6f);
    // Half a width at the sensitivity of 60 turns it by 30 degrees.
    Drag(0.0f, kWidth * 0.5f);
    EXPECT_NEAR(ShooterAngle(), 30.0f, 1e-2f);
    EXPECT_NEAR(shooter->transform()->position().x, 0.0f, 1e-6f);
}

TEST_F(InputManagerTest, NoAimingOutsideARunningLevel) {
    Build(500);
    // The same drag would turn the shooter by 60 degrees in a running level.
    gameState->CurrentState.SetValue(GameState::GameOver);
    Drag(0.0f, kWidth);
    EXPECT_NEAR(ShooterAngle(), 0.0f, 1e-4f);
    EXPECT_FALSE(arrow->activeSelf());
}

// ---- run reset and debug operations ----

TEST_F(InputManagerTest, InitStartsANewRun) {
    Build(10);
    Down(540.0f);
    Frame();
    Up(540.0f);
    RunFor(1.5f);
    // At least one ball must be gone, or the limit going back to 10 below would prove nothing.
    ASSERT_LT(BallsLeft(), 10);
    score->RuntimeValue = 33.0f;
    // Differs from both zero and the runtime value, so an Init that only copied the initial value
    // over would leave 11 and fail.
    score->InitialValue = 11.0f;

    input->Init();
    EXPECT_FALSE(input->firstTouchOn);
    EXPECT_EQ(BallsLeft(), 10);
    EXPECT_EQ(score->RuntimeValue, 0.0f);
    EXPECT_EQ(score->InitialValue, 0.0f);
    Frame();
    EXPECT_TRUE(arrow->activeSelf()) << "not touched yet in the new run";
}

TEST_F(InputManagerTest, DebugOperations) {
    Build(10);
    input->UnlimitBallTest();
    // The call raises the limit to a fixed 77 balls, so shots still count down from there.
    EXPECT_EQ(BallsLeft(), 77);

    Down(540.0f);
    Frame();
    Up(540.0f);
    // Two balls have to be out before the toggle, to show that it also reaches balls already on
    // the board.
    engine.RunUntil([&] { return manager->BallList().size() >= 2; }, 240);
    ASSERT_GE(manager->BallList().size(), 2u);
    input->OnToggleTrailOnOff(false);
    EXPECT_FALSE(input->ballTrailOn);
    for (const auto& b : manager->BallList()) {
        ASSERT_NE(b->trail, nullptr);
        EXPECT_FALSE(b->trail->enabled());
    }
    // Balls shot while trails are off come without one (the shot resets the ball once more).
    const std::size_t before = manager->BallList().size();
    // Waits for two more balls, so that some of those checked were shot after the toggle.
    engine.RunUntil([&] { return manager->BallList().size() >= before + 2; }, 240);
    ASSERT_GE(manager->BallList().size(), before + 2);
    for (const auto& b : manager->BallList()) EXPECT_FALSE(b->trail->enabled()) << b->gameObject()->name;
    input->OnToggleTrailOnOff(true);
    for (const auto& b : manager->BallList()) EXPECT_TRUE(b->trail->enabled());

    // Missing settings while running: an error every frame, and the debug call stays harmless.
    errors.clear();
    InputManager::levelSettings = nullptr;
    Frame();
    Frame();
    int count = 0;
    // Each comparison adds 1 for a match and 0 otherwise, so other errors logged in these frames
    // do not disturb the count.
    for (const auto& e : errors) count += e == "levelSettings => null";
    EXPECT_EQ(count, 2);
    // Called with the settings still null; getting through it without a crash is the check.
    input->UnlimitBallTest();
}

TEST_F(InputManagerTest, DestroyBallRemovesTheObjectOutright) {
    Build(10);
    auto* go = Make("Thing");
    engine::Handle<engine::GameObject> handle(go);
    input->DestroyBall(go);
    // A null object has to be accepted and ignored.
    input->DestroyBall(nullptr);
    // The handle is read only after a frame, which gives the destruction time to take effect.
    Frame();
    EXPECT_FALSE(handle);
}

}  // namespace
