#pragma once
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/level/WinBooking.h"
#include "game/gameplay/shared/GameEvent.h"
#include "game/gameplay/shared/GlobalGameState.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/LevelSettings.h"
#include "game/gameplay/shared/PlayingLevelData.h"

class ChainManager;

namespace engine {
class VirtualCamera;
}
namespace DefaultNamespace {
class Ball;
}
namespace Script::CustomTrigger {
class GameClearCheckerByBallWeight;
}

namespace Script {

/// Runs a level from its start to success or failure: owns the game state, waits for the balls
/// to settle once the allowance is used up, asks the clear checker, plays the winning finale
/// (chains, camera, cola) and books the win. Keeps the registry of live balls through which
/// every other component creates and removes balls, chooses and sets up the level maps, and
/// offers the start, retry, next and previous operations of the screens.
class PegfallManager : public engine::Component, public CustomTrigger::IInitializable {
public:
    using GameState = CustomEvent::GlobalGameState::GameState;

    PegfallManager();
    ~PegfallManager() override;
    std::string TypeName() const override { return "PegfallManager"; }

    /// The single manager; set when it is created, cleared when it is destroyed.
    static inline engine::Handle<PegfallManager> Instance;

    // ---- level flow (editor references and values) ----
    std::shared_ptr<PlayingLevelData> globalLevelData;
    std::shared_ptr<CustomEvent::GlobalGameState> gameState;
    std::shared_ptr<CustomEvent::GameEvent> successEvent;
    std::shared_ptr<CustomEvent::GameEvent> failEvent;
    std::shared_ptr<CustomEvent::GameEvent> gotoFirstUIEvent;
    /// Quiet time after the last chain break before the win is booked, seconds.
    float timeToWaitforSendingSuccessEventWhenFinishChainBreak = 2.0f;
    engine::Handle<CustomTrigger::GameClearCheckerByBallWeight> clearCheckGuage;
    /// The settings of the level being played; set by the level set-up only.
    std::shared_ptr<LevelSettings> levelSettings;
    /// A ball at least this fast counts as moving (the 32-bit 0.2 widened).
    double clearCheckBallMagnitude = 0.20000000298023224;
    /// The ball template; replaced at run time by the player's ball skin.
    engine::ObjectTemplate ballPrefab;
    /// Balls handed out since the last clearing (names the ball objects).
    int ballIndexTest = 0;
    /// The cap on BallList in force, and the caps per platform.
    int BallLimitCount = 750;
    int BallLimitAtAndroid = 500;
    int BallLimitAtIPhone = 750;
    int BallLimitAtETC = 750;
    /// Haptic feedback wanted (settings-store "isHapticOn").
    bool isHapticOn = true;
    /// Chains broken in this run; each breaking chain raises it by 1.
    engine::ObservableValue<int> jointBreakEventCount{0};

    // ---- level maps (editor) ----
    engine::Handle<engine::GameObject> levelMapParent;
    engine::Handle<engine::GameObject> cpiTestLevelMapParent;
    /// The children of the active map parent, in child order.
    std::vector<engine::Handle<engine::GameObject>> levelMaps;
    /// True while the CPI test maps are in use.
    bool onCPITest = false;

    // ---- finale (editor) ----
    /// The chains in play, top down; the first is the camera's resting target.
    std::vector<engine::Handle<ChainManager>> chains;
    /// Inactive spare copies, one per chain, same order.
    std::vector<engine::Handle<ChainManager>> chainClones;
    engine::Handle<engine::VirtualCamera> camera;
    /// The camera's follow body, which holds the follow offset (the virtual camera itself here).
    engine::Handle<engine::VirtualCamera> vCamTransposer;
    engine::Vector3 initFollowTargetPosition{};
    float initFov = 60.0f;
    engine::Vector3 vCamFollowOffset{};
    engine::Handle<engine::GameObject> coke;
    engine::Handle<engine::Transform> cokeInitPosition;
    engine::Handle<engine::Transform> cokeRunningPosition;
    float cokeExplosionDelay = 2.0f;
    engine::ObjectTemplate cokeExplosionPrefab;
    engine::Vector3 cokeExplosionStrength{0, 1, 0};
    bool isCokeExploded = false;

    // ---- hooks ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- public operations ----
    /// Resets the run, empties the registry and starts the level (state Running).
    void OnGameStart();
    /// Back to the waiting screen with the same map and level number.
    void RetryCurrentLevel();
    /// Back to the waiting screen with the next map (cyclic) and level number + 1.
    void GotoNextLevel();
    /// Back to the waiting screen with the previous map (cyclic) and level number - 1.
    void GotoPrevLevel();
    /// Back to the waiting screen with the level of progression index `level` (clamped to
    /// kMinLevelIndex..kMaxLevelIndex) and the map that as many next / previous moves would
    /// show, in one reset whatever the distance (tools and tests).
    void GotoLevel(int level);
    /// Wins the level at once (debug).
    void ForceSuccessTest();
    /// Resets what a run changed: time scale 1, finale stopped, fresh chains, camera reset, the
    /// bottle whole again and back to its waiting place.
    void Init() override;

