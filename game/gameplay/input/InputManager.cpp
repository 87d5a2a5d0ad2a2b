/*
 * Turns pointer input into aiming and shooting while the game state is Running. Start builds a
 * press stream and a release stream, and the shooting, aiming, first-touch and arrow subscriptions
 * work from these or from the raw button. Dragging moves or turns the shooter, and after release
 * ShootBall fires at intervals until the next press or until the balls run out. The streams share
 * firstTouchOn, pressOnUi_ and the ball limit's runtime value, which Init resets in part for a new
 * run.
 */
#include "game/gameplay/input/InputManager.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/ForceMode2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reactive/Observables.h"
#include "engine/sdk/Haptics.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"

using engine::Input;
using engine::Observables;
using engine::Vector2;
using engine::Vector3;
using GameState = CustomEvent::GlobalGameState::GameState;

const int InputManager::Shoot = engine::Animator::StringToHash("Shoot");

namespace {

constexpr float kMaxShooterAngle = InputManager::kMaxShooterAngle;
// Spread of a shot ball around the muzzle, world units.
constexpr float kMuzzleSpread = 0.03f;
// The balls left after the debug "unlimited balls" control.
constexpr int kUnlimitedBalls = 77;

// Falls back to 1 because the aiming code divides by this width.
float ScreenWidth() {
    const int w = engine::Screen::width();
    return w > 0 ? static_cast<float>(w) : 1.0f;
}

// A press on a screen control (pause, a switch) belongs to that control, not to the board.
bool PointerOnUiControl() {
    if (!engine::EventSystem::current()) return false;
    const engine::Vector3 p = engine::Input::mousePosition();
    engine::GameObject* top = engine::EventSystem::RaycastTopObject({p.x, p.y});
    // The parents are searched too, so a press on a label or icon inside a button still counts as
    // a press on the button.
    return top && top->GetComponentInParent<engine::Selectable>() != nullptr;
}

}  // namespace

// A missing gameState counts as not running, which keeps the streams quiet without a null check in
// each of them.
bool InputManager::Running() const { return gameState && gameState->CurrentState.Value() == GameState::Running; }

bool InputManager::BallsLeft() const {
    return levelSettings && levelSettings->ballLimit && levelSettings->ballLimit->RuntimeValue > 0;
}

engine::Transform* InputManager::ShooterTransform() const {
    return ballShooter ? ballShooter->transform() : nullptr;
}

void InputManager::Start() {
    if (engine::Transform* shooter = ShooterTransform()) {
        ballShooterAnim = ballShooter->GetComponent<engine::Animator>();
        initShooterPosition = shooter->position();
        initShooterRotation = shooter->rotation();
    } else {
        engine::Debug::LogError("[InputManager] ballShooter is not set: nothing can be aimed or shot");
    }
    if (!gameState) engine::Debug::LogError("[InputManager] gameState is not set: input stays idle");

    Instance = this;
    if (scoreValue) scoreValue->Init();
    ballTrailOn = true;

    // Board touches only: a press that lands on a screen control, and its release, are the
    // control's.
    inputMouseDownStream = Observables::EveryUpdate().Where([this](int64_t) {
        if (!Input::GetMouseButtonDown(0)) return false;
        // The answer is kept until the next press, so the release stream can tell whose release it
        // sees. A press that starts on a button and is lifted over the board therefore fires
        // nothing.
        pressOnUi_ = PointerOnUiControl();
        return !pressOnUi_;
    });
    inputMouseUpStream =
        Observables::EveryUpdate().Where([this](int64_t) { return Input::GetMouseButtonUp(0) && !pressOnUi_; });

    // Both touch streams must exist by now, because the shooting and aiming chains take copies of
    // them as their start and stop signals.
    StartShootBallStream();

    // First touch of a run: the opening effect, once.
    inputMouseDownStream.Where([this](int64_t) { return Running(); })
        .Subscribe([this] {
            // Clears a Shoot trigger left unconsumed by an earlier shot, so the touch does not
            // play the recoil late.
            if (ballShooterAnim) ballShooterAnim->ResetTrigger(Shoot);
            if (!firstTouchOn && Script::PegfallManager::Instance) {
                Script::PegfallManager::Instance->ShowOnTouchToGameStartEffect();
            }
            firstTouchOn = true;
        })
        .AddTo(this);

    StartAimingStream();

    // The arrow is visible while the player may aim: until the first touch, then while held.
    shooterArrowGuideStream =
        Observables::EveryUpdate()
            .Select([this](int64_t) {
                // Before the first touch the arrow shows without a press; afterwards it shows only
                // while the button is held. Running out of balls hides it in either case.
                return Running() && BallsLeft() && (!firstTouchOn || Input::GetMouseButton(0));
            })
            .DistinctUntilChanged()
            .Subscribe([this](bool show) {
                arrowShown_ = show;
                if (ballShooterArrowGuage) ballShooterArrowGuage->SetActive(show);
            });
}

