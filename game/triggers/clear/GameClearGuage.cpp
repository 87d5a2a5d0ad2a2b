#include "game/triggers/clear/GameClearGuage.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/reactive/Observables.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/input/InputManager.h"

namespace Script::CustomTrigger {

namespace {

// Length of each probe ray to the right, units.
constexpr float kProbeLength = 15.0f;
// A row with fewer balls than this is above the pile.
constexpr int kBallsForAFilledRow = 2;
// Seconds the line takes to move to its new height.
constexpr float kLineMoveSeconds = 0.4f;

}  // namespace

GameClearGuage::GameClearGuage() : raycastResult(kRayBufferSize) {}
GameClearGuage::~GameClearGuage() = default;

void GameClearGuage::Start() {
    raycastMask = engine::LayerMask::GetMask({"Ball"});
    gameClearCheckStream = engine::Observables::EveryUpdate()
        .Where([](const int64_t&) {
            return InputManager::Instance && InputManager::Instance->gameState &&
                   InputManager::Instance->gameState->CurrentState.Value() ==
                       CustomEvent::GlobalGameState::GameState::Running;
        })
        .ThrottleFirst(0.5)
        .Subscribe([this](const int64_t&) { UpdateLine(); });
}

void GameClearGuage::OnDestroy() {
    // The tween is linked to this component; killed only later by the tween system, its end
    // would call back into a gauge that no longer exists.
    tearingDown = true;
    gameClearCheckStream.Dispose();
    lineHeightSeq.Kill();
}

void GameClearGuage::UpdateLine() {
    if (guageLineRayCastStartPoints.empty() || !guageLine) return;
    currenTopOfGuagePointIndex = 0;
    const int count = static_cast<int>(guageLineRayCastStartPoints.size());
    for (int i = 0; i < count; ++i) {
        const auto& start = guageLineRayCastStartPoints[i];
        if (!start) continue;
        const engine::Vector3 p = start->position();
        const int hits = engine::Physics2D::RaycastNonAlloc({p.x, p.y}, engine::Vector2::right(), raycastResult,
                                                            kProbeLength, static_cast<uint32_t>(raycastMask));
        if (hits < kBallsForAFilledRow) {
            currenTopOfGuagePointIndex = i;
            break;
        }
        if (i == count - 1) currenTopOfGuagePointIndex = i;
    }

    lineHeightSeq.Kill();
    const auto& top = guageLineRayCastStartPoints[currenTopOfGuagePointIndex];
    if (!top) return;
    engine::Transform* line = guageLine->transform();
    nextGuagePosition = line->position();
    lineHeightSeq = engine::Tweens::Sequence();
    lineHeightSeq
        .Append(engine::Tweens::To([this] { return nextGuagePosition; },
                                   [this](const engine::Vector3& v) { nextGuagePosition = v; }, top->position(),
                                   kLineMoveSeconds)
                    .SetEase(moveEase))
        .OnUpdate([this, line] {
            if (guageLine) line->SetPosition(nextGuagePosition);
        })
        // Finishing kills the sequence too, so this covers both endings.
        .OnKill([this] {
            if (!tearingDown) UpdateStars();
        })
        .SetLink(*this);
}

void GameClearGuage::UpdateStars() {
    currentStar = 0;
    if (!guageLine) return;
    const float lineY = guageLine->transform()->position().y;
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        engine::Transform* star = stars[i].get();
        if (!star) continue;
        const bool reached = star->position().y <= lineY;
        if (star->childCount() > 0) star->GetChild(0)->gameObject()->SetActive(reached);
        if (star->childCount() > 1) star->GetChild(1)->gameObject()->SetActive(!reached);
        if (reached) currentStar = i + 1;
    }
}

}  // namespace Script::CustomTrigger
