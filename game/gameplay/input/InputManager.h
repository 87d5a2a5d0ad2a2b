#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subscription.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/GlobalGameState.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/LevelSettings.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

/// Turns the player's one finger into aiming and shots: dragging turns (arrow timing) or slides
/// (swipe) the shooter, lifting the finger pours a stream of balls until the level's allowance is
/// used up or the finger touches again. Counts the balls left, shows the aiming arrow while the
/// player may aim, and starts the run's opening effect at the first touch.
class InputManager : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    /// How dragging aims the shooter.
    enum class ShootingType : int32_t {
        ARROW_TIMING = 0,  ///< dragging turns the shooter, within +-60 degrees
        SWIPE = 1,         ///< dragging slides the shooter along x, within [swipeXLimitMin, swipeXLimitMax]
    };

    /// The shooter never turns further than this from upright, either way (degrees).
    static constexpr float kMaxShooterAngle = 60.0f;

    InputManager() = default;
    ~InputManager() override = default;
    std::string TypeName() const override { return "InputManager"; }

    /// The single input manager; set when it is started, cleared when it is destroyed.
    static inline engine::Handle<InputManager> Instance;
    /// The settings of the level being played; set by the level set-up, read by the screens.
    static inline std::shared_ptr<LevelSettings> levelSettings;
    /// The identifier of the shooter's animation trigger "Shoot".
    static const int Shoot;

    // ---- editor ----
    ShootingType shootingType = ShootingType::ARROW_TIMING;
    /// The shooter; carries the Animator with the trigger "Shoot".
    engine::Handle<engine::GameObject> ballShooter;
    /// The aiming arrow on the shooter.
    engine::Handle<engine::GameObject> ballShooterArrowGuage;
    /// The muzzle, a child of the shooter's turning part: shots go from its parent to it.
    engine::Handle<engine::Transform> arrowTimingFirePosition;
    /// The impulse given to a shot ball.
    float forceMagnitude = 10.0f;
    /// The level's score.
    std::shared_ptr<FloatVariable> scoreValue;
    /// After a touch, no shot is fired until this many seconds have passed.
    float guideArrowAliveSec = 1.0f;
    /// The shortest time between two shots, seconds.
    float shootInterval = 0.1f;
    std::shared_ptr<CustomEvent::GlobalGameState> gameState;
    /// Degrees of turn per screen width of drag.
    float angleControlSensitivity = 60.0f;
    float swipeControlSensitivity = 3.0f;
    float swipeXLimitMax = 6.0f;
    float swipeXLimitMin = -6.0f;

    // ---- run state ----
    /// Trails of new balls are shown; true when started.
    bool ballTrailOn = true;
    /// The shooter's pose when started.
    engine::Vector3 initShooterPosition{};
    engine::Quaternion initShooterRotation{};
    /// The player has touched the screen in this run.
    bool firstTouchOn = false;
    engine::Handle<engine::Animator> ballShooterAnim;

    // ---- hooks ----
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- operations ----
    /// A new run: not touched yet, the allowance back to its initial value, the score back to 0.
    void Init() override;
    /// The shooter back to its start pose, then aiming by swipe (true) or by turning (false).
    void OnShootMethodChanged(bool swipe);
    /// Shows or hides the trails of new balls and of every registered ball that still exists.
    void OnToggleTrailOnOff(bool toggle);
    /// angleControlSensitivity <- value.
    void OnSensitiveChanged(float value);
    /// Sets the balls left to 77 (debug); nothing without level settings or a ball limit.
    void UnlimitBallTest();
    /// Destroys the object outright, bypassing the object pool (the dead zone's removal).
    void DestroyBall(engine::GameObject* otherGameObject);

    /// True while the aiming arrow is shown by this manager (after the first Update).
    bool arrowShown() const { return arrowShown_; }

private:
    void StartShootBallStream();
    void StartAimingStream();
    void ShootBall();
    void SpawnArrowTimingBall();
    void AngleControl(float dx);
    void SwipeControl(float dx);
    bool Running() const;
    bool BallsLeft() const;
    engine::Transform* ShooterTransform() const;

    /// Frames in which the primary button went down / up.
    engine::Observable<int64_t> inputMouseDownStream;
    engine::Observable<int64_t> inputMouseUpStream;
    engine::Subscription shootBallStream;
    /// The pointer position of every frame in which the state is Running.
    engine::Observable<engine::Vector3> mousePositionAsObservable;
    engine::Subscription shootMethod;
    engine::Subscription shooterArrowGuideStream;
    bool arrowShown_ = false;
    /// The current press started on a screen control.
    bool pressOnUi_ = false;
};