// A round's first shot comes at the later of the release and the end of the guide time. With a
// guide time of 0.5 s, lifting after 0.3 s fires at about 0.5 s, and lifting after 0.8 s fires at
// about 0.8 s. The state filter only silences the stream, so shooting can resume when balls or the
// running state return.
void InputManager::StartShootBallStream() {
    // Each round waits for the finger to lift and for the guide time to pass, fires at most once
    // per interval, and ends at the next touch; the next round starts at once, so its guide time
    // counts from that touch.
    shootBallStream = Observables::EveryUpdate()
                          .Where([this](int64_t) { return Running() && BallsLeft() && firstTouchOn; })
                          .SkipUntil(inputMouseUpStream)
                          .SkipUntil(Observables::Timer(guideArrowAliveSec))
                          .ThrottleFirst(shootInterval)
                          .TakeUntil(inputMouseDownStream)
                          .Repeat()
                          .Subscribe([this] { ShootBall(); });
}

void InputManager::StartAimingStream() {
    // The old control ends before the new one starts.
    shootMethod.Dispose();
    // Positions are passed on only while running. Pairwise turns x values 100, 110, 130 into the
    // steps 10 and 20, so the controls receive movement per step and not the distance from the
    // touch-down.
    mousePositionAsObservable = Observables::EveryUpdate()
                                    .Where([this](int64_t) { return Running(); })
                                    .Select([](int64_t) { return Input::mousePosition(); });
    // Pairs of consecutive positions from a touch-down to its touch-up (the touch-down frame's
    // position starts the first pair), repeated for every touch.
    const auto drag = mousePositionAsObservable.SkipUntil(inputMouseDownStream)
                          .TakeUntil(inputMouseUpStream)
                          .Pairwise()
                          .DistinctUntilChanged()
                          .Repeat();
    // The mode is read once, here, so a change of shootingType takes effect only when this method
    // runs again.
    switch (shootingType) {
        case ShootingType::SWIPE:
            shootMethod = drag.Subscribe(
                [this](const engine::Pair<Vector3>& p) { SwipeControl(p.Current.x - p.Previous.x); });
            break;
        case ShootingType::ARROW_TIMING:
            shootMethod = drag.Subscribe(
                [this](const engine::Pair<Vector3>& p) { AngleControl(p.Current.x - p.Previous.x); });
            break;
        default:
            engine::Debug::LogError("[InputManager] unknown shootingType " +
                                    std::to_string(static_cast<int>(shootingType)) + ": aiming is off");
            break;
    }
}

// Turns the shooter by the drag's share of the screen width times the sensitivity, in degrees.
// With sensitivity 100, a step of 108 pixels on a 1080 pixel wide screen turns it by 10 degrees.
void InputManager::AngleControl(float dx) {
    engine::Transform* shooter = ShooterTransform();
    if (!shooter) return;
    const float a = angleControlSensitivity * dx / ScreenWidth();
    const engine::Quaternion turned =
        shooter->rotation() * engine::Quaternion::AngleAxis(a, Vector3::forward());
    // Euler angles read from 0 to 360, so a tilt of -10 appears as 350 and each side needs its own
    // test. With a limit of 60, a reading of 75 becomes 60, and 290, which means -70, becomes -60.
    const float z = turned.eulerAngles().z;
    if (z > kMaxShooterAngle && z < 180.0f) {
        shooter->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, kMaxShooterAngle));
    } else if (z >= 180.0f && z < 360.0f - kMaxShooterAngle) {
        shooter->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, -kMaxShooterAngle));
    } else {
        shooter->SetRotation(turned);
    }
}

void InputManager::SwipeControl(float dx) {
    engine::Transform* shooter = ShooterTransform();
    if (!shooter) return;
    // Maps a step from minus one to plus one screen width onto 0 to 1, then onto the range between
    // the limits, which thus also scale the step. With limits -2 and 2 and sensitivity 1, a
    // quarter width gives t = 0.625 and an offset of 0.5. A zero step gives a zero offset only
    // when the limits are symmetric about zero.
    const float t = engine::Mathf::Clamp01((dx / ScreenWidth() + 1.0f) * 0.5f);
    const float offset = (swipeXLimitMin + (swipeXLimitMax - swipeXLimitMin) * t) * swipeControlSensitivity;
    Vector3 p = shooter->position();
    p.x = engine::Mathf::Clamp(p.x + offset, swipeXLimitMin, swipeXLimitMax);
    shooter->SetPosition(p);
}

