#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"

namespace engine {
class Material;
class TextMesh;
class TypeRegistry;
}  // namespace engine

void RegisterTriggerTypes(engine::TypeRegistry& registry);

namespace Script::CustomTrigger {

/// A zone that splits each entering ball into `multiplyer` balls (the entering one included),
/// all recoloured, pushed and named with the multiplier as their last effector.
class BallMultiplyer : public engine::Component, public ITriggerEnterCustom {
public:
    std::string TypeName() const override { return "BallMultiplyer"; }

    /// Balls that leave for each ball that enters, the entering ball included.
    int multiplyer = 1;
    /// Colour material given to every ball that leaves; optional.
    std::shared_ptr<engine::Material> changeColorMat;
    /// Re-effect delay, seconds, given to every ball that leaves.
    float multiplyDelay = 1.0f;
    /// Impulse given to every ball that leaves.
    engine::Vector2 velocityWhenMultiply{};

    /// Takes the first 3D text on the multiplier or its children unless one is set, and its scale.
    void Awake() override;
    void OnDestroy() override;

    /// Prepares the entering ball (colour, re-effect delay, ready, last effector, impulse),
    /// bounces the label, pulses the phone by count (up to 3 soft, 4-5 medium, 6+ heavy), shows
    /// the effect at the hit point, and spawns multiplyer - 1 copies of the entering ball near
    /// the hit point, each reset (weight 1) and prepared the same way.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;

    engine::TextMesh* Text() const { return multiplyerText.get(); }
    const engine::Sequence& ScaleEffect() const { return scaleEffect; }

private:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);
    void Prepare(DefaultNamespace::Ball& ball);

    static constexpr float kEffectSeconds = 5.0f;

    engine::ObjectTemplate passThroughEffect;
    engine::Handle<engine::TextMesh> multiplyerText;
    engine::Vector3 initialTextScale{1, 1, 1};
    engine::Sequence scaleEffect;
};

}  // namespace Script::CustomTrigger
