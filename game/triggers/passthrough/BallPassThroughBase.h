#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"

namespace engine {
class TextMesh;
class TypeRegistry;
}  // namespace engine

void RegisterTriggerTypes(engine::TypeRegistry& registry);

namespace Script::CustomTrigger {

/// Base of the zones a ball goes on through (modifier, black hole, morpher): each pass shows the
/// zone's effect, bounces its label, pulses the phone and names the zone as the ball's last
/// effector, so the ball ignores it until another trigger has acted on the ball.
class BallPassThroughBase : public engine::Component, public ITriggerEnterCustom {
public:
    std::string TypeName() const override { return "BallPassThroughBase"; }

    /// Re-effect delay, seconds, given to a ball that passes.
    float multiplyDelay = 0.2f;

    /// Takes the first 3D text on the zone or its children (unless one is set) and its scale.
    void Awake() override;
    void OnDestroy() override;

    /// The common pass: effect from the pool under the zone (back 5 s later), label bounce,
    /// medium haptic pulse when haptics are on, and the ball's re-effect delay <- multiplyDelay,
    /// ready <- true, last effector <- this zone's object. `position` is not used here.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;

    /// The label, or null when the zone has none.
    engine::TextMesh* Text() const { return textMeshPro.get(); }
    /// The label bounce while it runs.
    const engine::Sequence& ScaleEffect() const { return scaleEffect; }

protected:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);

    /// Seconds a pooled pass effect stays out before it goes back to the pool.
    static constexpr float kEffectSeconds = 5.0f;

    engine::ObjectTemplate passThroughEffect;
    engine::Handle<engine::TextMesh> textMeshPro;
    engine::Vector3 initialTextScale{1, 1, 1};
    engine::Sequence scaleEffect;
};

}  // namespace Script::CustomTrigger
