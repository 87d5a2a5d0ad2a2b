/*
 * Scales a bomb up as it takes balls and, when it breaks, queues a burst of new balls before the
 * inherited explosion runs. Each hit goes through the base class first, so the remaining count is
 * current when the growth target is worked out. One tween handle drives the scale, and reset,
 * break and destruction each kill it so that no earlier growth keeps writing to the transform.
 */
#include "game/triggers/obstacles/RainbowBomb.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/gameplay/level/PegfallManager.h"

namespace Script::CustomTrigger {

void RainbowBomb::Init() {
    // The growth must stop before the reset puts the initial scale back, or a running tween would
    // overwrite that scale on its next update.
    growthTween.Kill();
    BlackHoleBomb::Init();
}

void RainbowBomb::OnDestroy() {
    BlackHoleBomb::OnDestroy();
    growthTween.Kill();
}

void RainbowBomb::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    BallObstacleBase::TriggerEnterByRaycast(host, position);
    // A bomb that needs no balls is fully grown by its first one.
    const float f = ballOnHitCount > 0
                        ? engine::Mathf::Clamp01(static_cast<float>(ballOnHitCount - runtimeBallRemain) /
                                                 static_cast<float>(ballOnHitCount))
                        : 1.0f;
    // The target is measured from initialScale, not from the present scale, so an interrupted
    // growth adds no error. With 10 balls needed, 6 remaining, an initial scale of 1 and a maximum
    // of 3, f is 0.4 and the target is 1.8 on each axis.
    const engine::Vector3 full{maxBombScale, maxBombScale, maxBombScale};
    const engine::Vector3 target = initialScale + (full - initialScale) * f;
    growthTween.Kill();
    growthTween = engine::TransformTweens::DOScale(transform(), target, kGrowthSeconds).SetEase(growthEffectEase);
}

void RainbowBomb::ShowOnBreakEffect() {
    growthTween.Kill();
    auto manager = PegfallManager::Instance;
    if (!manager) {
        engine::Debug::LogError("[RainbowBomb] '" + gameObject()->name + "' cannot release balls: there is no PegfallManager");
    } else {
        if (randomColorMats.empty()) {
            engine::Debug::LogError("[RainbowBomb] '" + gameObject()->name +
                                    "' has no randomColorMats; its balls keep their own colour");
        }
        // The balls go out through the release queue, a few a frame when many bursts come
        // together; each is made by this rule when its turn comes, all onBombBallCount of them.
        const engine::Vector3 at = transform()->position();
        // The rule may run in a later frame, so it captures the manager handle, position and
        // materials by value and uses nothing of the bomb itself. The manager is looked up again
        // on each call because it may be gone by then; false reports that no ball was made.
        DefaultNamespace::BallReleaseQueue::Release(onBombBallCount, [manager, at, colors = randomColorMats] {
            PegfallManager* registry = manager.get();
            DefaultNamespace::Ball* ball = registry ? registry->InstantiateBall(at, true) : nullptr;
            if (!ball) return false;
            ball->Init();
            std::shared_ptr<engine::Material> mat;
            const int mats = static_cast<int>(colors.size());
            // The integer range leaves out its upper end, so the index stays between 0 and mats -
            // 1.
            if (mats > 0) mat = colors[static_cast<std::size_t>(engine::Random::Range(0, mats))];
            const float factor = engine::Random::Range(kMinBallFactor, kMaxBallFactor);
            ball->ScaleModify(factor, mat);
            return true;
        });
    }
    BlackHoleBomb::ShowOnBreakEffect();
}

}  // namespace Script::CustomTrigger
