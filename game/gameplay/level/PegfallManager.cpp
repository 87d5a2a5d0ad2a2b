/*
 * Runs one level as a state machine on gameState and keeps the registry of balls in play. Start
 * sets up the watchers: once the balls left reach 0, Running becomes CheckingClearOrNot, where a
 * repeated settle check and a 5-second limit compete to reach SetSuccess or SetGameFail, both
 * ending in GameOver. Retrying or changing level follows one order: Init, ClearBall, map set-up,
 * then WaitingForStarting; OnGameStart leads on to Running. Awake must come before Start, because
 * it installs the fresh CurrentState that the watchers use.
 */
#include "game/gameplay/level/PegfallManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/reactive/Observables.h"
#include "engine/sdk/PublisherSdk.h"
#include "engine/render/TrailRenderer.h"
#include "engine/storage/SettingsStore.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/shared/NumberFormat.h"
#include "game/metagame/profile/User.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"

using DefaultNamespace::Ball;
using engine::Debug;
using engine::Time;

namespace Script {

PegfallManager::PegfallManager() = default;
PegfallManager::~PegfallManager() = default;

void PegfallManager::Awake() {
    engine::PublisherSdk::Initialize();
    // A win whose booking a kill interrupted is completed before the stored progress is read.
    WinBooking::CompletePending();
    sceneLoadTime = Time::time;

    // Overwrites the default of BallLimitCount on every platform, so a changed cap belongs in the
    // three per-platform fields.
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: BallLimitCount = BallLimitAtAndroid; break;
        case engine::RuntimePlatform::IPhonePlayer: BallLimitCount = BallLimitAtIPhone; break;
        default: BallLimitCount = BallLimitAtETC; break;
    }
    // A missing key reads as 1, so haptics start switched on; a stored value other than 1 turns
    // them off.
    isHapticOn = engine::SettingsStore::GetInt("isHapticOn", 1) == 1;
    Instance = this;
    MakeChainClones();
    ballList.clear();
    ballIndexTest = 0;
    SetUpCamera();
    SetLevelMaps(false);
    if (gameState) {
        gameState->CurrentState = engine::ObservableValue<GameState>(GameState::WaitingForStarting);
    } else {
        Debug::LogError("[PegfallManager] gameState is not set; the level cannot run");
    }
}

void PegfallManager::Start() {
    // Placed ahead of the gameState check, so the bottle takes its waiting place even when the
    // level cannot run.
    if (coke && cokeInitPosition) MoveCoke(cokeInitPosition->position());
    if (!gameState) return;

    // Ball-limit watcher: only while running at normal speed, so never while paused or during
    // the finale; the run ends when the balls left drop to 0.
    ballLimitWatcher =
        engine::Observables::EveryUpdate()
            .Where([this](const int64_t&) {
                // The tolerance absorbs rounding in the time scale, while the finale's 1.25 is
                // 0.25 away from 1 and stays excluded.
                return gameState->CurrentState.Value() == GameState::Running && levelSettings &&
                       levelSettings->ballLimit && std::fabs(Time::timeScale - 1.0f) <= 0.001f;
            })
            .Select([this](const int64_t&) { return levelSettings->ballLimit->RuntimeValue; })
            .DistinctUntilChanged()
            .Where([](const int& left) { return left == 0; })
            .Subscribe([this](const int&) { gameState->CurrentState.SetValue(GameState::CheckingClearOrNot); });

    // Settle check: every frame in the checking state starts a 1-second wait; the first wait to
    // end runs the check, the rest are dropped and the watch starts over with the next frame.
    gameClearCheckDisposable =
        engine::Observables::EveryUpdate()
            .Where([this](const int64_t&) { return gameState->CurrentState.Value() == GameState::CheckingClearOrNot; })
            .Delay(1.0)
            .First()
            .Repeat()
            .Subscribe([this](const int64_t&) { RunClearCheck(); });

    // Time limit: 5 seconds after each entry into the checking state. A limit left over from an
    // earlier entry (the level was restarted meanwhile) does not cut the new check short.
    gameClearCheckDisposableByTimeLimit =
        gameState->CurrentState.AsObservable()
            .Where([](const GameState& s) { return s == GameState::CheckingClearOrNot; })
            .Select([this](const GameState&) { return ++checkingEntries; })
            .Delay(5.0)
            .Subscribe([this](const int& entry) {
                // If a level enters the check, restarts and enters it again, the first timer
                // carries entry 1 while checkingEntries is 2, so only the second timer may decide.
                if (entry == checkingEntries) RunForcedDecision();
            });

    stateLog = gameState->CurrentState.Subscribe([this](const GameState& s) {
        Debug::Log("GameState Changed : " + CustomEvent::GlobalGameState::ToString(s) + " => Time : " + Now());
    });
}

