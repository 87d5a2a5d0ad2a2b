#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/triggers/obstacles/BlackHoleBomb.h"

namespace Script::CustomTrigger {

/// A black hole bomb that grows with every ball it takes and, when it breaks, bursts into
/// onBombBallCount new balls of random colours and sizes before it explodes.
class RainbowBomb : public BlackHoleBomb {
public:
    std::string TypeName() const override { return "RainbowBomb"; }

    /// Size factors of the released balls, both ends possible.
    static constexpr float kMinBallFactor = 0.75f;
    static constexpr float kMaxBallFactor = 2.0f;
    static constexpr float kGrowthSeconds = 0.3f;

    /// Growth stopped, then the black hole bomb's reset (initial scale back).
    void Init() override;
    /// The obstacle's hit (which may break the bomb), then the bomb grows toward maxBombScale by
    /// the share of its balls taken so far.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;
    /// Growth stopped, the balls released, then the black hole bomb's break.
    void ShowOnBreakEffect() override;
    void OnDestroy() override;

    float MaxBombScale() const { return maxBombScale; }
    int OnBombBallCount() const { return onBombBallCount; }
    const engine::Tween& GrowthTween() const { return growthTween; }

private:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);

    float maxBombScale = 3.0f;
    engine::Ease growthEffectEase = engine::Ease::OutQuad;
    int onBombBallCount = 30;
    std::vector<std::shared_ptr<engine::Material>> randomColorMats;
    engine::Tween growthTween;
};

}  // namespace Script::CustomTrigger