void InputManager::Update() {
    if (Running() && !(levelSettings && levelSettings->ballLimit)) engine::Debug::LogError("levelSettings => null");
}

void InputManager::OnDestroy() {
    // Clears the shared instance only if it is still this one, so a successor that has already
    // registered stays in place.
    if (Instance.get() == this) Instance = nullptr;
    // The callbacks capture this, so they must end with the component; the first-touch
    // subscription is tied to it through AddTo instead.
    shootBallStream.Dispose();
    shootMethod.Dispose();
    shooterArrowGuideStream.Dispose();
}

void InputManager::ShootBall() {
    SpawnArrowTimingBall();
    if (Script::PegfallManager::Instance && Script::PegfallManager::Instance->isHapticOn) {
        engine::Haptics::Haptic(engine::HapticTypes::MediumImpact);
    }
    // The shot is charged even when no ball could be made. The shooting stream checks BallsLeft
    // before each shot, so it does not take the count below zero.
    if (levelSettings && levelSettings->ballLimit) levelSettings->ballLimit->RuntimeValue -= 1;
    if (ballShooterAnim) ballShooterAnim->SetTrigger(Shoot);
}

void InputManager::SpawnArrowTimingBall() {
    auto manager = Script::PegfallManager::Instance;
    if (!manager) {
        engine::Debug::LogError("[InputManager] no PegfallManager: the shot makes no ball");
        return;
    }
    if (!arrowTimingFirePosition) {
        engine::Debug::LogError("[InputManager] arrowTimingFirePosition is not set: the shot makes no ball");
        return;
    }
    engine::Transform* muzzle = arrowTimingFirePosition.get();
    const Vector2 r = engine::Random::insideUnitCircle();
    const Vector3 at = muzzle->position() + Vector3{r.x * kMuzzleSpread, r.y * kMuzzleSpread, 0.0f};
    DefaultNamespace::Ball* ball = manager->InstantiateBall(at, false);
    if (!ball) return;
    // Must come before the push: Init restores the mass, and an impulse changes speed by force
    // divided by mass, so 10 on a mass of 2 adds 5 units per second.
    ball->Init();
    // The shot points from the muzzle's parent to the muzzle, so it follows the aim when that
    // parent turns. A parent at (0, 4) and a muzzle at (0, 3) give (0, -1). Without a parent the
    // two points coincide and there is no direction.
    const Vector3 from = muzzle->parent() ? muzzle->parent()->position() : muzzle->position();
    const Vector2 direction = Vector2{muzzle->position().x - from.x, muzzle->position().y - from.y}.normalized();
    if (ball->cachedRigidBody2D) {
        ball->cachedRigidBody2D->AddForce(direction * forceMagnitude, engine::ForceMode2D::Impulse);
    }
}

void InputManager::Init() {
    // Brings back the untouched state: the arrow shows without a press, and the next touch plays
    // the opening effect again.
    firstTouchOn = false;
    if (levelSettings && levelSettings->ballLimit) {
        levelSettings->ballLimit->RuntimeValue = levelSettings->ballLimit->InitialValue;
    }
    if (scoreValue) scoreValue->Init();
}

void InputManager::OnShootMethodChanged(bool swipe) {
    if (engine::Transform* shooter = ShooterTransform()) {
        // Returns to the pose saved in Start, so a tilt from one mode or a shift from the other
        // does not carry over.
        shooter->SetPosition(initShooterPosition);
        shooter->SetRotation(initShooterRotation);
    }
    shootingType = swipe ? ShootingType::SWIPE : ShootingType::ARROW_TIMING;
    // Before Start the streams do not exist yet; Start picks the new mode up.
    if (inputMouseDownStream.IsValid()) StartAimingStream();
}

void InputManager::OnToggleTrailOnOff(bool toggle) {
    // Stored before the early return because balls read the switch when they are reset; the loop
    // below only updates those already in play.
    ballTrailOn = toggle;
    if (!Script::PegfallManager::Instance) return;
    for (const auto& handle : Script::PegfallManager::Instance->BallList()) {
        DefaultNamespace::Ball* ball = handle.get();
        if (ball && ball->trail) ball->trail->SetEnabled(toggle);
    }
}

// Read on every drag step, so it applies even in the middle of a drag; SwipeControl has its own
// sensitivity.
void InputManager::OnSensitiveChanged(float value) { angleControlSensitivity = value; }

void InputManager::UnlimitBallTest() {
    // Only the runtime value changes, so the next Init restores the level's own limit.
    if (levelSettings && levelSettings->ballLimit) levelSettings->ballLimit->RuntimeValue = kUnlimitedBalls;
}

void InputManager::DestroyBall(engine::GameObject* otherGameObject) {
    if (otherGameObject) engine::Destroy(otherGameObject);
}

