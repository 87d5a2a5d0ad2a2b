// The winning finale of PegfallManager: spare chain copies for every run, the first-line
// break, the chain-break observer with its camera follow, the cola bottle and its explosion.
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"

using DefaultNamespace::Ball;
using engine::Debug;
using engine::Vector3;

namespace Script {

namespace {

// Seconds the cola bottle takes between its places.
constexpr float kCokeMoveSeconds = 2.0f;
// Units the bottle sits lower for every chain while a level runs.
constexpr float kCokeDropPerChain = 6.0f;
// Units the explosion appears below the last broken chain.
constexpr float kExplosionBelowChain = 15.0f;

}  // namespace

// Builds the spare list index for index with chains: a null chain or a failed copy still adds a
// null entry, so the list ResetChains later takes over keeps its size and order. The copies must
// be taken while the chains are still whole, because a copy starts from the state its source has
// at that moment.
void PegfallManager::MakeChainClones() {
    chainClones.clear();
    for (const auto& chain : chains) {
        if (!chain) {
            chainClones.emplace_back(nullptr);
            continue;
        }
        engine::Transform* t = chain->transform();
        engine::GameObject* copy =
            engine::GameObject::Instantiate(*chain->gameObject(), t->position(), t->rotation(), t->parent());
        if (!copy) {
            chainClones.emplace_back(nullptr);
            continue;
        }
        // The copy takes over the source's name, so a chain keeps one name through every run.
        copy->name = chain->gameObject()->name;
        // Spares stay inactive beside the chains in play until ResetChains switches them on.
        copy->SetActive(false);
        chainClones.emplace_back(copy->GetComponent<ChainManager>());
    }
}

// Swaps the played chains for the spares and prepares new spares for the run after.
// MakeChainClones must have run before: with an empty spare list this destroys the current chains
// and leaves none.
void PegfallManager::ResetChains() {
    for (const auto& clone : chainClones) {
        if (!clone) continue;
        // The copy was stored inactive, so it is switched on before Init runs on it.
        clone->gameObject()->SetActive(true);
        clone->Init();
    }
    for (const auto& chain : chains) {
        if (chain) engine::Destroy(chain->gameObject());
    }
    // For a moment both lists hold the same objects; MakeChainClones then clears the spare list
    // and fills it with copies of the chains that have just been initialised and not yet played.
    chains = chainClones;
    MakeChainClones();
}

// Records the field of view and follow offset that ResetCamera restores, so it has to run before a
// finale moves the offset and before the first ResetCamera.
void PegfallManager::SetUpCamera() {
    if (!camera) return;
    if (!chains.empty() && chains.front()) camera->SetFollow(chains.front()->transform());
    vCamTransposer = camera;
    initFov = camera->fieldOfView;
    initFollowTargetPosition = camera->followOffset;
}

void PegfallManager::ResetCamera() {
    if (!camera) return;
    // The first chain is looked up again because ResetChains replaces the chain objects.
    if (!chains.empty() && chains.front()) camera->SetFollow(chains.front()->transform());
    // The follow sequence is killed before the offset is restored; a sequence still running would
    // write its own offset over it at its next update.
    vCamFollowSeq.Kill();
    camera->followOffset = initFollowTargetPosition;
    camera->fieldOfView = initFov;
}

// Starts the move from wherever the bottle is now. The earlier move is killed first, so two tweens
// never pull at the position together, and the link ties the tween to the bottle its lambdas point
// into.
void PegfallManager::MoveCoke(const Vector3& target) {
    cokeMoveTween.Kill();
    if (!coke) return;
    engine::Transform* t = coke->transform();
    cokeMoveTween = engine::Tweens::To([t] { return t->position(); }, [t](const Vector3& p) { t->SetPosition(p); },
                                       target, kCokeMoveSeconds)
                        .SetEase(engine::Ease::OutQuad)
                        .SetLink(*coke);
}

// Lowers the bottle in step with the number of chains: with 5 chains it goes 5 * 6 = 30 units
// below cokeRunningPosition. The end of the explosion timeline later brings it up to that position
// itself.
void PegfallManager::ShowOnTouchToGameStartEffect() {
    if (!coke || !cokeRunningPosition) return;
    MoveCoke(cokeRunningPosition->position() -
             Vector3::up() * (kCokeDropPerChain * static_cast<float>(chains.size())));
}

void PegfallManager::BreakFirstLine() {
    // Copy: a break raises jointBreakEventCount, whose watchers may touch the list.
    const auto snapshot = chains;
    for (const auto& chain : snapshot) {
        if (chain && chain->isFirstLine) chain->BreakWholeJoints();
    }
}

// Subscribes twice to the break count: the throttled subscription decides how the win is booked,
// the other one moves the camera on each changed count. StopChainBreakObserver ends both.
void PegfallManager::SetChainBreakObserver(float waitForSeconds) {
    // The run id is captured by value, so a callback that arrives after StopChainBreakObserver
    // raised runId sees a mismatch and does nothing.
    const int run = runId;
    sendSuccessDisposable =
        jointBreakEventCount.AsObservable().Throttle(waitForSeconds).Subscribe([this, run](const int& broken) {
            if (run != runId) return;
            // Only a full break earns the explosion, and success is then sent when its timeline
            // completes. With 5 chains a count of 5 goes that way, while a count of 3 sends
            // success at once.
            if (broken == static_cast<int>(chains.size())) {
                ShowCokeExplosion([this, run] {
                    if (run == runId) SendSuccessEvent();
                });
            } else {
                SendSuccessEvent();
            }
        });
    cokePositionChangeDisposable =
        jointBreakEventCount.AsObservable().DistinctUntilChanged().Subscribe([this](const int& broken) {
            // Once the explosion has begun the camera keeps its target, even if the count still
            // changes.
            if (isCokeExploded) return;
            // The count is read as a position in the list: a count of 3 means chains[2] broke
            // last.
            const int index = broken - 1;
            if (index < 0 || index >= static_cast<int>(chains.size())) {
                Debug::LogError("[PegfallManager] the chain-break count " + std::to_string(broken) +
                                " names no chain; the camera stays");
                return;
            }
            SetVirtualCameraFollowTarget(chains[index].get());
        });
}

void PegfallManager::StopChainBreakObserver() {
    // A finale of an abandoned run must book nothing: the observer ends, a running explosion
    // timeline is killed without its completion, and callbacks still queued see a new run id.
    ++runId;
    // Lets the camera follow breaks again in the next run.
    isCokeExploded = false;
    sendSuccessDisposable.Dispose();
    cokePositionChangeDisposable.Dispose();
    cokeExplosionSeq.Kill();
}

// Takes the chain that has just broken and aims the camera at the one after it. In a list of 5,
// breaking index 1 follows index 2, and breaking index 4 stays on 4 because of the clamp. A null
// or unknown chain falls back to index 0.
void PegfallManager::SetVirtualCameraFollowTarget(ChainManager* chainManager) {
    if (chains.empty() || !camera) return;
    int found = -1;
    for (int i = 0; i < static_cast<int>(chains.size()); ++i) {
        if (chainManager && chains[i].get() == chainManager) found = i;
    }
    int t = found >= 0 ? found + 1 : 0;
    t = std::min(t, static_cast<int>(chains.size()) - 1);
    if (chains[t]) camera->SetFollow(chains[t]->transform());
    // Index 0 keeps the current offset; the easing below is only for targets further down the
    // list.
    if (t == 0) return;

    vCamFollowSeq.Kill();
    // The tween works on this member and OnUpdate copies it to the camera, so it must start from
    // the camera's present offset or the view would jump.
    vCamFollowOffset = camera->followOffset;
    // Only the height offset is eased away; x and z end at the values SetUpCamera recorded.
    const Vector3 end{initFollowTargetPosition.x, 0.0f, initFollowTargetPosition.z};
    engine::VirtualCamera* cam = camera.get();
    vCamFollowSeq = engine::Tweens::Sequence();
    vCamFollowSeq
        .Append(engine::Tweens::To([this] { return vCamFollowOffset; }, [this](const Vector3& v) { vCamFollowOffset = v; },
                                   end, 1.0f)
                    .SetEase(engine::Ease::InSine))
        .OnUpdate([this, cam] {
            if (camera.get() == cam) cam->followOffset = vCamFollowOffset;
        })
        .SetLink(*cam);
}

// Shakes the bottle for cokeExplosionDelay seconds, raises the explosion at the end of the shake,
// then sends the bottle to its running position and calls completeCallback. Without a bottle the
// callback runs at once, so the win is still booked.
void PegfallManager::ShowCokeExplosion(std::function<void()> completeCallback) {
    ForEachLiveBall([](Ball& ball) {
        if (ball.trail) ball.trail->SetEnabled(false);
        ball.isReadyToEffected = false;
    });
    // Set before the bottle check, so the camera subscription stops retargeting on both paths.
    isCokeExploded = true;
    if (!coke) {
        Debug::LogError("[PegfallManager] coke is not set; the win is booked without the explosion");
        if (completeCallback) completeCallback();
        return;
    }

    engine::Transform* t = coke->transform();
    const int run = runId;
    cokeExplosionSeq.Kill();
    cokeExplosionSeq = engine::Tweens::Sequence();
    cokeExplosionSeq
        .Append(engine::Tweens::ShakePosition([t] { return t->position(); }, [t](const Vector3& p) { t->SetPosition(p); },
                                              cokeExplosionDelay, cokeExplosionStrength, 10, 90.0f, false, true))
        .InsertCallback(cokeExplosionDelay,
                        [this, run] {
                            if (run != runId) return;
                            BoardCues::Raise(BoardCue::Kind::ColaExplosion, coke->transform()->position());
                            ForEachLiveBall([this](Ball& ball) {
                                if (engine::Random::Range(0, 2) == 0) DestroyBall(&ball);
                            });
                            // The effect belongs to the last broken chain: a count of 5 picks
                            // chains[4], and a chain at height -30 puts it at -45. Returning early
                            // here skips only the effect; the timeline still completes and reports
                            // the win.
                            const int index = jointBreakEventCount.Value() - 1;
                            if (!cokeExplosionPrefab || index < 0 || index >= static_cast<int>(chains.size()) ||
                                !chains[index]) {
                                return;
                            }
                            const Vector3 at = chains[index]->transform()->position() -
                                               Vector3::up() * kExplosionBelowChain;
                            engine::GameObject* fx = engine::ObjectPool::Spawn(*cokeExplosionPrefab.root(), at);
                            if (fx) engine::ObjectPool::Despawn(fx, 0.3f);
                        })
        .OnComplete([this, run, completeCallback = std::move(completeCallback)] {
            if (run != runId) return;
            if (cokeRunningPosition) MoveCoke(cokeRunningPosition->position());
            if (completeCallback) completeCallback();
        })
        .SetLink(*coke);
}

}  // namespace Script