    /// A ball from the pool at `spawnPosition` (spread by up to 0.5 in x and 0.2 in y when
    /// `addRandom`), from `prefab` or ballPrefab when empty; reset, registered, and the oldest
    /// entry removed when the registry exceeds BallLimitCount. Null when there is no template.
    DefaultNamespace::Ball* InstantiateBall(const engine::Vector3& spawnPosition, bool addRandom,
                                            const engine::ObjectTemplate& prefab = engine::ObjectTemplate());
    /// Resets the ball and gives it back to the pool when it came from there (the registry keeps
    /// its entry).
    void DestroyBall(DefaultNamespace::Ball* host);
    /// Removes every registered ball that still exists and empties the registry.
    void ClearBall();
    /// The registered balls, oldest first; entries of destroyed balls test false.
    const std::vector<engine::Handle<DefaultNamespace::Ball>>& BallList() const { return ballList; }
    /// The clear checker's current total (0 without a manager or checker).
    static float GetTotalScore();

    /// Lowers the cola bottle below the chains (the first touch of a run).
    void ShowOnTouchToGameStartEffect();
    /// Points the camera at the chain after `chainManager` and glides the offset level with it.
    void SetVirtualCameraFollowTarget(ChainManager* chainManager);
    void ShowCPIMaps();
    void ShowNormalMaps();
    /// The stored "lastClearLevel" (-1 when none). A stored value outside -1..kMaxLevelIndex - 1
    /// (the next level's number must still fit) is clamped into it, and logged.
    static int GetLastClearLevel();
    /// The range of progression indices: the level shown (index + 1) and the screens' level
    /// number (last cleared + 2) stay within a 32-bit integer; moves stop at the ends.
    static constexpr int kMaxLevelIndex = 2147483647 - 2;
    static constexpr int kMinLevelIndex = -kMaxLevelIndex;
    /// How the last won level was booked (whether it was written, and why not).
    WinBooking::Result lastWinBooking;

    /// Seconds of game time since the manager's scene was loaded (the time the logs write).
    float TimeSinceLevelLoad() const;
    /// How many of the velocities are at least clearCheckBallMagnitude long.
    int GetMovingBallsCount(const std::vector<engine::Vector2>& last) const;

private:
    // level flow
    std::string Now() const;
    void SetSuccess();
    void SetGameFail();
    void RunClearCheck();
    void RunForcedDecision();
    std::vector<engine::Vector2> CollectBallVelocities() const;
    void ForEachLiveBall(const std::function<void(DefaultNamespace::Ball&)>& fn) const;
    // level maps and progression
    void SetLevelMaps(bool onCPITest);
    static void SetLastClearLevel(int levelIndex);
    void InitLevelMap(int levelByTotalPlayCount, engine::GameObject* map);
    /// Puts back what a run broke on `map`: every obstacle and bomb whole again with its count,
    /// model and label, and every pin a blast knocked loose back in its place.
    static void ResetBoard(engine::GameObject* map);
    std::tuple<int, engine::GameObject*> GetCurrentLevelTuple() const;
    std::tuple<int, engine::GameObject*, engine::GameObject*> GetPrevLevelTuple() const;
    std::tuple<int, engine::GameObject*, engine::GameObject*> GetNextLevelTuple() const;
    /// The index of the last map in `levelMaps` that is shown, or -1.
    int LastShownLevelIndex() const;
    void SendSuccessEvent();
    // finale
    void MakeChainClones();
    void ResetChains();
    void SetUpCamera();
    void ResetCamera();
    void BreakFirstLine();
    void SetChainBreakObserver(float waitForSeconds);
    void StopChainBreakObserver();
    void MoveCoke(const engine::Vector3& target);
    /// Shows or hides the bottle's parts (hidden from its burst to the next reset).
    void ShowCoke(bool shown);
    /// The bottle whole and back to its waiting place (every reset).
    void ResetCoke();
    /// Glides the camera's follow offset to `height` above its target (keeping x and z).
    void GlideCameraLevelWithTarget(float height);
    void ShowCokeExplosion(std::function<void()> completeCallback);

    std::vector<engine::Handle<DefaultNamespace::Ball>> ballList;
    engine::Subscription gameClearCheckDisposable;
    engine::Subscription gameClearCheckDisposableByTimeLimit;
    engine::Subscription ballLimitWatcher;
    engine::Subscription stateLog;
    engine::Subscription sendSuccessDisposable;
    engine::Subscription cokePositionChangeDisposable;
    engine::Sequence vCamFollowSeq;
    engine::Tween cokeMoveTween;
    engine::Sequence cokeExplosionSeq;
    /// Bumped by every Init; a finale callback from an older run sees a different value and
    /// books nothing.
    int runId = 0;
    /// Entries into CheckingClearOrNot so far (matches a time limit to its entry).
    int checkingEntries = 0;
    /// Game time when the scene was loaded (the manager is created with it).
    double sceneLoadTime = 0.0;
};

}  // namespace Script