// The subscriptions' callbacks capture this manager by pointer, so they have to be disposed before
// it goes away.
void PegfallManager::OnDestroy() {
    StopChainBreakObserver();
    ballLimitWatcher.Dispose();
    gameClearCheckDisposable.Dispose();
    gameClearCheckDisposableByTimeLimit.Dispose();
    stateLog.Dispose();
    vCamFollowSeq.Kill();
    cokeMoveTween.Kill();
    // A newer manager that has already taken over Instance is left registered.
    if (Instance.get() == this || !Instance) Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Level flow

float PegfallManager::TimeSinceLevelLoad() const { return static_cast<float>(Time::time - sceneLoadTime); }

std::string PegfallManager::Now() const { return NumberFormat::Float(TimeSinceLevelLoad()); }

// Decides the level once the board is quiet. Each early return leaves the state unchanged, so the
// repeating watch tries again about a second later, until the time limit settles it. gameState
// needs no check because Start subscribes this only when it is set.
void PegfallManager::RunClearCheck() {
    const GameState state = gameState->CurrentState.Value();
    Debug::Log("State Check : " + CustomEvent::GlobalGameState::ToString(state) + " => " + Now());
    // The wait began a second ago, and the level may have been decided or restarted since.
    if (state != GameState::CheckingClearOrNot) return;
    bool anyBall = false;
    for (const auto& b : ballList) anyBall = anyBall || bool(b);
    // With no existing ball in the registry there is nothing to judge by, and the decision is left
    // to RunForcedDecision.
    if (!anyBall) return;

    auto* checker = clearCheckGuage.get();
    if (!checker) {
        Debug::LogError("[PegfallManager] clearCheckGuage is not set; the level counts as not cleared");
    }
    if (checker && checker->IsClear()) {
        // Three stars end the level at once. With fewer, balls still rolling could add to the
        // result, so the check waits while 3 or more move; 2 moving balls no longer hold it up.
        if (checker->CurrentStar() < 3) {
            if (GetMovingBallsCount(CollectBallVelocities()) > 2) return;
            Debug::Log("1초동안 1만큼 움직인 볼이 없음! 게임 종료");
        }
        BreakFirstLine();
        SetSuccess();
        return;
    }
    // Balls in motion may still clear the level, so failure waits for the same limit of 2. A
    // missing checker also ends up here.
    if (GetMovingBallsCount(CollectBallVelocities()) > 2) return;
    Debug::Log("Level Fail : " + Now());
    SetGameFail();
}

// Decides without looking at ball movement, so a few balls that never come to rest cannot keep the
// level open. It does nothing if the settle check has already moved the state on.
void PegfallManager::RunForcedDecision() {
    if (gameState->CurrentState.Value() != GameState::CheckingClearOrNot) return;
    Debug::Log("Force Clear check Time Limit : " +
               CustomEvent::GlobalGameState::ToString(GameState::CheckingClearOrNot) + " => Time : " + Now());
    auto* checker = clearCheckGuage.get();
    if (checker && checker->IsClear()) {
        BreakFirstLine();
        SetSuccess();
        return;
    }
    Debug::Log("Force Level Fail : " + Now());
    SetGameFail();
}

int PegfallManager::GetMovingBallsCount(const std::vector<engine::Vector2>& last) const {
    int moving = 0;
    for (const auto& v : last) {
        const float length = v.magnitude();  // a 32-bit length, compared in 64-bit precision
        // A speed of exactly 0.2f widens to the default threshold and therefore counts as moving.
        if (static_cast<double>(length) >= clearCheckBallMagnitude) ++moving;
    }
    return moving;
}

std::vector<engine::Vector2> PegfallManager::CollectBallVelocities() const {
    std::vector<engine::Vector2> velocities;
    velocities.reserve(ballList.size());
    // Entries of destroyed balls are skipped, while pooled balls add a zero vector, so the result
    // can be shorter than the registry.
    for (const auto& handle : ballList) {
        Ball* ball = handle.get();
        if (!ball) continue;
        // A ball back in the pool is off the board: it does not move.
        const bool onBoard = ball->gameObject()->activeInHierarchy() && ball->cachedRigidBody2D;
        velocities.push_back(onBoard ? ball->cachedRigidBody2D->velocity() : engine::Vector2{});
    }
    return velocities;
}

void PegfallManager::ForEachLiveBall(const std::function<void(Ball&)>& fn) const {
    // Copy: the callback may add or remove balls.
    const auto snapshot = ballList;
    for (const auto& handle : snapshot) {
        // The handle is tested at its turn, so a ball destroyed by an earlier callback is passed
        // over. Balls added meanwhile are not visited.
        if (Ball* ball = handle.get()) fn(*ball);
    }
}

// Starts watching the chain breaks before announcing GameOver. The faster time scale lasts until
// Init sets it back to 1. Requires gameState.
void PegfallManager::SetSuccess() {
    SetChainBreakObserver(timeToWaitforSendingSuccessEventWhenFinishChainBreak);
    gameState->CurrentState.SetValue(GameState::GameOver);
    Time::timeScale = 1.25f;
}

void PegfallManager::SetGameFail() {
    if (failEvent) failEvent->Raise();
    gameState->CurrentState.SetValue(GameState::GameOver);
}

// Takes the same two steps as a regular win, in the same order, but asks neither the state nor the
// clear checker.
void PegfallManager::ForceSuccessTest() {
    BreakFirstLine();
    SetSuccess();
}

void PegfallManager::Init() {
    Time::timeScale = 1.0f;
    // The observer is stopped before the count returns to 0, so a finale still under way cannot
    // react to that change.
    StopChainBreakObserver();
    jointBreakEventCount.SetValue(0);
    ResetChains();
    ResetCamera();
    ResetCoke();
}

void PegfallManager::OnGameStart() {
    Init();
    ClearBall();
    // Set last, so whoever reacts to Running finds the previous run's balls already gone.
    if (gameState) gameState->CurrentState.SetValue(GameState::Running);
}

void PegfallManager::RetryCurrentLevel() {
    Init();
    ClearBall();
    auto [index, map] = GetCurrentLevelTuple();
    (void)index;
    // A retried level is the same board as the first try, not one with its obstacles gone.
    ResetBoard(map);
    if (map && globalLevelData) InitLevelMap(globalLevelData->currentPlayingLevel, map);
    if (gameState) gameState->CurrentState.SetValue(GameState::WaitingForStarting);
    if (gotoFirstUIEvent) gotoFirstUIEvent->Raise();
}

void PegfallManager::GotoNextLevel() {
    Init();
    ClearBall();
    auto [index, shown, target] = GetNextLevelTuple();
    (void)index;
    if (target) {
        // Hiding comes before showing, so that a map which is both shown and target ends up
        // active.
        if (shown) shown->SetActive(false);
        target->SetActive(true);
        ResetBoard(target);
        // The cap is applied before adding 1, so the sum cannot overflow: at kMaxLevelIndex the
        // result is kMaxLevelIndex again.
        InitLevelMap(globalLevelData ? std::min(globalLevelData->currentPlayingLevel, kMaxLevelIndex - 1) + 1 : 0, target);
    }
    if (gameState) gameState->CurrentState.SetValue(GameState::WaitingForStarting);
    if (gotoFirstUIEvent) gotoFirstUIEvent->Raise();
}

void PegfallManager::GotoPrevLevel() {
    Init();
    ClearBall();
    auto [index, shown, target] = GetPrevLevelTuple();
    (void)index;
    if (target) {
        if (shown) shown->SetActive(false);
        target->SetActive(true);
        ResetBoard(target);
        // Mirrors the next-level cap: at kMinLevelIndex the maximum gives kMinLevelIndex + 1, and
        // subtracting 1 stays at the lower end.
        InitLevelMap(globalLevelData ? std::max(globalLevelData->currentPlayingLevel, kMinLevelIndex + 1) - 1 : 0, target);
    }
    if (gameState) gameState->CurrentState.SetValue(GameState::WaitingForStarting);
    if (gotoFirstUIEvent) gotoFirstUIEvent->Raise();
}

void PegfallManager::GotoLevel(int level) {
    level = std::clamp(level, kMinLevelIndex, kMaxLevelIndex);
    Init();
    ClearBall();
    const int count = static_cast<int>(levelMaps.size());
    const int shownIndex = LastShownLevelIndex();
    // Without maps or level data no map is switched, yet the screen still returns to waiting.
    if (count > 0 && globalLevelData) {
        // As many next (or previous) moves as the levels between, each one map further round.
        const long long steps = static_cast<long long>(level) - globalLevelData->currentPlayingLevel;
        const int from = shownIndex < 0 ? 0 : shownIndex;
        // The remainder of a negative number is negative in C++, hence the added count. With 5
        // maps, map 1 shown and 3 levels back: 1 - 3 = -2, -2 % 5 = -2, plus 5 is 3, so map 3 is
        // shown.
        const int target = static_cast<int>((((from + steps) % count) + count) % count);
        for (int i = 0; i < count; ++i) {
            if (levelMaps[i]) levelMaps[i]->SetActive(i == target);
        }
        ResetBoard(levelMaps[target].get());
        InitLevelMap(level, levelMaps[target].get());
    }
    if (gameState) gameState->CurrentState.SetValue(GameState::WaitingForStarting);
    if (gotoFirstUIEvent) gotoFirstUIEvent->Raise();
}

// ---------------------------------------------------------------------------------------------
// Ball registry

Ball* PegfallManager::InstantiateBall(const engine::Vector3& spawnPosition, bool addRandom,
                                      const engine::ObjectTemplate& prefab) {
    engine::Vector3 position = spawnPosition;
    if (addRandom) {
        const engine::Vector2 r = engine::Random::insideUnitCircle();
        position.x += r.x * 0.5f;
        position.y += r.y * 0.2f;
    }
    const engine::ObjectTemplate& tmpl = prefab ? prefab : ballPrefab;
    if (!tmpl) {
        Debug::LogError("[PegfallManager.InstantiateBall] no ball template: ballPrefab is not set");
        return nullptr;
    }
    engine::GameObject* go = engine::ObjectPool::Spawn(*tmpl.root(), position, engine::Quaternion::identity());
    if (!go) return nullptr;
    // The number rises only after a successful spawn and restarts at 0 in ClearBall, so it is
    // unique only within a run.
    go->name = "Ball clone " + std::to_string(ballIndexTest);
    Ball* ball = go->GetComponent<Ball>();
    if (!ball) {
        Debug::LogError("[PegfallManager.InstantiateBall] the template '" + tmpl.root()->name +
                        "' has no Ball component");
        // The object has already left the pool, so it goes back before the failure is reported to
        // the caller.
        engine::ObjectPool::Despawn(go);
        return nullptr;
    }
    ball->Init();  // shows the trail only while the input's trail switch is on
    // A ball the pool hands out again replaces the entry of its earlier life: that entry would
    // count twice against the cap and, trimmed later, would send the live ball back to the pool.
    std::erase_if(ballList, [ball](const engine::Handle<Ball>& h) { return h.get() == ball; });
    ballList.emplace_back(ball);
    // One removal is enough to hold a fixed cap, since a call adds at most one entry: with a cap
    // of 750, the 751st pushes out the first. DestroyBall leaves the registry alone, so the entry
    // is erased here, even if its ball no longer exists.
    if (static_cast<int>(ballList.size()) > BallLimitCount) {
        if (Ball* oldest = ballList.front().get()) DestroyBall(oldest);
        ballList.erase(ballList.begin());
    }
    ++ballIndexTest;
    return ball;
}

void PegfallManager::DestroyBall(Ball* host) {
    if (!host) return;
    // Runs for balls placed outside the pool too; those are reset but stay in the scene.
    host->Init();
    engine::GameObject* go = host->gameObject();
    if (engine::ObjectPool::IsSpawned(go)) {
        // Cleared before the return to the pool, so the ball's next life does not start with the
        // old trail.
        if (host->trail) host->trail->Clear();
        engine::ObjectPool::Despawn(go);
    }
}

void PegfallManager::ClearBall() {
    // Balls of bursts still waiting to come out belong to the run being cleared.
    DefaultNamespace::BallReleaseQueue::Clear();
    // The list is moved out and emptied first, so code reached from DestroyBall sees an empty
    // registry. The explicit clear is needed because a moved-from vector has no guaranteed
    // content.
    const auto snapshot = std::move(ballList);
    ballList.clear();
    for (const auto& handle : snapshot) {
        if (Ball* ball = handle.get()) DestroyBall(ball);
    }
    ballIndexTest = 0;
}

float PegfallManager::GetTotalScore() {
    // Callable at any time, including before a manager exists or after it is destroyed.
    if (!Instance || !Instance->clearCheckGuage) return 0.0f;
    return Instance->clearCheckGuage->TotalScore();
}

}  // namespace Script
