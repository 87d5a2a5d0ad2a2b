#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"

namespace engine {
class Collider2D;
class TextMesh;
class TypeRegistry;
}  // namespace engine

void RegisterTriggerTypes(engine::TypeRegistry& registry);

namespace Script::CustomTrigger {

/// Base of the zones that consume every ball reaching them and break after `ballOnHitCount`
/// balls. The count still needed shows on a 3D text; each hit flashes the text, bounces the
/// model and may show an effect. Broken, the collider is off and balls pass as if it were gone.
class BallObstacleBase : public engine::Component, public ITriggerEnterCustom, public IInitializable {
public:
    std::string TypeName() const override { return "BallObstacleBase"; }

    /// Balls the obstacle takes before it breaks.
    int ballOnHitCount = 0;

    /// The creation step: takes the text (unless set), the initial colour and scales and the
    /// collider, then runs Init (the subclass's, virtually).
    void Awake() override;
    void OnDestroy() override;

    /// Back to whole: effects stopped, scales restored, objects active, count reset, collider on,
    /// text colour and count restored.
    void Init() override;
    /// One ball: medium haptic pulse when on, count down, text, hit effect, the ball is
    /// consumed, and at a count of 0 or less the obstacle breaks.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;
    /// Breaks the obstacle (called by the hit that takes the count to 0 or less).
    virtual void ShowOnBreakEffect();

    int RuntimeBallRemain() const { return runtimeBallRemain; }
    bool IsBroken() const;
    engine::TextMesh* Text() const { return textMeshPro.get(); }
    engine::Transform* Model() const { return model.get(); }
    const engine::Sequence& ReduceEffectTextSeq() const { return reduceEffectTextSeq; }
    const engine::Sequence& ReduceEffectModelSeq() const { return reduceEffectModelSeq; }

protected:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);

    /// The text flash, the model bounce (both only with a text) and the hit effect at `position`.
    virtual void ShowOnHitEffect(const engine::Vector3& position);
    /// Shows the count on the text (plain decimal).
    void ShowCount();

    /// Seconds a pooled hit or break effect stays out.
    static constexpr float kEffectSeconds = 5.0f;

    engine::Handle<engine::Transform> model;
    engine::ObjectTemplate onHitEffect;
    engine::ObjectTemplate breakEffect;
    int runtimeBallRemain = 0;
    engine::Color initialColor = engine::Color::white();
    engine::Vector3 initialModelScale{1, 1, 1};
    engine::Handle<engine::Collider2D> collider2DCached;
    engine::Vector3 initialScale{1, 1, 1};

private:
    engine::Handle<engine::TextMesh> textMeshPro;
    engine::Color reduceEffectColor = engine::Color::white();
    engine::Sequence reduceEffectTextSeq;
    engine::Sequence reduceEffectModelSeq;
};

}  // namespace Script::CustomTrigger
